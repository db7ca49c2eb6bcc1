#pragma once
// Pages drawn by pdrender in children bounded in time and memory, a few at a time: for
// the tests that draw real and damaged files, which may take any time or memory a
// child is allowed.
#include <atomic>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/TestSupport.h"

namespace rendertest {

inline constexpr unsigned kWorkers = 4;
inline constexpr int kChildAddressSpaceMB = 4096, kChildResidentMB = 3072;
// pdrender's exit status when the engine refuses the file.
inline constexpr int kExitEngineError = 2;

inline testsupport::ToolResult RunRender(const std::vector<std::string>& AArgs, const char* ASeconds) {
  std::vector<std::string> command = {testsupport::BuiltProgram("pdrender").string()};
  command.insert(command.end(), AArgs.begin(), AArgs.end());
  return testsupport::RunTool(
      testsupport::BoundedChildCommand({}, ASeconds, kChildAddressSpaceMB, kChildResidentMB, command));
}

// AWork(item) for every item, on kWorkers threads.
template <typename TItem, typename TWork>
void ForEachItem(const std::vector<TItem>& AItems, TWork AWork) {
  std::atomic<size_t> next{0};
  const auto run = [&] {
    for (size_t i = next++; i < AItems.size(); i = next++) AWork(AItems[i]);
  };
  std::vector<std::thread> workers;
  for (unsigned w = 0; w < kWorkers; ++w) workers.emplace_back(run);
  for (std::thread& worker : workers) worker.join();
}

// Every AStride-th file.
inline std::vector<std::filesystem::path> Sampled(const std::vector<std::filesystem::path>& AFiles, size_t AStride) {
  std::vector<std::filesystem::path> out;
  for (size_t i = 0; i < AFiles.size(); i += AStride) out.push_back(AFiles[i]);
  return out;
}

// Every AManualStride-th of the LaTeX manuals and every ADamagedStride-th file of the
// damaged corpus; empty, with the reason in AProblem, when the manuals are missing.
inline std::vector<std::filesystem::path> SampledRealFiles(size_t AManualStride, size_t ADamagedStride,
                                                           std::string& AProblem) {
  const std::vector<std::filesystem::path> manuals = testsupport::DocPackageFiles("texlive-latex-base-doc", &AProblem);
  if (manuals.empty()) return {};
  std::vector<std::filesystem::path> files = Sampled(manuals, AManualStride);
  const std::vector<std::filesystem::path> damaged = Sampled(testsupport::CorpusFiles(), ADamagedStride);
  files.insert(files.end(), damaged.begin(), damaged.end());
  return files;
}

}  // namespace rendertest
