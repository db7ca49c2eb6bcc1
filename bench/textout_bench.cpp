// Writing shaped text onto pages: each line of a UTF-8 file is shaped (itemizing, bidi
// order, HarfBuzz, fallback fonts) and written in composite fonts, 50 lines a page, and
// the document is saved. `textout_bench --write-file LINES OUT` does it once for
// bench/textout_bench.sh, which times it against hb-shape alone on the same lines.
#include <benchmark/benchmark.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "engine/document/PDDocument.h"
#include "engine/document/PDPage.h"
#include "engine/document/PDRect.h"
#include "platform/rtl/Classes.h"
#include "platform/rtl/CodePage.h"

namespace {

using namespace pdcore;

constexpr int kLinesPerPage = 50;
constexpr double kLineStep = 14;

// A document of one empty page, from memory.
std::unique_ptr<TkxPDDocument> EmptyDocument() {
  const std::string objects[] = {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                                 "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 612 792] >>"};
  std::string pdf = "%PDF-1.7\n";
  std::vector<size_t> offsets;
  for (size_t i = 0; i < 3; ++i) {
    offsets.push_back(pdf.size());
    pdf += std::to_string(i + 1) + " 0 obj\n" + objects[i] + "\nendobj\n";
  }
  const size_t xref = pdf.size();
  pdf += "xref\n0 4\n0000000000 65535 f \n";
  for (size_t offset : offsets) {
    char line[32];
    std::snprintf(line, sizeof line, "%010zu 00000 n \n", offset);
    pdf += line;
  }
  pdf += "trailer\n<< /Size 4 /Root 1 0 R >>\nstartxref\n" + std::to_string(xref) + "\n%%EOF\n";
  auto stream = new rtl::TMemoryStream();
  stream->Write(pdf.data(), static_cast<int64_t>(pdf.size()));
  stream->SetPosition(0);
  auto doc = std::make_unique<TkxPDDocument>();
  doc->LoadDocument(stream, false, true);
  return doc;
}

void WriteLines(const std::vector<std::u16string>& ALines, const std::string& AOut) {
  auto doc = EmptyDocument();
  TkxFont font("DejaVu Sans", 11, TFontStyles(), 0);
  TkxPDPage* page = nullptr;
  for (size_t i = 0; i < ALines.size(); ++i) {
    if (i % kLinesPerPage == 0) {
      page = i == 0 ? doc->GetPage(1) : doc->CreatePage(doc->GetPageCount(), TkxPDRect(0, 0, 612, 792));
      page->SetRenderMode(rmOverLay);
    }
    font.SetName("DejaVu Sans");
    page->UniCodeTextOut(ALines[i], font, 36, 36 + kLineStep * static_cast<double>(i % kLinesPerPage),
                         wmHorizontal, 0);
  }
  TkxPDSaveFlags flags;
  flags.Full = true;
  doc->SaveDocument(AOut, flags);
}

std::vector<std::u16string> ReadLines(const char* AFile) {
  std::ifstream in(AFile);
  std::vector<std::u16string> lines;
  for (std::string line; std::getline(in, line);) lines.push_back(rtl::Utf8ToWide(line));
  return lines;
}

void BM_WriteShapedLines(benchmark::State& AState) {
  std::vector<std::u16string> lines;
  for (int i = 0; i < 1000; ++i)
    lines.push_back(u"office \u05E9\u05DC\u05D5\u05DD \u0645\u0631\u062D\u0628\u0627 \u0928\u092E\u0938\u094D\u0924\u0947 " +
                    std::u16string(1, char16_t(u'0' + i % 10)));
  const std::string out = (std::filesystem::temp_directory_path() / "textout_bench.pdf").string();
  for (auto _ : AState) WriteLines(lines, out);
  AState.SetItemsProcessed(AState.iterations() * static_cast<int64_t>(lines.size()));
  // The file embeds every program that shaped a run whole: its size goes beside the time.
  AState.counters["output_bytes"] = static_cast<double>(std::filesystem::file_size(out));
}
BENCHMARK(BM_WriteShapedLines)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  if (argc == 4 && std::strcmp(argv[1], "--write-file") == 0) {
    WriteLines(ReadLines(argv[2]), argv[3]);
    return 0;
  }
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  return 0;
}
