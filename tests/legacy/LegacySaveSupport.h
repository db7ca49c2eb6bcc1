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

inline std::filesystem::path SampleForm() { return testsupport::SourceDir() / "samples" / "forms" / "PDFForm.pdf"; }

}  // namespace legacytest
