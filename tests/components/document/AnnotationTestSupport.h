#pragma once
// Shared helpers of the component's annotation tests: the oracle scripts beside them,
// MuPDF's colour lists as TColor values, and a component that lets a test reach the
// engine's page objects.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "components/document/kxExPDFDoc.h"
#include "engine/document/PDDocument.h"
#include "tests/components/document/ComponentTestSupport.h"
#include "tests/engine/interactive/AnnotTestSupport.h"

namespace annotcomptest {

inline std::filesystem::path ComponentOracle(const std::string& AName) {
  return testsupport::SourceDir() / "tests/components/document/oracles" / AName;
}

// The fields of one annotation line of oracles/annotations.js.
enum TMuField {
  mfPage, mfNumber, mfType, mfRect, mfColor, mfInterior, mfBorder, mfContents, mfAuthor, mfOpacity, mfFlags, mfLine,
  mfIcon, mfOpen, mfQuadding, mfFile, mfSize, mfVertices, mfQuads, mfInk, mfCount
};
// The fields of a link line.
enum TMuLinkField { mlPage, mlLink, mlRect, mlUri, mlCount };

// `mutool run oracles/annotations.js AMode AFile` ("make" or "list").
inline testsupport::ToolResult MuPDFAnnotations(const std::string& AMode, const std::filesystem::path& AFile) {
  return annottest::RunBounded({"mutool", "run", ComponentOracle("annotations.js").string(), AMode, AFile.string()});
}

// A MuPDF colour list ("r,g,b" or one gray) as a TColor; "" is no colour.
inline pdcomps::TColor ColorOf(const std::string& AList) {
  std::vector<double> c = annottest::Numbers(AList);
  if (c.empty()) return pdcomps::clNoColor;
  if (c.size() == 1) c = {c[0], c[0], c[0]};
  const auto byte = [](double AValue) { return static_cast<uint8_t>(std::lround(AValue * 255)); };
  return pdcomps::RGBToColor(byte(c[0]), byte(c[1]), byte(c[2]));
}

// The wrapper's rectangle as MuPDF prints it: left, top, right, bottom, top-down.
inline std::vector<double> RectOf(const pdcomps::TkxPDFAnnotation& AAnnot) {
  return {std::min(AAnnot.GetRectLeft(), AAnnot.GetRectRight()), std::min(AAnnot.GetRectTop(), AAnnot.GetRectBottom()),
          std::max(AAnnot.GetRectLeft(), AAnnot.GetRectRight()), std::max(AAnnot.GetRectTop(), AAnnot.GetRectBottom())};
}

// A document component whose engine document a test can reach.
class TReachableDocument : public pdcomps::TkxPDFDocument {
public:
  pdcore::TkxPDDocument* Engine() const { return FPDDoc; }
};

}  // namespace annotcomptest
