#!/usr/bin/env python3
"""A small, independent reading of CMap files for PDPredefinedCMapsTest: expands every
cidrange, cidchar, bfrange and bfchar line into a code -> target table (later lines win,
the CMap named by usecmap underneath), and prints per CMap

  cmap NAME cid|bf WMODE
  space LEN LOW HIGH                 (hexadecimal bytes)
  notdef LO HI CID                   (the CMap's own first, then those it uses)
  map LEN LO HI CID                  (cid: codes LO..HI of LEN bytes map to CID, CID+1, ...)
  uni CODE U1,U2,...                 (bf: the UTF-16 units of one code, hexadecimal)

Usage: cmap_reference.py CMAP_ROOT. Files that rearrange fonts (usefont) are left out.
"""
import os
import re
import sys

TOKEN = re.compile(rb'<[0-9A-Fa-f\s]*>|\([^)]*\)|[\[\]]|/?[^\s<>\[\]()/%{}]+')


def tokens(path):
    with open(path, 'rb') as f:
        data = re.sub(rb'%[^\r\n]*', b' ', f.read())
    return [t.decode('latin-1') for t in TOKEN.findall(data)]


def hexbytes(t):
    return bytes.fromhex(re.sub(r'[<>\s]', '', t))


def num(t):
    return int.from_bytes(hexbytes(t), 'big') if t.startswith('<') else int(t)


def units(t):
    b = hexbytes(t)
    return [int.from_bytes(b[i:i + 2], 'big') for i in range(0, len(b), 2)]


def section(t, i, end, width):
    """The lines of a section from token i, and the index after its end keyword."""
    rows = []
    while t[i] != end:
        if width == 3 and t[i + 2] == '[':
            j = i + 3
            while t[j] != ']':
                j += 1
            rows.append((t[i], t[i + 1], t[i + 3:j]))
            i = j + 1
        else:
            rows.append(tuple(t[i:i + width]))
            i += width
    return rows, i + 1


def read(path):
    t = tokens(path)
    if 'usefont' in t:
        return None
    cm = {'wmode': 0, 'use': None, 'space': [], 'notdef': [], 'map': {}, 'bf': False}
    i = 0
    while i < len(t):
        w = t[i]
        if w == '/WMode':
            cm['wmode'] = int(t[i + 1])
        elif w == 'usecmap':
            cm['use'] = t[i - 1][1:]
        elif w == 'begincodespacerange':
            rows, i = section(t, i + 1, 'endcodespacerange', 2)
            cm['space'] += [(hexbytes(a), hexbytes(b)) for a, b in rows]
            continue
        elif w in ('beginnotdefrange', 'beginnotdefchar'):
            rng = w == 'beginnotdefrange'
            rows, i = section(t, i + 1, 'endnotdefrange' if rng else 'endnotdefchar', 3 if rng else 2)
            cm['notdef'] += [(num(r[0]), num(r[1]), num(r[2])) if rng else (num(r[0]), num(r[0]), num(r[1]))
                             for r in rows]
            continue
        elif w in ('begincidrange', 'beginbfrange'):
            bf = w == 'beginbfrange'
            cm['bf'] |= bf
            rows, i = section(t, i + 1, 'endbfrange' if bf else 'endcidrange', 3)
            for lo, hi, dst in rows:
                lo, hi = num(lo), num(hi)
                for c in range(lo, hi + 1):
                    if isinstance(dst, list):
                        cm['map'][c] = units(dst[c - lo])
                    elif bf:
                        u = units(dst)
                        cm['map'][c] = u[:-1] + [u[-1] + c - lo]
                    else:
                        cm['map'][c] = num(dst) + c - lo
            continue
        elif w in ('begincidchar', 'beginbfchar'):
            bf = w == 'beginbfchar'
            cm['bf'] |= bf
            rows, i = section(t, i + 1, 'endbfchar' if bf else 'endcidchar', 2)
            for src, dst in rows:
                cm['map'][num(src)] = units(dst) if bf else num(dst)
            continue
        i += 1
    return cm


def length(spaces, code):
    for lo, hi in spaces:
        b = code.to_bytes(len(lo), 'big') if code < 256 ** len(lo) else None
        if b is not None and all(lo[k] <= b[k] <= hi[k] for k in range(len(lo))):
            return len(lo)
    return 0


def resolve(folder, name, seen=()):
    cm = read(os.path.join(folder, name))
    if cm is None or cm['use'] is None or cm['use'] in seen:
        return cm
    base = resolve(folder, cm['use'], seen + (name,))
    if base is not None:
        merged = dict(base['map'])
        merged.update(cm['map'])
        cm['map'] = merged
        cm['space'] = cm['space'] + base['space']
        cm['notdef'] = cm['notdef'] + base['notdef']
        cm['bf'] |= base['bf']
    return cm


def main(root):
    out = sys.stdout
    for folder, _, files in sorted(os.walk(root)):
        for name in sorted(files):
            cm = resolve(folder, name)
            if cm is None:
                continue
            out.write('cmap %s %s %d %s\n' % (name, 'bf' if cm['bf'] else 'cid', cm['wmode'], folder))
            for lo, hi in cm['space']:
                out.write('space %d %s %s\n' % (len(lo), lo.hex(), hi.hex()))
            for lo, hi, cid in cm['notdef']:
                out.write('notdef %d %d %d\n' % (lo, hi, cid))
            m = cm['map']
            if cm['bf']:
                for c in sorted(m):
                    u = m[c] if isinstance(m[c], list) else [m[c]]
                    out.write('uni %d %s\n' % (c, ','.join('%x' % v for v in u)))
                continue
            run = None
            for c in sorted(m):
                n = length(cm['space'], c)
                if run and run[2] == c - 1 and run[3] + c - run[1] == m[c] and run[0] == n:
                    run[2] = c
                else:
                    if run:
                        out.write('map %d %d %d %d\n' % tuple(run))
                    run = [n, c, c, m[c]]
            if run:
                out.write('map %d %d %d %d\n' % tuple(run))


if __name__ == '__main__':
    main(sys.argv[1])
