#pragma once
// The large real document the content and text benchmarks run over: the file that the
// environment variable AVariable names, else source3.pdf of the texlive-latex-base-doc
// package (1,611 pages), which the content tests fetch.
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

inline std::filesystem::path BenchDocument(const char* AVariable) {
  if (const char* file = std::getenv(AVariable)) return file;
  return std::filesystem::temp_directory_path() / ("pdcore-docs-" + std::to_string(::getuid())) /
         "texlive-latex-base-doc" / "texlive-doc_latex_l3kernel_source3.pdf";
}

// False, with the benchmark marked skipped, when the document is not there.
inline bool HaveBenchDocument(benchmark::State& AState, const std::filesystem::path& AFile, const char* AVariable) {
  if (std::filesystem::exists(AFile)) return true;
  AState.SkipWithError(
      ("missing " + AFile.string() + " (run the content tests once, or set " + AVariable + ")").c_str());
  return false;
}
