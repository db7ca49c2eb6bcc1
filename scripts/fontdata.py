"""Readers of the Debian package data that the font tables are generated from, shared by
the generators of the engine (scripts/gen_font_tables.py) and of the legacy text search
(legacy/search/resources/gen_search_resources.py).

  glyph list, encodings  libgs10-common: Resource/Init/gs_agl.ps, gs_*_e.ps, Resource/Encoding
  Zapf Dingbats names    libgs10-common: Resource/Decoding/Unicode (its ITC Zapf Dingbats column)
  standard-14 metrics    fonts-urw-base35: *.afm (metric-compatible with the standard fonts)
  CMaps, collections     poppler-data: /usr/share/poppler/cMap, cidToUnicode
"""
import glob
import os
import re

GS_RESOURCE = os.path.dirname(sorted(glob.glob('/usr/share/ghostscript/*/Resource/Init'))[-1])
GS_INIT = os.path.join(GS_RESOURCE, 'Init')
CID_TO_UNICODE = '/usr/share/poppler/cidToUnicode'
CMAP_DIR = '/usr/share/poppler/cMap'
URW = '/usr/share/fonts/type1/urw-base35'


def c_bytes(name, data):
    """A C array of bytes as a string literal with its size."""
    lines = []
    for i in range(0, len(data), 32):
        lines.append('"' + ''.join('\\x%02x' % b for b in data[i:i + 32]) + '"')
    body = '\n    '.join(lines) if lines else '""'
    return 'const char %s[] =\n    %s;\nconst unsigned %sSize = %d;\n' % (name, body, name, len(data))


def write(folder, path, text):
    with open(os.path.join(folder, path), 'w', newline='\n') as f:
        f.write(text)


def read_glyph_list():
    """The Adobe Glyph List: name -> list of Unicode values, in the file's order; the first
    line of a name wins."""
    entries = {}
    with open(os.path.join(GS_INIT, 'gs_agl.ps'), encoding='latin-1') as f:
        for line in f:
            m = re.match(r'^(?:% )?/([A-Za-z0-9._]+)((?: 16#[0-9A-Fa-f]+)+)\s*$', line)
            if m:
                entries.setdefault(m.group(1), [int(v[3:], 16) for v in m.group(2).split()])
    return entries


def read_zapf_dingbats_list():
    """The ITC Zapf Dingbats glyph list: name -> Unicode value. The Decoding resource is a
    table whose columns are separated by exactly two blanks; the fourth column holds the
    Zapf Dingbats names."""
    names = {}
    with open(os.path.join(GS_RESOURCE, 'Decoding', 'Unicode'), encoding='latin-1') as f:
        for line in f:
            m = re.match(r'^16#([0-9A-Fa-f]{4,6})(.*)$', line.rstrip('\n'))
            if not m:
                continue
            columns = m.group(2).split('  ')
            if len(columns) > 3:
                for name in columns[3].split():
                    names.setdefault(name, int(m.group(1), 16))
    return names


def ps_tokens(path):
    with open(path, encoding='latin-1') as f:
        for line in f:
            line = line.split('%', 1)[0]
            for t in line.split():
                yield t


def read_encoding(path, name, known):
    """The 256 glyph names of the PostScript encoding vector `name` in `path`; `known`
    holds vectors read before, which a vector may copy parts of."""
    toks = list(ps_tokens(path))
    start = toks.index('/' + name) + 1
    vec = []
    i = start
    while i < len(toks) and len(vec) < 256:
        t = toks[i]
        if t.startswith('/'):
            vec.append(t[1:])
            i += 1
        elif t in known and i + 5 < len(toks) and toks[i + 3] == 'getinterval':
            a, n = int(toks[i + 1]), int(toks[i + 2])
            vec.extend(known[t][a:a + n])
            i += 6  # X a n getinterval aload pop
        else:
            i += 1
    assert len(vec) == 256, (name, len(vec))
    return vec


def afm_widths(path):
    """Glyph name -> advance width of an AFM file (the first line of a name wins)."""
    widths = {}
    with open(path, encoding='latin-1') as f:
        for line in f:
            m = re.match(r'^C (-?\d+) ; WX (\d+) ; N (\S+) ;', line)
            if m:
                widths.setdefault(m.group(3), int(m.group(2)))
    return widths
