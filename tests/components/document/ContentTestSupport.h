#pragma once
// The content-side fixture of the document-component tests: a reportlab file with
// known lines, two columns, an empty page, three images and a turned page, written
// once per test program; and a component loaded from it.
#include <gtest/gtest.h>

#include <QGuiApplication>
#include <algorithm>
#include <filesystem>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "components/document/kxPDFDoc.h"
#include "platform/rtl/CodePage.h"
#include "tests/support/TestSupport.h"

namespace contenttest {

namespace fs = std::filesystem;

// The Debian interpreter, which has reportlab and Pillow.
inline constexpr const char* kPython = "/usr/bin/python3";

// The pages of the fixture.
inline constexpr int kLinesPage = 1, kColumnsPage = 2, kEmptyPage = 3, kImagesPage = 4, kTurnedPage = 5;
inline constexpr int kPageCount = 5;

// A GUI application for the program (installed fonts, the clipboard), made on first use.
inline void EnsureGuiApplication() {
  static int argc = 1;
  static char name[] = "content-test";
  static char* argv[] = {name, nullptr};
  // Never freed: it lives as long as the program.
  if (!QGuiApplication::instance()) new QGuiApplication(argc, argv);
}

// The fixture file; empty (with a failure) when reportlab could not write it.
inline const fs::path& FixturePdf() {
  static testsupport::TempDir dir;
  static const fs::path pdf = [] {
    const fs::path out = dir / "content.pdf";
    const fs::path script = testsupport::SourceDir() / "tests/components/document/oracles/make_content_pages.py";
    const testsupport::ToolResult result = testsupport::RunTool({kPython, script.string(), out.string(),
                                                                 dir.Path().string()});
    return result.ExitCode == 0 ? out : fs::path();
  }();
  return pdf;
}

// Words of a text, in order.
inline std::vector<std::string> Words(const std::string& AText) {
  std::istringstream in(AText);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}
inline std::vector<std::string> SortedWords(const std::string& AText) {
  std::vector<std::string> words = Words(AText);
  std::sort(words.begin(), words.end());
  return words;
}

// The lines of a list, UTF-8, joined by new lines.
inline std::string Joined(const pdcore::TkxWideStringList& ALines) {
  std::string out;
  for (int i = 0; i < ALines.GetCount(); ++i) out += rtl::WideToUtf8(ALines.Get(i)) + "\n";
  return out;
}

class TContentTest : public ::testing::Test {
protected:
  void SetUp() override {
    EnsureGuiApplication();
    Pdf = FixturePdf();
    ASSERT_FALSE(Pdf.empty()) << "reportlab did not write the fixture";
    ASSERT_TRUE(Doc.LoadFromFile(Pdf.u16string(), u""));
  }

  fs::path Pdf;
  testsupport::TempDir Dir;
  pdcomps::TkxPDFDocument Doc;
};

}  // namespace contenttest
