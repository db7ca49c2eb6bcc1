// Outlines of real files: the engine reads the same titles, levels and target pages as
// mutool, and edits of them stay valid for qpdf.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/document/PDAction.h"
#include "engine/document/PDBookmark.h"
#include "engine/document/PDDestination.h"
#include "engine/document/PDPage.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDString.h"
#include "platform/rtl/CodePage.h"
#include "tests/engine/document/NavigationTestPdf.h"

using namespace pdcore;
namespace fs = std::filesystem;

namespace {

// Real files with more items than this are compared on their first items only.
constexpr size_t kMaxComparedItems = 2000;
// The Debian documentation shipped as PDF, when installed.
constexpr const char* kDocFolder = "/usr/share/doc";

// One outline item as the engine sees it, in the same terms as mutool's listing so that the two
// lists can be compared index by index.
struct TEngineItem {
  int Level = 0;
  std::string Title;  // UTF-8
  int Page = 0;       // 0 when the engine knows no page of this document
  bool TextString = false;  // the title is UTF-16BE
};

// Tells whether the title starts with the UTF-16BE byte order mark. A hexadecimal string holds its
// digits, so the mark is four characters there, in upper or lower case; a literal string holds the
// two raw bytes.
bool IsTextString(TkxPDBookmark* AItem) {
  auto* dict = static_cast<TkxPDDictionary*>(AItem->GetBaseObject());
  TkxPDBaseObject* title = dict->LookUp("Title");
  if (!title || !title->IsString()) return false;
  const auto* string = static_cast<TkxPDString*>(title);
  const std::string& value = string->GetString();
  return string->IsHexString() ? value.rfind("FEFF", 0) == 0 || value.rfind("feff", 0) == 0
                               : value.rfind("\xFE\xFF", 0) == 0;
}

// Depth-first, as mutool lists them.
void Flatten(TkxPDBookmark* AItem, const std::map<const TkxPDPage*, int>& APages, std::vector<TEngineItem>& AOut) {
  // The limit is tested against the shared output list, so once a nested call fills it, the loops
  // of all outer levels stop as well.
  for (TkxPDBookmark* child = AItem->GetFirstChild(); child && AOut.size() < kMaxComparedItems;
       child = child->GetNext()) {
    TEngineItem item;
    item.Level = child->GetLevel();
    item.Title = rtl::WideToUtf8(child->GetTitle());
    item.TextString = IsTextString(child);
    const TkxPDPage* page = nullptr;
    // A /Dest is used before an action, and only a GoTo action is followed. Items that lead to a
    // URI or another file keep page 0 and are left out of the page comparison.
    if (TkxPDDestination* dest = child->GetDestination()) {
      page = dest->GetPage();
    } else if (TkxPDAction* action = child->GetAction(); action && action->GetType() == actionGoTo) {
      if (TkxPDDestination* target = action->GetDest()) page = target->GetPage();
    }
    // Pages are matched by address, which works because the map was filled from the same
    // document's page objects. The null test keeps items without a page at 0.
    if (auto it = APages.find(page); page && it != APages.end()) item.Page = it->second;
    AOut.push_back(item);
    Flatten(child, APages, AOut);
  }
}

// Control characters count as outside ASCII too. The loop variable is unsigned because a plain
// char may be signed, and bytes from 0x80 up would then be negative and fail the first test.
bool IsAscii(const std::string& AText) {
  for (unsigned char c : AText)
    if (c >= 0x80 || c < 0x20) return false;
  return true;
}

// The PDF files of the Debian documentation, decompressed into ADir when gzipped.
std::vector<fs::path> DocPdfs(const testsupport::TempDir& ADir) {
  std::vector<fs::path> files;
  std::error_code error;
  // The error_code overloads keep a missing or unreadable folder from throwing; the list is then
  // empty or shorter, and the callers decide whether to skip.
  if (!fs::is_directory(kDocFolder, error)) return files;
  for (auto it = fs::recursive_directory_iterator(kDocFolder, fs::directory_options::skip_permission_denied, error);
       it != fs::recursive_directory_iterator(); it.increment(error)) {
    if (error) break;
    const fs::path& path = it->path();
    const std::string name = path.filename().string();
    if (name.size() > 4 && name.substr(name.size() - 4) == ".pdf") {
      files.push_back(path);
    } else if (name.size() > 7 && name.substr(name.size() - 7) == ".pdf.gz" && testsupport::OracleAvailable("gzip")) {
      const testsupport::ToolResult unzipped = testsupport::RunTool({"gzip", "-dc", path.string()});
      if (unzipped.ExitCode != 0) continue;
      // The running number keeps files of the same name from different folders apart, and dropping
      // three characters removes ".gz": a guide.pdf.gz met after two other files becomes
      // "2-guide.pdf".
      const fs::path out = ADir / (std::to_string(files.size()) + "-" + name.substr(0, name.size() - 3));
      testsupport::WriteFile(out, unzipped.Output);
      files.push_back(out);
    }
  }
  // Directory order is unspecified, so sorting gives a steadier order for the comparisons and
  // their messages.
  std::sort(files.begin(), files.end());
  return files;
}

// Loads AFile; false when the engine cannot load it or it has no outline.
bool LoadWithOutline(navtest::TNavDoc*& ADoc, const fs::path& AFile, std::unique_ptr<navtest::TNavDoc>& AHolder) {
  try {
    // AHolder owns the document and must outlive ADoc, which is only set once an outline
    // dictionary is found. AHolder may be filled even when the result is false.
    AHolder = std::make_unique<navtest::TNavDoc>(AFile);
    auto* catalog = static_cast<TkxPDDictionary*>(AHolder->Doc.GetBaseDoc()->GetDocRoot());
    TkxPDBaseObject* outlines = catalog ? catalog->LookUp("Outlines") : nullptr;
    if (!outlines || !outlines->IsDict()) return false;
  } catch (const std::exception&) {
    return false;
  }
  ADoc = AHolder.get();
  return true;
}

// Compares the engine's outline of AFile with mutool's; returns false when skipped.
bool CompareWithMutool(const fs::path& AFile, int& AComparedPages) {
  std::unique_ptr<navtest::TNavDoc> holder;
  navtest::TNavDoc* file = nullptr;
  // False means there was nothing to compare. A true result only says the file was compared, since
  // differences are reported through the test macros and not through the return value.
  if (!LoadWithOutline(file, AFile, holder)) return false;
  std::vector<navtest::TToolOutlineItem> tool = navtest::MutoolOutline(AFile);
  if (tool.empty()) return false;
  std::vector<TEngineItem> ours;
  try {
    // Built before the outline is walked, as Flatten needs it to turn a page object into its
    // number. Page numbers start at 1, which leaves 0 free for "no page".
    std::map<const TkxPDPage*, int> pages;
    const int32_t count = file->Doc.GetPageCount();
    for (int32_t i = 1; i <= count; ++i)
      if (TkxPDPage* page = file->Doc.GetPage(i)) pages[page] = i;
    Flatten(file->Doc.GetBookmarkRoot(), pages, ours);
  } catch (const std::exception& e) {
    // A file that fails to load is skipped, but one that loads and then throws while its pages or
    // outline are read is a failure.
    ADD_FAILURE() << AFile << ": " << e.what();
    return true;
  }
  // The engine's list already stops at the limit, so mutool's is cut to the same length; otherwise
  // the size check would fail on every larger outline.
  if (tool.size() > kMaxComparedItems) tool.resize(kMaxComparedItems);
  SCOPED_TRACE(AFile.string());
  EXPECT_EQ(ours.size(), tool.size());
  // The size check above does not end the function, so the loop must stay within the shorter list.
  for (size_t i = 0; i < std::min(ours.size(), tool.size()); ++i) {
    SCOPED_TRACE(tool[i].Title);
    EXPECT_EQ(ours[i].Level, tool[i].Level);
    // Titles in PDFDocEncoding outside ASCII, which the engine reads in its 8-bit code
    // page, may differ.
    if (IsAscii(tool[i].Title) || ours[i].TextString) {
      EXPECT_EQ(ours[i].Title, tool[i].Title);
    }
    // A 0 on either side means that reader found no page here, which is not treated as a mismatch.
    // The counter records how many targets were really compared.
    if (ours[i].Page > 0 && tool[i].Page > 0) {
      EXPECT_EQ(ours[i].Page, tool[i].Page);
      ++AComparedPages;
    }
  }
  return true;
}

TEST(OutlineCorpus, SameAsMutoolOnRealFiles) {
  PD_SKIP_WITHOUT_TOOL("mutool");
  PD_SKIP_WITHOUT_CORPUS();
  int files = 0;
  int pages = 0;
  for (const fs::path& path : testsupport::CorpusFiles())
    if (CompareWithMutool(path, pages)) ++files;
  // These lower bounds keep the test from passing when nearly every file was skipped or hardly any
  // target was compared.
  EXPECT_GT(files, 20);
  EXPECT_GT(pages, 50);
  std::printf("outlines of %d corpus files compared, %d targets\n", files, pages);
}

TEST(OutlineCorpus, SameAsMutoolOnDocumentation) {
  PD_SKIP_WITHOUT_TOOL("mutool");
  testsupport::TempDir dir;
  const std::vector<fs::path> docs = DocPdfs(dir);
  if (docs.empty()) GTEST_SKIP() << "no PDF documentation installed";
  int files = 0;
  int pages = 0;
  for (const fs::path& path : docs)
    if (CompareWithMutool(path, pages)) ++files;
  EXPECT_GT(files, 0);
  std::printf("outlines of %d documentation files compared, %d targets\n", files, pages);
}

// An item inserted under every top-level item and the last top-level item deleted:
// qpdf finds the saved file sound and the counts add up.
TEST(OutlineCorpus, EditsOfRealOutlinesStayValid) {
  PD_SKIP_WITHOUT_TOOL("qpdf");
  testsupport::TempDir dir;
  std::vector<fs::path> files = DocPdfs(dir);
  for (const fs::path& path : testsupport::CorpusFiles())
    if (path.filename().string().find("outline") != std::string::npos) files.push_back(path);
  int edited = 0;
  for (const fs::path& path : files) {
    std::unique_ptr<navtest::TNavDoc> holder;
    navtest::TNavDoc* file = nullptr;
    if (!LoadWithOutline(file, path, holder)) continue;
    // Only files qpdf already finds sound.
    if (testsupport::RunTool({"qpdf", "--check", path.string()}).ExitCode != 0) continue;
    SCOPED_TRACE(path.string());
    TkxPDBookmark* root = file->Doc.GetBookmarkRoot();
    TkxPDDestination dest(&file->Doc, file->Doc.GetPage(1), TkxPageDisplayOptions::FitAll, nullptr);
    TkxPDOutlineFlag flags;
    int top = 0;
    // The new items go one level down, so the walk along the siblings is not disturbed. The loop
    // header counts the top-level items in top.
    for (TkxPDBookmark* item = root->GetFirstChild(); item; item = item->GetNext(), ++top)
      item->AddNewChild("added", &dest, flags);
    // Indexes start at 0, so top - 1 is the last item. With a single item nothing is deleted,
    // which leaves something to look for in the saved file.
    if (top > 1) root->DeleteChild(top - 1);
    // Taken before the save, because the document must not be used afterwards without loading it
    // again.
    const int32_t rootCount = root->GetCount();
    const fs::path out = dir / ("edited-" + std::to_string(edited) + ".pdf");
    try {
      pagetest::SaveFull(file->Doc, out);
    } catch (const std::exception& e) {
      ADD_FAILURE() << e.what();
      continue;
    }
    pagetest::ExpectQpdfCheckClean(out);
    const auto items = navtest::MutoolOutline(out);
    int added = 0;
    for (const auto& item : items) added += item.Title == "added" && item.Page == 1;
    // Deleting the last item also removes the child just added to it: five top-level items give
    // five additions, of which four remain.
    EXPECT_EQ(added, top > 1 ? top - 1 : top);
    navtest::TNavDoc saved(out);
    EXPECT_EQ(saved.Doc.GetBookmarkRoot()->GetCount(), rootCount);
    ++edited;
  }
  if (edited == 0) GTEST_SKIP() << "no real file with an outline";
  std::printf("outlines of %d real files edited\n", edited);
}

}  // namespace
