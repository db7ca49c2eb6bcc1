#pragma once
// Shared helpers of the content tests: one-page files built from content and object
// texts, their display into the command-log device, and MuPDF's trace of the same page.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/document/PDDocument.h"
#include "tests/engine/document/PageTestSupport.h"
#include "tests/support/CommandLogDevice.h"
#include "tests/support/MuPdfTrace.h"
#include "tests/support/TestSupport.h"

namespace contenttest {

// Object numbers of OnePage: the catalog, the page tree, the page, then the content
// streams; further objects from kFirstExtra on.
inline constexpr uint32_t kPageNum = 3;
inline constexpr uint32_t kFirstStream = 4;
inline constexpr uint32_t kFirstExtra = 20;

// A one-page file: the content streams AStreams (objects 4 ...; /Contents an array when
// there are several), APageEntries in the page dictionary (a /MediaBox [0 0 200 200]
// unless given), AExtra further objects (number -> text).
inline std::string OnePage(const std::vector<std::string>& AStreams, const std::string& APageEntries = "",
                           const std::map<uint32_t, std::string>& AExtra = {}) {
  std::map<uint32_t, std::string> objects = AExtra;
  std::string contents;
  for (size_t i = 0; i < AStreams.size(); ++i) {
    objects[kFirstStream + static_cast<uint32_t>(i)] = pagetest::StreamObject(AStreams[i]);
    contents += std::to_string(kFirstStream + i) + " 0 R ";
  }
  if (AStreams.size() != 1) contents = "[" + contents + "]";
  const std::string box = APageEntries.find("/MediaBox") == std::string::npos ? "/MediaBox [0 0 200 200] " : "";
  objects[1] = "<< /Type /Catalog /Pages 2 0 R >>";
  objects[2] = "<< /Type /Pages /Kids [3 0 R] /Count 1 >>";
  objects[kPageNum] = "<< /Type /Page /Parent 2 0 R " + box + "/Contents " + contents + " " + APageEntries + " >>";
  return pagetest::BuildNumberedPdf(objects);
}

// A file written into ADir and loaded.
struct TLoaded {
  std::filesystem::path File;
  std::unique_ptr<pdcore::TkxPDDocument> Doc;
};

inline TLoaded LoadPdf(const testsupport::TempDir& ADir, const std::string& AName, const std::string& APdf) {
  TLoaded loaded;
  loaded.File = ADir / AName;
  loaded.Doc = pagetest::LoadText(ADir, AName, APdf);
  return loaded;
}

// Page APage displayed at 72 dpi with its crop box, without annotations.
inline void Display(pdcore::TkxPDDocument& ADoc, testsupport::TCommandLogDevice& ADevice, int32_t APage = 1,
                    int32_t ARotate = 0) {
  ADoc.DisplayPage(&ADevice, APage, 72, 72, ARotate, false, true, false, false);
}

// Our drawing of the page against MuPDF's trace of it.
// AAllowTail: MuPDF may draw more after our calls (the annotations it draws).
inline ::testing::AssertionResult SameAsMuPdf(const TLoaded& ALoaded, int32_t APage = 1, double ATolerance = 0.01,
                                              bool AAllowTail = false) {
  testsupport::TCommandLogDevice device;
  Display(*ALoaded.Doc, device, APage);
  const testsupport::ToolResult trace = testsupport::MuPdfTrace(ALoaded.File, APage);
  // MuPDF reports errors it recovers from with a failing exit code; the trace counts.
  if (trace.Output.find("</document>") == std::string::npos)
    return ::testing::AssertionFailure() << "mutool failed: " << trace.Output;
  const auto theirs = testsupport::EventsOfTrace(testsupport::ParseMuPdfTrace(trace.Output));
  const auto ours = testsupport::EventsOfLog(device);
  if (theirs.empty() && ours.empty() && !AAllowTail && APage == 1 && ALoaded.File.filename() == "case.pdf")
    return ::testing::AssertionFailure() << "MuPDF drew nothing: the case shows nothing";
  return testsupport::SameDrawing(ours, theirs, ATolerance, AAllowTail);
}

}  // namespace contenttest

namespace contenttest {

// A loaded file of the objects AObjects (number -> text; a one-page document around
// them), whose objects the tests take by number.
class TObjectFile {
public:
  explicit TObjectFile(const std::map<uint32_t, std::string>& AObjects)
      : FLoaded(LoadPdf(FDir, "objects.pdf", OnePage({""}, "", AObjects))) {}
  pdcore::TkxPDBaseObject* Object(uint32_t ANumber) { return FLoaded.Doc->GetBaseDoc()->GetObject(ANumber); }
  pdcore::TkxPDDocument& Doc() { return *FLoaded.Doc; }
  const testsupport::TempDir& Dir() const { return FDir; }

private:
  testsupport::TempDir FDir;
  TLoaded FLoaded;
};

}  // namespace contenttest

namespace contenttest {

// The device calls of displaying a one-page file of these streams at 72 dpi.
inline std::vector<testsupport::TDeviceCall> Calls(const std::vector<std::string>& AStreams,
                                                   const std::string& APageEntries = "",
                                                   const std::map<uint32_t, std::string>& AExtra = {},
                                                   int32_t ARotate = 0) {
  testsupport::TempDir dir;
  TLoaded loaded = LoadPdf(dir, "page.pdf", OnePage(AStreams, APageEntries, AExtra));
  testsupport::TCommandLogDevice device;
  Display(*loaded.Doc, device, 1, ARotate);
  return std::move(device.Calls);
}

// The texts of the calls with one of the names, in order.
inline std::vector<std::string> Texts(const std::vector<testsupport::TDeviceCall>& ACalls,
                                      std::initializer_list<std::string_view> ANames) {
  std::vector<std::string> texts;
  for (const testsupport::TDeviceCall& call : ACalls)
    for (std::string_view name : ANames)
      if (call.Name == name) {
        texts.push_back(call.Text);
        break;
      }
  return texts;
}

// Painting and clipping calls, without the crop-box clip that opens the page.
inline std::vector<std::string> Drawing(const std::vector<testsupport::TDeviceCall>& ACalls) {
  std::vector<std::string> texts =
      Texts(ACalls, {"Fill", "EvenOddFill", "Stroke", "Clip", "EvenOddClip", "DrawImage", "DrawFormXObject",
                     "ProcessShadingPattern", "DoPathShade"});
  if (!texts.empty() && texts.front().rfind("Clip", 0) == 0) texts.erase(texts.begin());
  return texts;
}

}  // namespace contenttest
