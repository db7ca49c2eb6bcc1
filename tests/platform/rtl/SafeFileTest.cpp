#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <utility>

#include "platform/rtl/Exception.h"
#include "platform/rtl/SafeFile.h"
#include "tests/support/TestSupport.h"

namespace fs = std::filesystem;
using testsupport::ReadFile;
using testsupport::WriteFile;

namespace {

size_t EntryCount(const fs::path& AFolder) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(AFolder), fs::directory_iterator()));
}

TEST(SafeFile, CommitReplacesTheTargetKeepingItsPermissions) {
  testsupport::TempDir dir;
  const fs::path target = dir / "out.bin";
  WriteFile(target, "old contents");
  ::chmod(target.c_str(), 0640);
  {
    rtl::TSafeFileStream file(target.string());
    file.Write("new ", 4);
    EXPECT_EQ(ReadFile(target), "old contents");  // untouched until the commit
    EXPECT_EQ(EntryCount(dir.Path()), 2u);
    file.Write("bytes", 5);
    file.Commit();
  }
  EXPECT_EQ(ReadFile(target), "new bytes");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0640u);
  EXPECT_EQ(EntryCount(dir.Path()), 1u);
}

TEST(SafeFile, WithoutCommitNothingChanges) {
  testsupport::TempDir dir;
  const fs::path target = dir / "out.bin";
  WriteFile(target, "keep me");
  {
    rtl::TSafeFileStream file(target.string());
    file.Write("half written", 12);
  }
  EXPECT_EQ(ReadFile(target), "keep me");
  EXPECT_EQ(EntryCount(dir.Path()), 1u);
  {
    rtl::TSafeFileStream file((dir / "new.bin").string());
    file.Write("x", 1);
  }
  EXPECT_FALSE(fs::exists(dir / "new.bin"));
}

TEST(SafeFile, WrittenBytesReadBackAndOverwrite) {
  testsupport::TempDir dir;
  rtl::TSafeFileStream file((dir / "out.bin").string());
  std::string big(3 << 20, 'a');  // more than one write buffer
  file.Write(big.data(), static_cast<int64_t>(big.size()));
  file.Write("tail", 4);
  EXPECT_EQ(file.GetSize(), static_cast<int64_t>(big.size() + 4));
  EXPECT_EQ(file.Seek(0, rtl::soCurrent), static_cast<int64_t>(big.size() + 4));
  file.Seek(-4, rtl::soEnd);
  char back[4];
  ASSERT_EQ(file.Read(back, 4), 4);
  EXPECT_EQ(std::string(back, 4), "tail");
  file.Seek(1, rtl::soBeginning);
  file.Write("BC", 2);
  file.Seek(0, rtl::soEnd);
  file.Write("!", 1);
  file.Commit();
  const std::string saved = ReadFile(dir / "out.bin");
  EXPECT_EQ(saved.size(), big.size() + 5);
  EXPECT_EQ(saved.substr(0, 4), "aBCa");
  EXPECT_EQ(saved.substr(saved.size() - 5), "tail!");
}

TEST(SafeFile, AFolderThatCannotTakeFilesRaisesCreateError) {
  testsupport::TempDir dir;
  EXPECT_THROW(rtl::TSafeFileStream((dir / "missing" / "out.bin").string()), rtl::EFCreateError);
  EXPECT_THROW(rtl::TSafeFileStream("/proc/out.bin"), rtl::EFCreateError);
}

// Files replaced together: none changes before the group commits, each then holds its
// whole new content, a target added twice the later one, and a group that ends without
// committing leaves every target and no temporary file behind.
TEST(SafeFileGroup, CommitsAllTogetherAndDiscardsOtherwise) {
  testsupport::TempDir dir;
  const fs::path a = dir / "a.bin", b = dir / "b.bin";
  WriteFile(a, "old a");
  {
    rtl::TSafeFileGroup group;
    for (const auto& [target, text] : {std::pair{a, "new a"}, std::pair{b, "first b"}, std::pair{b, "second b"}}) {
      rtl::TSafeFileStream file(target.string());
      file.Write(text, static_cast<int64_t>(std::char_traits<char>::length(text)));
      group.Add(file);
    }
    EXPECT_EQ(group.GetCount(), 3u);
    EXPECT_EQ(ReadFile(a), "old a");
    EXPECT_FALSE(fs::exists(b));
    group.Commit();
    EXPECT_EQ(group.GetCount(), 0u);
  }
  EXPECT_EQ(ReadFile(a), "new a");
  EXPECT_EQ(ReadFile(b), "second b");
  EXPECT_EQ(EntryCount(dir.Path()), 2u);
  {
    rtl::TSafeFileGroup group;
    rtl::TSafeFileStream file(a.string());
    file.Write("lost", 4);
    group.Add(file);
  }
  EXPECT_EQ(ReadFile(a), "new a");
  EXPECT_EQ(EntryCount(dir.Path()), 2u);
}

// Past the group's bound of open files, the files added so far are committed first.
TEST(SafeFileGroup, ManyFilesKeepABoundedNumberOpen) {
  testsupport::TempDir dir;
  rtl::TSafeFileGroup group;
  const size_t count = rtl::TSafeFileGroup::kxMaxGroupFiles + 3;
  for (size_t i = 0; i < count; ++i) {
    rtl::TSafeFileStream file((dir / ("f" + std::to_string(i))).string());
    file.Write("x", 1);
    group.Add(file);
  }
  EXPECT_EQ(group.GetCount(), 3u);
  EXPECT_TRUE(fs::exists(dir / "f0"));
  group.Commit();
  EXPECT_EQ(EntryCount(dir.Path()), count);
}

}  // namespace
