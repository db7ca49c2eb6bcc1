// Hostile and damaged documents kept as regression fixtures (fixtures/loadsave/, among
// them inputs the load-and-save fuzz target found): each loads, walks and saves, or fails
// with the engine's exception, and what it saves reads back.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/objects/PDBaseDoc.h"
#include "engine/objects/PDStream.h"
#include "engine/objects/PDXRef.h"
#include "engine/objects/kxStream.h"
#include "platform/rtl/Classes.h"
#include "tests/engine/objects/XRefTestPdf.h"
#include "tests/support/TestSupport.h"

using namespace pdcore;
namespace fs = std::filesystem;

namespace {

fs::path FixtureDir() {
  fs::path dir = testsupport::SourceDir() / "tests/engine/objects/fixtures/loadsave";
  return dir;
}

// Load, walk (streams decoded), full save, incremental save; the saves go to AOutputs.
void RoundTrip(const std::string& AData, std::vector<std::string>& AOutputs) {
  rtl::TMemoryStream input;
  input.Write(AData.data(), static_cast<int64_t>(AData.size()));
  TkxPDBaseDoc doc;
  doc.LoadDocument(&input, "");
  doc.GetDocRoot();
  // Object 0 heads the free list, so the walk covers 1 to size - 1; a number that yields no object
  // is skipped.
  const uint32_t size = doc.GetReaderXRef()->GetSize();
  uint8_t buffer[4096];
  for (uint32_t n = 1; n < size; ++n) {
    TkxPDBaseObject* object = doc.GetObject(n);
    if (!object || !object->IsStream()) continue;
    if (TkxStream* data = static_cast<TkxPDStream*>(object)->GetStream()) {
      data->Reset();
      // A short read marks the end of the data: 10000 bytes come as 4096, 4096 and 1808. The bytes
      // are dropped; the reads are there to run the decoding.
      while (data->GetChars(buffer, sizeof buffer) == sizeof buffer) {
      }
    }
  }
  // The full save comes first, so AOutputs[0] is the full file and AOutputs[1] the incremental
  // one, both from the same loaded document.
  for (bool incremental : {false, true}) {
    doc.GetDocRoot();
    doc.SetSaveOptions("%PDF-1.4\r\n", incremental, !incremental, false, false, false, false, false, false);
    rtl::TMemoryStream output;
    doc.SaveDocument(&output);
    AOutputs.emplace_back(output.Bytes().begin(), output.Bytes().end());
  }
}

TEST(PDLoadSaveFixtures, EachLoadsAndSavesOrFailsCleanly) {
  std::vector<fs::path> files;
  for (const auto& entry : fs::directory_iterator(FixtureDir()))
    if (entry.is_regular_file()) files.push_back(entry.path());
  std::sort(files.begin(), files.end());
  // Without this an empty directory would pass with nothing checked.
  ASSERT_FALSE(files.empty());
  for (const fs::path& file : files) {
    SCOPED_TRACE(file.filename().string());
    std::vector<std::string> outputs;
    try {
      RoundTrip(testsupport::ReadFile(file), outputs);
    } catch (const EDocforge&) {
      // Saves made before the exception are not read back. An exception of another type leaves the
      // test and fails it.
      continue;
    }
    for (const std::string& saved : outputs) {
      std::vector<std::string> again;
      EXPECT_NO_THROW(RoundTrip(saved, again));
    }
  }
}

TEST(PDLoadSaveFixtures, ALongReferenceChainSavesWithoutRecursion) {
  xreftest::TPdfBuilder b;
  constexpr uint32_t kChain = 50000;
  b.Object(1, "<< /Type /Catalog /Pages 2 0 R /Chain 5 0 R >>");
  b.Object(2, xreftest::kPages);
  b.Object(3, xreftest::kPage);
  b.Object(4, xreftest::TPdfBuilder::Stream("", xreftest::kContent));
  std::vector<uint32_t> numbers = {0, 1, 2, 3, 4};
  // Object i is an array that refers to i + 1, so the chain runs from 5 to 50004 and its last
  // reference, 50005, lies beyond the table. A writer that recursed per reference would nest 50000
  // deep.
  for (uint32_t i = 5; i < 5 + kChain; ++i) {
    b.Object(i, "[" + std::to_string(i + 1) + " 0 R]");
    numbers.push_back(i);
  }
  b.StartXRef(b.ClassicXRef(numbers, "/Size " + std::to_string(5 + kChain) + " /Root 1 0 R"));
  std::vector<std::string> outputs;
  ASSERT_NO_THROW(RoundTrip(b.Data, outputs));
  ASSERT_EQ(outputs.size(), 2u);
  // Object 50004 is the last link, so its header in the full save shows that the far end of the
  // chain was written.
  EXPECT_NE(outputs[0].find(std::to_string(5 + kChain - 1) + " 0 obj"), std::string::npos);
}

}  // namespace
