// The text services library (with fontconfig, ICU and HarfBuzz) loads on the first
// font look-up, never for a program that only reads and writes files.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>

#include "engine/document/PDDocument.h"
#include "platform/fonts/FontMatch.h"
#include "platform/rtl/Classes.h"
#include "tests/support/TestSupport.h"

namespace {

// Linux lists the files mapped into the process in /proc/self/maps, with their paths. The search
// is for a substring, so "libicuuc.so" also finds a name with a version number after it.
bool Mapped(const std::string& ALibrary) {
  std::ifstream maps("/proc/self/maps");
  std::stringstream text;
  text << maps.rdbuf();
  return text.str().find(ALibrary) != std::string::npos;
}

const char* const kTextLibraries[] = {"libpdcore-text.so", "libfontconfig.so", "libicuuc.so", "libharfbuzz.so"};

TEST(TextServicesLoadTest, LoadWalkAndSaveLoadNoTextLibraryTheFirstLookUpDoes) {
  // Declared outside the block so that the stream outlives the document that reads from it.
  rtl::TFileStream file((testsupport::SourceDir() / "samples/sample.pdf").string(), rtl::fmOpenRead);
  {
    pdcore::TkxPDDocument doc;
    doc.LoadDocument(&file, false, false);
    ASSERT_GT(doc.GetPageCount(), 0);
    for (int32_t n = 1; n <= doc.GetPageCount(); ++n) ASSERT_NE(doc.GetPage(n), nullptr);
    rtl::TMemoryStream out;
    pdcore::TkxPDSaveFlags flags;
    flags.Full = true;
    doc.SaveDocument(&out, flags);
    ASSERT_GT(out.GetSize(), 0);
  }
  // These checks must come before FindFont, which loads the libraries into this same process; an
  // earlier look-up in the process would make them fail.
  for (const char* library : kTextLibraries) EXPECT_FALSE(Mapped(library)) << library;
  fonts::TFontMatch match;
  EXPECT_TRUE(fonts::FindFont({}, match));
  EXPECT_TRUE(Mapped("libpdcore-text.so"));
  EXPECT_TRUE(Mapped("libfontconfig.so"));
}

}  // namespace
