// Every font of every page of the damaged corpus and of the real-file corpora decodes
// without a crash, each file in a child process bounded in time and memory: the pages'
// text is shown glyph by glyph with the Unicode text of each character, every font of
// the pages' resources decodes every byte value, and on a sample of pages (the first
// three and every 50th, which keeps the run within its time) every glyph's outline is
// taken from the font programs through the font engine.
#include <gtest/gtest.h>

#include <cstdlib>
#include <iostream>
#include <memory>

#include "engine/document/PDDocument.h"
#include "engine/document/PDPage.h"
#include "tests/engine/content/CorpusChild.h"
#include "tests/support/TextDecodingDevice.h"

using namespace pdcore;

namespace {

constexpr const char* kChildFile = "PD_TEXT_CORPUS_FILE";
constexpr int32_t kOutlinePageInterval = 50;
constexpr int32_t kOutlinePagesFirst = 3;

class TextCorpusTest : public ::testing::TestWithParam<int> {};

}  // namespace

// Run by the parent below in a child process; not a test of its own.
TEST(TextCorpusChild, DISABLED_DecodeEveryFont) {
  const char* file = std::getenv(kChildFile);
  ASSERT_NE(file, nullptr);
  TkxPDDocument doc;
  int32_t pages = 0;
  try {
    doc.LoadDocument(file, false);
    pages = doc.GetPageCount();
  } catch (const std::exception& e) {
    std::cout << "not loaded: " << e.what() << "\n";
    return;
  }
  size_t glyphs = 0, characters = 0, outlines = 0, fonts = 0;
  for (int32_t page = 1; page <= pages; ++page) {
    testsupport::TTextDecodingDevice device(page <= kOutlinePagesFirst || page % kOutlinePageInterval == 0);
    try {
      doc.DisplayPage(&device, page, 72, 72, 0, false, true, false, false);
      if (TkxPDPage* object = doc.GetPage(page)) fonts += testsupport::DecodeEveryByte(*object);
    } catch (const std::exception&) {
      // Errors outside the content streams (a damaged page dictionary) reach the caller.
    }
    glyphs += device.Glyphs;
    characters += device.Characters;
    outlines += device.Outlines;
  }
  std::cout << "pages " << pages << ", fonts " << fonts << ", glyphs " << glyphs << ", characters " << characters
            << ", outlines " << outlines << "\n";
}

TEST_P(TextCorpusTest, EveryFontDecodesInBoundedTimeAndMemory) {
  contenttest::RunCorpusShard(GetParam(), kChildFile, "TextCorpusChild.DISABLED_DecodeEveryFont");
}

INSTANTIATE_TEST_SUITE_P(Shards, TextCorpusTest,
                         ::testing::Range(0, contenttest::IsCorpusChild(kChildFile) ? 0 : contenttest::kCorpusShards));
