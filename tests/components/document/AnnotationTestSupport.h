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

// `mutool run SCRIPT ARGS...` with a script beside these tests.
inline testsupport::ToolResult MutoolRun(const std::string& AScript, const std::vector<std::string>& AArgs) {
  std::vector<std::string> args = {"mutool", "run", ComponentOracle(AScript).string()};
  args.insert(args.end(), AArgs.begin(), AArgs.end());
  return annottest::RunBounded(args);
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
