/*
 * Exercises the reader that sits between a PDF source and its cross-reference table: loading from
 * a path or a caller's stream, fetching objects by number and copying the trailer. Generated files
 * are loaded from memory or a temporary folder. The tests fix who owns what: fetched objects and
 * trailer copies belong to the caller, and so does a stream passed in, which the reader keeps
 * using after the load. Before a load, lookups give null; failed loads throw a distinct exception
 * for each cause.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <string>

#include "engine/objects/PDArray.h"
#include "engine/objects/PDBaseExceptions.h"
#include "engine/objects/PDDictionary.h"
#include "engine/objects/PDReader.h"
#include "engine/objects/PDString.h"
#include "engine/objects/PDXRef.h"
#include "platform/rtl/Classes.h"
#include "tests/engine/objects/XRefTestPdf.h"
#include "tests/support/TestSupport.h"

using namespace pdcore;
using namespace xreftest;

namespace {

// The stream is not rewound after the write, so the loads below must not depend on the caller's
// position.
std::unique_ptr<rtl::TMemoryStream> MemoryOf(const std::string& AData) {
  auto memory = std::make_unique<rtl::TMemoryStream>();
  memory->Write(AData.data(), static_cast<int64_t>(AData.size()));
  return memory;
}

TEST(PDReader, NothingLoaded) {
  TkxPDReader reader(nullptr);
  EXPECT_EQ(reader.GetXRef(), nullptr);
  EXPECT_EQ(reader.GetFileStream(), nullptr);
  EXPECT_EQ(reader.Fetch(1), nullptr);
  EXPECT_EQ(reader.GetTrailer(), nullptr);
  EXPECT_THROW(reader.LoadFromStream(nullptr), PDBaseExceptions::ExInvalidStream);
}

TEST(PDReader, LoadErrors) {
  std::unique_ptr<rtl::TMemoryStream> empty = MemoryOf("");
  TkxPDReader reader(nullptr);
  testsupport::TempDir dir;
  EXPECT_THROW(reader.LoadFromFile((dir / "missing.pdf").string()), PDBaseExceptions::ExFileNotFound);
  // A folder is no file.
  EXPECT_THROW(reader.LoadFromFile(dir.Path().string()), PDBaseExceptions::ExFileNotFound);
  // A file that cannot be opened (the superuser opens every file).
  if (geteuid() != 0) {
    testsupport::WriteFile(dir / "locked.pdf", ClassicPdf());
    ASSERT_EQ(chmod((dir / "locked.pdf").c_str(), 0), 0);
    EXPECT_THROW(reader.LoadFromFile((dir / "locked.pdf").string()), PDBaseExceptions::ExFileOpenError);
  }
  EXPECT_THROW(reader.LoadFromStream(empty.get()), PDBaseExceptions::ExInvalidPDFFile);
}

TEST(PDReader, FetchBeyondTheTableIsNull) {
  // Declared before the reader and therefore destroyed after it: the reader keeps this very
  // pointer, as the GetFileStream check shows.
  std::unique_ptr<rtl::TMemoryStream> memory = MemoryOf(ClassicPdf());
  TkxPDReader reader(nullptr);
  reader.LoadFromStream(memory.get());
  EXPECT_EQ(reader.GetFileStream(), memory.get());
  EXPECT_EQ(reader.Fetch(reader.GetXRef()->GetSize()), nullptr);
  // The largest 32-bit number, for which a bounds check that adds 1 would wrap round to 0 and let
  // it through.
  EXPECT_EQ(reader.Fetch(0xFFFFFFFFu), nullptr);
  std::unique_ptr<TkxPDBaseObject> catalog = reader.Fetch(1);
  ASSERT_TRUE(catalog);
  EXPECT_TRUE(catalog->IsDict("Catalog"));
  EXPECT_FALSE(catalog->GetIsWritten());
}

TEST(PDReader, TrailerCopiesAreIndependent) {
  std::unique_ptr<rtl::TMemoryStream> memory = MemoryOf(Replace(ClassicPdf(), "/Size 6", "/Size 6 /ID [<01> <02>]"));
  TkxPDReader reader(nullptr);
  reader.LoadFromStream(memory.get());
  std::unique_ptr<TkxPDBaseObject> first = reader.GetTrailer();
  std::unique_ptr<TkxPDBaseObject> second = reader.GetTrailer();
  ASSERT_TRUE(AsDict(first.get()) && AsDict(second.get()));
  EXPECT_NE(first.get(), second.get());
  auto& one = static_cast<TkxPDDictionary&>(*first);
  one.SetKeyValue("Size", std::make_unique<TkxPDInteger>(99));
  // The /ID array is the one a save changes in place.
  auto* id = static_cast<TkxPDArray*>(one.LookupRefObj("ID"));
  ASSERT_TRUE(id && id->IsArray());
  id->SetValue(std::make_unique<TkxPDString>("ff", true), 0);
  const TkxPDBaseObject* others[] = {second.get(), reader.GetXRef()->GetTrailorDict()};
  for (const TkxPDBaseObject* other : others) {
    const TkxPDDictionary* dict = AsDict(other);
    EXPECT_EQ(static_cast<TkxPDInteger*>(dict->LookupRefObj("Size"))->GetValue(), 6);
    auto* otherId = static_cast<TkxPDArray*>(dict->LookupRefObj("ID"));
    // For a hexadecimal string GetString gives the digits as text, so the untouched value is "01"
    // and not a byte of value 1.
    EXPECT_EQ(static_cast<TkxPDString*>(otherId->GetRefObj(0))->GetString(), "01");
  }
}

TEST(PDReader, CallersStreamOutlivesTheReader) {
  std::unique_ptr<rtl::TMemoryStream> memory = MemoryOf(ClassicPdf());
  {
    TkxPDReader reader(nullptr);
    reader.LoadFromStream(memory.get());
    ASSERT_TRUE(reader.Fetch(4));
  }
  EXPECT_EQ(memory->GetSize(), static_cast<int64_t>(ClassicPdf().size()));
  memory->Seek(0, rtl::soBeginning);
  char head[5] = {};
  // Four bytes go into a zeroed array of five, so the text is terminated for the comparison below.
  EXPECT_EQ(memory->Read(head, 4), 4);
  EXPECT_EQ(std::string(head), "%PDF");
}

// The engine opens its source read-only and locks nothing: a file without write
// permission loads, and another writer may open the file meanwhile.
TEST(PDReader, OpensFilesReadOnlyWithoutLocking) {
  testsupport::TempDir dir;
  const std::filesystem::path path = dir / "doc.pdf";
  testsupport::WriteFile(path, ClassicPdf());
  ASSERT_EQ(chmod(path.c_str(), 0444), 0);
  TkxPDReader reader(nullptr);
  reader.LoadFromFile(path.string());
  std::unique_ptr<TkxPDBaseObject> page = reader.Fetch(3);
  ASSERT_TRUE(page);
  EXPECT_TRUE(page->IsDict("Page"));
  ASSERT_EQ(chmod(path.c_str(), 0644), 0);
  // The reader is still loaded at this point, so a lock held by it would make this open fail.
  rtl::TFileStream other(path.string(), rtl::fmOpenReadWrite);
  EXPECT_GT(other.GetSize(), 0);
}

TEST(PDReader, ReloadReplacesTheTable) {
  std::unique_ptr<rtl::TMemoryStream> first = MemoryOf(ClassicPdf());
  std::unique_ptr<rtl::TMemoryStream> second = MemoryOf(PrevChainPdf());
  TkxPDReader reader(nullptr);
  reader.LoadFromStream(first.get());
  // The first file has /Size 6, so its numbers end at 5. Object 6 exists only in the second file,
  // and finding it after the reload shows that the old table is gone.
  EXPECT_EQ(reader.Fetch(6), nullptr);
  reader.LoadFromStream(second.get());
  EXPECT_TRUE(reader.Fetch(6));
}

}  // namespace
