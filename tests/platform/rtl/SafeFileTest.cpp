#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>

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

}  // namespace
