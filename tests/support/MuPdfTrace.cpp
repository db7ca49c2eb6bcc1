#include "tests/support/MuPdfTrace.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <sstream>
#include <tuple>

namespace testsupport {

namespace {

using TAttributes = std::map<std::string, std::string>;

struct TTag {
  std::string Name;
  TAttributes Attributes;
  bool Closing = false;
};

// The tags of the XML text in order (the trace holds no text content that matters).
std::vector<TTag> Tags(const std::string& AXml) {
  std::vector<TTag> tags;
  size_t at = 0;
  while ((at = AXml.find('<', at)) != std::string::npos) {
    const size_t end = AXml.find('>', at);
    if (end == std::string::npos) break;
    std::string inner = AXml.substr(at + 1, end - at - 1);
    at = end + 1;
    if (inner.empty() || inner[0] == '?' || inner[0] == '!') continue;
    TTag tag;
    if (inner[0] == '/') {
      tag.Closing = true;
      tag.Name = inner.substr(1);
      tags.push_back(tag);
      continue;
    }
    if (inner.back() == '/') inner.pop_back();
    size_t i = inner.find_first_of(" \t\r\n");
    tag.Name = inner.substr(0, i);
    while (i != std::string::npos && i < inner.size()) {
      const size_t eq = inner.find('=', i);
      if (eq == std::string::npos) break;
      size_t keyStart = inner.find_first_not_of(" \t\r\n", i);
      const std::string key = inner.substr(keyStart, eq - keyStart);
      const size_t open = inner.find('"', eq);
      const size_t close = open == std::string::npos ? open : inner.find('"', open + 1);
      if (close == std::string::npos) break;
      tag.Attributes[key] = inner.substr(open + 1, close - open - 1);
      i = close + 1;
    }
    tags.push_back(std::move(tag));
  }
  return tags;
}

std::vector<double> Numbers(const std::string& AText) {
  std::vector<double> numbers;
  std::istringstream in(AText);
  double value;
  while (in >> value) numbers.push_back(value);
  return numbers;
}

double Attr(const TAttributes& AAttributes, const char* AKey) {
  auto it = AAttributes.find(AKey);
  return it == AAttributes.end() ? 0 : std::atof(it->second.c_str());
}

bool IsPathChild(const std::string& AName) {
  return AName == "moveto" || AName == "lineto" || AName == "curveto" || AName == "closepath";
}

std::pair<double, double> Apply(const pdcore::TkxPDMatrix& M, double AX, double AY) {
  return {M.GetM11() * AX + M.GetM21() * AY + M.GetDx(), M.GetM12() * AX + M.GetM22() * AY + M.GetDy()};
}

bool Same(const std::pair<double, double>& A, const std::pair<double, double>& B, double ATolerance) {
  return std::fabs(A.first - B.first) <= ATolerance && std::fabs(A.second - B.second) <= ATolerance;
}

// One subpath: its points with the kind of segment that ends at each (M first).
struct TSubPath {
  std::vector<char> Kinds;
  std::vector<std::vector<std::pair<double, double>>> Points;
  bool Closed = false;
  const std::pair<double, double>& Start() const { return Points.front().back(); }
  const std::pair<double, double>& End() const { return Points.back().back(); }
};

constexpr double kSamePoint = 1e-6;

// Both sides' paths in one form: a line to the point it starts from adds nothing (but
// the one right after a move, which makes a dot), a closing line back to the start is
// the close itself, a one-point closed subpath that closes the open subpath before it
// closes that one, and one at the start of the closed subpath before it ("re h") adds
// nothing.
std::vector<TLoggedSegment> Normalised(const std::vector<TLoggedSegment>& APath) {
  std::vector<TSubPath> subpaths;
  for (const TLoggedSegment& segment : APath) {
    if (segment.Kind == 'M' || subpaths.empty()) subpaths.emplace_back();
    TSubPath& current = subpaths.back();
    if (segment.Kind == 'Z') {
      current.Closed = true;
      continue;
    }
    if (segment.Kind == 'L' && current.Kinds.size() > 1 && Same(current.End(), segment.Points[0], kSamePoint))
      continue;
    current.Kinds.push_back(segment.Kind);
    current.Points.push_back(segment.Points);
  }
  std::vector<TSubPath> merged;
  for (TSubPath& sub : subpaths) {
    if (sub.Points.empty()) continue;
    if (sub.Closed && sub.Points.size() == 1 && !merged.empty() && !merged.back().Closed &&
        Same(merged.back().End(), sub.Start(), kSamePoint) && Same(merged.back().Start(), sub.Start(), kSamePoint)) {
      merged.back().Closed = true;
      continue;
    }
    if (sub.Closed && sub.Points.size() == 1 && !merged.empty() && merged.back().Closed &&
        Same(merged.back().Start(), sub.Start(), kSamePoint))
      continue;
    merged.push_back(std::move(sub));
  }
  std::vector<TLoggedSegment> result;
  for (TSubPath& sub : merged) {
    if (sub.Closed && sub.Points.size() > 1 && sub.Kinds.back() == 'L' && Same(sub.End(), sub.Start(), kSamePoint)) {
      sub.Kinds.pop_back();
      sub.Points.pop_back();
    }
    for (size_t i = 0; i < sub.Points.size(); ++i) result.push_back({sub.Kinds[i], sub.Points[i]});
    if (sub.Closed) result.push_back({'Z', {}});
  }
  return result;
}

std::vector<TLoggedSegment> Mapped(const std::vector<TLoggedSegment>& APath, const pdcore::TkxPDMatrix& AMatrix,
                                   double AFlipHeight) {
  std::vector<TLoggedSegment> mapped = APath;
  for (TLoggedSegment& segment : mapped)
    for (auto& point : segment.Points) {
      point = Apply(AMatrix, point.first, point.second);
      if (AFlipHeight > 0) point.second = AFlipHeight - point.second;
    }
  return Normalised(mapped);
}

std::string PathText(const std::vector<TLoggedSegment>& APath) {
  std::string text;
  for (const TLoggedSegment& segment : APath) {
    text += ' ';
    text += segment.Kind;
    for (const auto& [x, y] : segment.Points) text += " " + LogNumber(x) + "," + LogNumber(y);
  }
  return text;
}

}  // namespace

std::vector<TTraceCall> ParseMuPdfTrace(const std::string& AXml) {
  std::vector<TTraceCall> calls;
  for (const TTag& tag : Tags(AXml)) {
    if (tag.Closing || tag.Name == "document" || tag.Name == "span" || tag.Name == "g") continue;
    if (IsPathChild(tag.Name)) {
      if (calls.empty()) continue;
      std::vector<TLoggedSegment>& path = calls.back().Path;
      const TAttributes& a = tag.Attributes;
      if (tag.Name == "moveto") path.push_back({'M', {{Attr(a, "x"), Attr(a, "y")}}});
      else if (tag.Name == "lineto") path.push_back({'L', {{Attr(a, "x"), Attr(a, "y")}}});
      else if (tag.Name == "curveto")
        path.push_back(
            {'C', {{Attr(a, "x1"), Attr(a, "y1")}, {Attr(a, "x2"), Attr(a, "y2")}, {Attr(a, "x3"), Attr(a, "y3")}}});
      else path.push_back({'Z', {}});
      continue;
    }
    TTraceCall& call = calls.emplace_back();
    call.Name = tag.Name;
    auto winding = tag.Attributes.find("winding");
    if (winding != tag.Attributes.end()) call.Winding = winding->second;
    auto transform = tag.Attributes.find("transform");
    if (transform != tag.Attributes.end()) {
      const std::vector<double> m = Numbers(transform->second);
      if (m.size() == 6) call.Transform.SetValues(m[0], m[1], m[2], m[3], m[4], m[5]);
    }
    auto space = tag.Attributes.find("colorspace");
    if (space != tag.Attributes.end()) call.ColorSpace = space->second;
    auto color = tag.Attributes.find("color");
    if (color != tag.Attributes.end()) call.Color = Numbers(color->second);
  }
  return calls;
}

namespace {

// An attribute's text with the XML escapes MuPDF writes resolved (UTF-8).
std::string Unescaped(const std::string& AText) {
  std::string out;
  for (size_t i = 0; i < AText.size(); ++i) {
    const size_t semi = AText[i] == '&' ? AText.find(';', i) : std::string::npos;
    if (semi == std::string::npos) {
      out += AText[i];
      continue;
    }
    const std::string entity = AText.substr(i + 1, semi - i - 1);
    static const std::map<std::string, std::string> kNamed = {
        {"amp", "&"}, {"lt", "<"}, {"gt", ">"}, {"quot", "\""}, {"apos", "'"}};
    if (auto named = kNamed.find(entity); named != kNamed.end()) {
      out += named->second;
    } else if (entity.size() > 1 && entity[0] == '#') {
      const unsigned long v = entity[1] == 'x' ? std::strtoul(entity.c_str() + 2, nullptr, 16)
                                               : std::strtoul(entity.c_str() + 1, nullptr, 10);
      if (v < 0x80) {
        out += static_cast<char>(v);
      } else if (v < 0x800) {
        out += static_cast<char>(0xC0 | (v >> 6));
        out += static_cast<char>(0x80 | (v & 0x3F));
      } else if (v < 0x10000) {
        out += static_cast<char>(0xE0 | (v >> 12));
        out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (v & 0x3F));
      } else {
        out += static_cast<char>(0xF0 | (v >> 18));
        out += static_cast<char>(0x80 | ((v >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((v >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (v & 0x3F));
      }
    } else {
      out += AText.substr(i, semi - i + 1);
    }
    i = semi;
  }
  return out;
}

std::string Text(const TAttributes& AAttributes, const char* AKey) {
  auto it = AAttributes.find(AKey);
  return it == AAttributes.end() ? std::string() : Unescaped(it->second);
}

}  // namespace

std::vector<TTraceGlyph> GlyphsOfTrace(const std::string& AXml) {
  std::vector<TTraceGlyph> glyphs;
  pdcore::TkxPDMatrix transform;
  std::string element;
  int wmode = 0;
  for (const TTag& tag : Tags(AXml)) {
    if (tag.Closing) continue;
    if (tag.Name.size() > 5 && tag.Name.compare(tag.Name.size() - 5, 5, "_text") == 0) {
      element = tag.Name;
      const std::vector<double> m = Numbers(Text(tag.Attributes, "transform"));
      transform = m.size() == 6 ? pdcore::TkxPDMatrix(m[0], m[1], m[2], m[3], m[4], m[5]) : pdcore::TkxPDMatrix();
    } else if (tag.Name == "span") {
      wmode = static_cast<int>(Attr(tag.Attributes, "wmode"));
    } else if (tag.Name == "g") {
      // The further characters of a glyph (the letters of a ligature, a value of several
      // characters) come without a glyph of their own.
      if (tag.Attributes.count("glyph") == 0) {
        if (!glyphs.empty()) glyphs.back().Unicode += Text(tag.Attributes, "unicode");
        continue;
      }
      TTraceGlyph glyph;
      std::tie(glyph.X, glyph.Y) = Apply(transform, Attr(tag.Attributes, "x"), Attr(tag.Attributes, "y"));
      glyph.Unicode = Text(tag.Attributes, "unicode");
      glyph.Glyph = Text(tag.Attributes, "glyph");
      glyph.WMode = wmode;
      glyph.Element = element;
      glyphs.push_back(std::move(glyph));
    }
  }
  return glyphs;
}

ToolResult MuPdfStext(const std::filesystem::path& AFile, int APage) {
  return RunTool({"timeout", "60", "mutool", "draw", "-q", "-F", "stext", "-o", "-", AFile.string(),
                  std::to_string(APage)});
}

std::vector<TStextChar> CharsOfStext(const std::string& AXml) {
  std::vector<TStextChar> chars;
  for (const TTag& tag : Tags(AXml)) {
    if (tag.Closing || tag.Name != "char") continue;
    TStextChar c;
    c.X = Attr(tag.Attributes, "x");
    c.Y = Attr(tag.Attributes, "y");
    const std::vector<double> quad = Numbers(Text(tag.Attributes, "quad"));
    if (quad.size() == 8) {
      c.Left = std::min({quad[0], quad[2], quad[4], quad[6]});
      c.Right = std::max({quad[0], quad[2], quad[4], quad[6]});
      c.Top = std::min({quad[1], quad[3], quad[5], quad[7]});
      c.Bottom = std::max({quad[1], quad[3], quad[5], quad[7]});
    }
    c.Text = Text(tag.Attributes, "c");
    chars.push_back(std::move(c));
  }
  return chars;
}

ToolResult MuPdfTrace(const std::filesystem::path& AFile, int APage) {
  // Written to a file: on a pipe shared with standard error, MuPDF's warnings can land
  // inside the trace's tags.
  const TempDir dir;
  const std::filesystem::path out = dir / "trace.xml";
  ToolResult result = RunTool({"timeout", "60", "mutool", "draw", "-q", "-F", "trace", "-o", out.string(),
                               AFile.string(), std::to_string(APage)});
  std::error_code ec;
  const std::string trace = std::filesystem::exists(out, ec) ? ReadFile(out) : std::string();
  // The tool's messages stay for a trace that did not end.
  result.Output = trace.find("</document>") == std::string::npos ? trace + result.Output : trace;
  return result;
}

std::string TDrawEvent::Describe() const { return Kind + PathText(Path); }

std::vector<TDrawEvent> EventsOfLog(const TCommandLogDevice& ADevice) {
  std::vector<TDrawEvent> events;
  // MuPDF sets a clip only when something is drawn inside it: clips wait on the level
  // of the save stack they were made in, and a restore drops those still waiting.
  std::vector<std::vector<TDrawEvent>> waiting(1);
  auto draw = [&](TDrawEvent AEvent) {
    for (auto& level : waiting) {
      for (TDrawEvent& clip : level) events.push_back(std::move(clip));
      level.clear();
    }
    events.push_back(std::move(AEvent));
  };
  double height = 0;
  const std::string* previous = nullptr;
  for (const TDeviceCall& call : ADevice.Calls) {
    const std::string& name = call.Name;
    const bool cropClip = previous && *previous == "StartPage";
    previous = &name;
    if (name == "StartPage") height = call.PageHeight;
    if (name == "SaveState") waiting.emplace_back();
    if (name == "RestoreState" && waiting.size() > 1) waiting.pop_back();
    if (name == "Clip" || name == "EvenOddClip") {
      if (!cropClip)
        waiting.back().push_back({name == "Clip" ? "clip" : "eoclip", Mapped(call.Path, call.CTM, height)});
      continue;
    }
    const char* kind = name == "Fill"          ? "fill"
                       : name == "EvenOddFill" ? "eofill"
                       : name == "Stroke"      ? "stroke"
                                               : nullptr;
    if (kind) draw({kind, Mapped(call.Path, call.CTM, height)});
    else if (name == "DrawImage") draw({"image", {}});
    else if (name == "ProcessShadingPattern") draw({"shade", {}});
  }
  return events;
}

std::vector<TDrawEvent> EventsOfTrace(const std::vector<TTraceCall>& ACalls) {
  std::vector<TDrawEvent> events;
  // Clips open until their pop_clip: one that nothing but text was drawn in counts as
  // none, as text is not ours to draw yet.
  struct TOpenClip {
    int64_t Event;  // -1 for text clips, which make no event
    bool Drawn;
  };
  std::vector<TOpenClip> open;
  std::vector<bool> dropped;
  auto drawn = [&] {
    for (TOpenClip& clip : open) clip.Drawn = true;
  };
  auto add = [&](TDrawEvent AEvent) {
    events.push_back(std::move(AEvent));
    dropped.push_back(false);
  };
  int pages = 0;
  int skipping = 0;
  std::string last;
  for (const TTraceCall& call : ACalls) {
    const std::string& name = call.Name;
    if (name == "page" && ++pages > 1) break;
    if (skipping > 0) {
      if (name == "begin_tile" || name == "begin_mask") ++skipping;
      if (name == "end_tile" || name == "end_mask") --skipping;
      last = name;
      continue;
    }
    // A pattern fill: the path became a clip, the shading or tile fills it.
    const bool patternPaint = name == "fill_shade" || name == "begin_tile";
    if (patternPaint && (last == "clip_path" || last == "clip_stroke_path") && !events.empty()) {
      TDrawEvent& clip = events.back();
      clip.Kind = clip.Kind == "clip" ? "fill" : clip.Kind == "eoclip" ? "eofill" : "stroke";
      drawn();
    } else if (name == "fill_shade") {
      drawn();
      add({"shade", {}});
    }
    if (name == "begin_tile" || name == "begin_mask") skipping = 1;
    const bool eo = call.Winding == "eofill" || call.Winding == "evenodd";
    if (name == "fill_path" || name == "stroke_path") {
      drawn();
      add({name == "stroke_path" ? "stroke" : eo ? "eofill" : "fill", Mapped(call.Path, call.Transform, 0)});
    } else if (name == "clip_path" || name == "clip_stroke_path") {
      open.push_back({static_cast<int64_t>(events.size()), false});
      add({name == "clip_stroke_path" ? "clipstroke" : eo ? "eoclip" : "clip", Mapped(call.Path, call.Transform, 0)});
    } else if (name == "clip_text" || name == "clip_stroke_text") {
      open.push_back({-1, true});
    } else if (name == "fill_image" || name == "fill_image_mask" || name == "clip_image_mask") {
      drawn();
      add({"image", {}});
      if (name == "clip_image_mask") open.push_back({-1, true});
    } else if (name == "pop_clip" && !open.empty()) {
      const TOpenClip clip = open.back();
      open.pop_back();
      if (!clip.Drawn && clip.Event >= 0) dropped[static_cast<size_t>(clip.Event)] = true;
    }
    last = name;
  }
  for (const TOpenClip& clip : open)
    if (!clip.Drawn && clip.Event >= 0) dropped[static_cast<size_t>(clip.Event)] = true;
  std::vector<TDrawEvent> kept;
  for (size_t i = 0; i < events.size(); ++i)
    if (!dropped[i]) kept.push_back(std::move(events[i]));
  return kept;
}

::testing::AssertionResult SameDrawing(const std::vector<TDrawEvent>& AOurs, const std::vector<TDrawEvent>& ATheirs,
                                       double ATolerance, bool AAllowTail) {
  const size_t count = std::min(AOurs.size(), ATheirs.size());
  for (size_t i = 0; i < count; ++i) {
    const TDrawEvent& ours = AOurs[i];
    const TDrawEvent& theirs = ATheirs[i];
    bool same = ours.Kind == theirs.Kind && ours.Path.size() == theirs.Path.size();
    for (size_t s = 0; same && s < ours.Path.size(); ++s) {
      const TLoggedSegment& a = ours.Path[s];
      const TLoggedSegment& b = theirs.Path[s];
      same = a.Kind == b.Kind && a.Points.size() == b.Points.size();
      for (size_t p = 0; same && p < a.Points.size(); ++p) same = Same(a.Points[p], b.Points[p], ATolerance);
    }
    if (!same)
      return ::testing::AssertionFailure() << "event " << i << " differs:\n  ours:   " << ours.Describe()
                                           << "\n  MuPDF:  " << theirs.Describe();
  }
  if (AOurs.size() > ATheirs.size())
    return ::testing::AssertionFailure() << AOurs.size() << " events, MuPDF " << ATheirs.size() << "; next of ours: "
                                         << AOurs[count].Describe();
  if (AOurs.size() < ATheirs.size() && !AAllowTail)
    return ::testing::AssertionFailure() << AOurs.size() << " events, MuPDF " << ATheirs.size()
                                         << "; next of MuPDF: " << ATheirs[count].Describe();
  return ::testing::AssertionSuccess();
}

}  // namespace testsupport
