#pragma once
// Saving legacy documents in tests and looking at the result through the oracle tools.
#include <filesystem>
#include <string>

#include "legacy/kxPDFDoc.h"
#include "platform/rtl/Classes.h"
#include "tests/support/TestSupport.h"

namespace legacytest {

// Saves without the settings dialog and without opening the file afterwards.
inline void SaveQuietly(legacy::TkxCustomPDFDocument& ADoc, const std::filesystem::path& APath,
                        legacy::TkxNeedAppearanceState AState = legacy::nasLeave) {
  ADoc.ShowSetupDialog = false;
  ADoc.OpenAfterSave = false;
  ADoc.SaveToFile(APath.string(), AState);
}

inline bool LoadBytes(legacy::TkxCustomPDFDocument& ADoc, const std::string& AData) {
  rtl::TMemoryStream LStream;
  LStream.WriteBuffer(AData.data(), static_cast<int64_t>(AData.size()));
  return ADoc.LoadFromStream(LStream);
}

// qpdf --check is clean: exit code 0 and no warning.
inline ::testing::AssertionResult QpdfClean(const std::filesystem::path& APath, const std::string& APassword = {}) {
  std::vector<std::string> LArgs{"qpdf"};
  if (!APassword.empty()) LArgs.push_back("--password=" + APassword);
  LArgs.push_back("--check");
  LArgs.push_back(APath.string());
  const testsupport::ToolResult LResult = testsupport::RunTool(LArgs);
  if (LResult.ExitCode == 0 && LResult.Output.find("WARNING") == std::string::npos) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << LResult.Output;
}

inline std::string QpdfJson(const std::filesystem::path& APath, const std::string& AKey) {
  return testsupport::RunTool({"qpdf", "--json", "--json-key=" + AKey, APath.string()}).Output;
}

inline bool Contains(const std::string& AText, const std::string& APart) { return AText.find(APart) != std::string::npos; }

// The decoded data of an object, as qpdf reads it (--filtered-stream-data).
inline std::string QpdfStreamData(const std::filesystem::path& APath, int AObject) {
  return testsupport::RunTool({"qpdf", "--show-object=" + std::to_string(AObject), "--filtered-stream-data", APath.string()})
      .Output;
}

// The object number of the first content stream of a page (1-based), as qpdf lists it;
// 0 when it lists none.
inline int QpdfContentObject(const std::filesystem::path& APath, int APage) {
  const std::string LPages = testsupport::RunTool({"qpdf", "--show-pages", APath.string()}).Output;
  const std::string LHead = "page " + std::to_string(APage) + ":";
  const size_t LAt = LPages.find(LHead);
  if (LAt == std::string::npos) return 0;
  const size_t LContent = LPages.find("content:", LAt);
  if (LContent == std::string::npos) return 0;
  return std::atoi(LPages.c_str() + LContent + 8);
}

inline std::filesystem::path SampleForm() { return testsupport::SourceDir() / "samples" / "forms" / "PDFForm.pdf"; }

}  // namespace legacytest
