#pragma once
// MuPDF's device trace (mutool draw -F trace) as the oracle for device calls: the trace
// parsed into calls, both sides reduced to the same drawing events (fills with their
// rule, strokes, clips, images, shadings) with their paths in device space (points at
// 72 dpi, y down), and the comparison of the two.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/document/PDMatrix.h"
#include "tests/support/CommandLogDevice.h"
#include "tests/support/TestSupport.h"

namespace testsupport {

struct TTraceCall {
  std::string Name;     // the element: fill_path, clip_path, fill_image, pop_clip, ...
  std::string Winding;  // "nonzero" or "eofill" for paths
  pdcore::TkxPDMatrix Transform;
  std::vector<TLoggedSegment> Path;  // in the path's own space
  std::string ColorSpace;
  std::vector<double> Color;
};

// The calls of every page of the trace, in order; each page starts with a call named
// "page".
std::vector<TTraceCall> ParseMuPdfTrace(const std::string& AXml);
// mutool draw -F trace of page APage (1-based), bounded in time; the trace's text, followed
// by MuPDF's messages when the trace did not end.
ToolResult MuPdfTrace(const std::filesystem::path& AFile, int APage);

// A glyph of MuPDF's text calls (fill_text, stroke_text, clip_text, ignore_text ...): its
// origin in device space (points, y down), the text and the glyph (name or index) it
// gives (the characters of a ligature or of a value of several characters together), its
// span's writing mode and the call it belongs to, in order.
struct TTraceGlyph {
  double X = 0, Y = 0;
  std::string Unicode;
  std::string Glyph;
  int WMode = 0;
  std::string Element;
};
std::vector<TTraceGlyph> GlyphsOfTrace(const std::string& AXml);

// A character of MuPDF's structured text (mutool draw -F stext): its origin (device space,
// y down), the edges of its quad, and its text.
struct TStextChar {
  double X = 0, Y = 0;
  double Left = 0, Right = 0;
  double Top = 0, Bottom = 0;
  std::string Text;
};
ToolResult MuPdfStext(const std::filesystem::path& AFile, int APage);
std::vector<TStextChar> CharsOfStext(const std::string& AXml);

struct TDrawEvent {
  std::string Kind;  // fill, eofill, stroke, clip, eoclip, image, shade
  std::vector<TLoggedSegment> Path;  // device space, normalised
  std::string Describe() const;
};

// Our side: the painting, clipping, image and shading calls of the log, the crop-box
// clip at the page's start left out, and clips counted only once something is drawn
// inside them (before the restore that ends them), as MuPDF sets its clips.
std::vector<TDrawEvent> EventsOfLog(const TCommandLogDevice& ADevice);
// MuPDF's side, for the first page of the calls: pattern fills (a clip followed by a
// shading or a tile) count as fills; the content of pattern cells and soft masks, all
// text, and clips in which only text was drawn are left out.
std::vector<TDrawEvent> EventsOfTrace(const std::vector<TTraceCall>& ACalls);

// The same events in the same order, paths within ATolerance points. With AAllowTail
// MuPDF may have events after ours (the annotations it draws after the content).
::testing::AssertionResult SameDrawing(const std::vector<TDrawEvent>& AOurs, const std::vector<TDrawEvent>& ATheirs,
                                       double ATolerance, bool AAllowTail = false);

}  // namespace testsupport
