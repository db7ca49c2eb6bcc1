#pragma once
// Shared helpers of the widget-drawing tests: pages displayed with their annotations into
// the command-log device, widget calls placed on the page the way a drawing device
// places them, and the comparison with MuPDF's trace of the same page.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/document/PDDocument.h"
#include "engine/document/PDMatrix.h"
#include "tests/support/CommandLogDevice.h"
#include "tests/support/MuPdfTrace.h"
#include "tests/support/TestSupport.h"

namespace widgettest {

// The command-log device as a device that shows the page as a viewer does: the
// annotations that are no widgets are drawn on it too.
class TShowingLogDevice : public testsupport::TCommandLogDevice {
public:
  TShowingLogDevice() { FShowsAnnotations = true; }
};

// Page APage displayed at 72 dpi with its crop box; annotations on or off.
inline void DisplayPage(pdcore::TkxPDDocument& ADoc, testsupport::TCommandLogDevice& ADevice, int32_t APage,
                        bool AAnnots) {
  ADoc.DisplayPage(&ADevice, APage, 72, 72, 0, false, true, false, AAnnots);
}

// Widgets are drawn in states of their own whose CTM places them in page space; a
// drawing device composes that with the page's transformation when it is reset. The
// logged CTMs of every call from the first ResetDevice on get the page's CTM (that of
// StartPage) the same way, so that they read in device space like the page's own calls.
inline void PlaceWidgetCalls(testsupport::TCommandLogDevice& ADevice) {
  pdcore::TkxPDMatrix page;
  bool widgets = false;
  for (testsupport::TDeviceCall& call : ADevice.Calls) {
    if (call.Name == "StartPage") page.Assign(call.CTM);
    if (call.Name == "ResetDevice") widgets = true;
    if (widgets) call.CTM.Assign(*page.PreMultiply(call.CTM));
  }
}

// How a page with its annotations compares with MuPDF's trace of it.
enum class TComparison { Same, Differs, ContentDiffers };

struct TCompared {
  TComparison Result = TComparison::Differs;
  std::string Message;
};

// Our drawing of the page with its annotations against MuPDF's trace of it, paths in
// device space within ATolerance points. ContentDiffers: already the page's content
// before the widgets (which MuPDF draws first too) is not MuPDF's, so the widgets
// cannot be lined up.
// With AShowing, on a device that shows the annotations that are no widgets too.
inline TCompared CompareWithMuPdf(pdcore::TkxPDDocument& ADoc, const std::filesystem::path& AFile, int32_t APage,
                                  double ATolerance = 0.01, bool AShowing = false) {
  std::unique_ptr<testsupport::TCommandLogDevice> shown =
      AShowing ? std::make_unique<TShowingLogDevice>() : std::make_unique<testsupport::TCommandLogDevice>();
  testsupport::TCommandLogDevice& device = *shown;
  DisplayPage(ADoc, device, APage, true);
  PlaceWidgetCalls(device);
  const testsupport::ToolResult trace = testsupport::MuPdfTrace(AFile, APage);
  // MuPDF reports errors it recovers from with a failing exit code; the trace counts.
  if (trace.Output.find("</document>") == std::string::npos)
    return {TComparison::Differs, "mutool failed: " + trace.Output};
  const auto theirs = testsupport::EventsOfTrace(testsupport::ParseMuPdfTrace(trace.Output));
  testsupport::TCommandLogDevice content;
  for (const testsupport::TDeviceCall& call : device.Calls) {
    if (call.Name == "ResetDevice") break;
    content.Calls.push_back(call);
  }
  if (!testsupport::SameDrawing(testsupport::EventsOfLog(content), theirs, ATolerance, true))
    return {TComparison::ContentDiffers, ""};
  const ::testing::AssertionResult same = testsupport::SameDrawing(testsupport::EventsOfLog(device), theirs, ATolerance);
  return {same ? TComparison::Same : TComparison::Differs, same.message()};
}

inline ::testing::AssertionResult SameAsMuPdf(pdcore::TkxPDDocument& ADoc, const std::filesystem::path& AFile,
                                              int32_t APage, double ATolerance = 0.01, bool AShowing = false) {
  const TCompared compared = CompareWithMuPdf(ADoc, AFile, APage, ATolerance, AShowing);
  if (compared.Result == TComparison::Same) return ::testing::AssertionSuccess();
  if (compared.Result == TComparison::ContentDiffers)
    return ::testing::AssertionFailure() << "the page's content differs from MuPDF's";
  return ::testing::AssertionFailure() << compared.Message;
}

}  // namespace widgettest
