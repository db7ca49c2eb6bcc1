#pragma once
// Running the round-trip driver and the oracle tools over real files.
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/TestSupport.h"

namespace roundtrip {

// The pdroundtrip program built beside the tests; empty when it is not there.
inline std::filesystem::path DriverPath() {
  std::error_code ec;
  const std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) return {};
  for (std::filesystem::path dir = self.parent_path(); !dir.empty() && dir != dir.root_path(); dir = dir.parent_path()) {
    for (const char* sub : {"tools", "tests/tools"}) {
      std::filesystem::path candidate = dir / sub / "pdroundtrip";
      if (std::filesystem::exists(candidate, ec)) return candidate;
    }
  }
  return {};
}

// Runs the driver under a time limit, so that a hang fails the test instead of the run.
inline testsupport::ToolResult RunDriver(const std::vector<std::string>& AArgs, int ASeconds = 60) {
  std::vector<std::string> args = {"timeout", "-s", "KILL", std::to_string(ASeconds), DriverPath().string()};
  args.insert(args.end(), AArgs.begin(), AArgs.end());
  return testsupport::RunTool(args);
}

// qpdf --check: 0 clean, 3 warnings only, 2 errors.
inline int QpdfCheck(const std::filesystem::path& AFile) {
  return testsupport::RunTool({"qpdf", "--check", AFile.string()}).ExitCode;
}

inline std::string PdfToText(const std::filesystem::path& AFile) {
  return testsupport::RunTool({"pdftotext", "-q", AFile.string(), "-"}).Output;
}

}  // namespace roundtrip
