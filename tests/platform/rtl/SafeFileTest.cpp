/*
 * Checks that a file is replaced only on commit, alone or in a group. A stream collects its bytes
 * in a temporary file in the target's folder, and Commit puts that file in the target's place; a
 * stream destroyed before that leaves the target as it was. Tests count folder entries to detect
 * leftover temporary files. The parameterised test plants something at the target's name, replaces
 * it as a chosen user, and then checks owner, mode and contents. Groups take over files from their
 * streams and commit them later.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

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
    // The second entry is the temporary file, which must be gone again after the commit.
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
  // Seeking by 0 from the current position only reports it, here the end of what was written.
  EXPECT_EQ(file.Seek(0, rtl::soCurrent), static_cast<int64_t>(big.size() + 4));
  file.Seek(-4, rtl::soEnd);
  char back[4];
  ASSERT_EQ(file.Read(back, 4), 4);
  EXPECT_EQ(std::string(back, 4), "tail");
  // Overwrites bytes 1 and 2 without changing the length, so only the "!" adds to the size: the
  // big block plus 4 plus 1.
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

// What stands at the target's name before the replacement, and who replaces it.
enum class TAtName { Nothing, OwnFile, OtherUsersFile, LinkToOwnFile };
// Self is the account running the test. The other two need root, either to switch to another user
// or to replace that user's file.
enum class TActor { Self, Victim, RootOverAttacker };

struct TModeCase {
  const char* Name;
  TAtName AtName;
  mode_t OldMode;      // of the file at the name (or the link's target)
  mode_t FolderMode;   // of the shared folder both users write into
  TActor Actor;
  mode_t ExpectedMode;  // under the umask 022
};

class SafeFileModeTest : public ::testing::TestWithParam<TModeCase> {};

TEST_P(SafeFileModeTest, TheNewFileTakesOnlyModesThatAreTheCallers) {
  const TModeCase& c = GetParam();
  // Only cases that involve a second account need root; the rest run under any account.
  const bool otherUsers = c.Actor != TActor::Self || c.AtName == TAtName::OtherUsersFile;
  if (otherUsers && !testsupport::CanActAsOtherUsers()) GTEST_SKIP() << "needs root to act as other users";
  testsupport::TempDir dir;
  const fs::path shared = dir / "shared";
  // The mode is set separately afterwards because the umask trims the one given at creation: under
  // 022, 0777 would become 0755.
  fs::create_directory(shared);
  ::chmod(shared.c_str(), c.FolderMode);
  const fs::path target = shared / "out.bin", linked = dir / "linked.bin";
  // The account that performs the replacement, and so the expected owner of the new file whoever
  // owned the old one.
  const unsigned self = c.Actor == TActor::Self ? ::geteuid() : c.Actor == TActor::Victim ? testsupport::kVictimUser : 0;
  // The owner is changed before the mode, since changing the owner can clear set-id bits that a
  // case wants in place.
  auto plant = [&](const fs::path& APath, unsigned AOwner) {
    WriteFile(APath, "old contents");
    if (AOwner != ::geteuid()) {
      ASSERT_EQ(::chown(APath.c_str(), AOwner, AOwner), 0);
    }
    ::chmod(APath.c_str(), c.OldMode);
  };
  switch (c.AtName) {
    case TAtName::Nothing: break;
    case TAtName::OwnFile: plant(target, self); break;
    case TAtName::OtherUsersFile: plant(target, testsupport::kAttackerUser); break;
    case TAtName::LinkToOwnFile:
      plant(linked, self);
      fs::create_symlink(linked, target);
      if (self != ::geteuid()) {
        // Changes the owner of the link itself; chown would follow it to the linked file.
        ASSERT_EQ(::lchown(target.c_str(), self, self), 0);
      }
      break;
  }
  auto replace = [&] {
    rtl::TSafeFileStream file(target.string());
    file.Write("new", 3);
    file.Commit();
    return 0;
  };
  if (c.Actor == TActor::Victim) {
    ASSERT_EQ(testsupport::RunAsUser(testsupport::kVictimUser, 022, replace), 0);
  } else {
    // The umask belongs to the whole process, so it is fixed for the expected modes and then put
    // back for later tests.
    const mode_t mask = ::umask(022);
    replace();
    ::umask(mask);
  }
  struct stat st {};
  // Does not follow links, so a link still standing at the name would fail the regular-file check.
  ASSERT_EQ(::lstat(target.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode)) << c.Name;
  EXPECT_EQ(st.st_uid, self) << c.Name;
  // The mask includes the set-id and sticky bits; with 0777, a kept 06755 would pass as 0755.
  EXPECT_EQ(st.st_mode & 07777, c.ExpectedMode) << c.Name;
  EXPECT_EQ(ReadFile(target), "new") << c.Name;
  if (c.AtName == TAtName::LinkToOwnFile) {
    // The link was replaced, not followed.
    EXPECT_EQ(ReadFile(linked), "old contents");
    ASSERT_EQ(::stat(linked.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 07777, c.OldMode);
  }
}

// Where the old mode does not count, the result is 0666 less the umask 022, which is 0644. One's
// own file passes on its permission bits only: 06755 gives 0755.
INSTANTIATE_TEST_SUITE_P(
    Cases, SafeFileModeTest,
    ::testing::Values(
        TModeCase{"a new file", TAtName::Nothing, 0, 0755, TActor::Self, 0644},
        TModeCase{"one's own 0600 file stays private", TAtName::OwnFile, 0600, 0755, TActor::Self, 0600},
        TModeCase{"one's own set-id file loses the set-id bits", TAtName::OwnFile, 06755, 0755, TActor::Self, 0755},
        TModeCase{"a link gives no mode", TAtName::LinkToOwnFile, 0666, 0755, TActor::Self, 0644},
        TModeCase{"another user's 0666 file", TAtName::OtherUsersFile, 0666, 0777, TActor::Victim, 0644},
        TModeCase{"another user's 0777 file", TAtName::OtherUsersFile, 0777, 0777, TActor::Victim, 0644},
        TModeCase{"another user's set-uid file in a sticky folder, replaced by root", TAtName::OtherUsersFile,
                  04777, 01777, TActor::RootOverAttacker, 0644},
        TModeCase{"the victim's own file in a shared folder", TAtName::OwnFile, 0640, 0777, TActor::Victim, 0640}),
    testsupport::TNamedCase());

TEST(SafeFile, AFolderThatCannotTakeFilesRaisesCreateError) {
  testsupport::TempDir dir;
  EXPECT_THROW(rtl::TSafeFileStream((dir / "missing" / "out.bin").string()), rtl::EFCreateError);
  // The folder exists here, but /proc takes no new files, even from root.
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
      // The stream ends with each pass of the loop, before the group commits, so the group has to
      // keep the written file alive by itself.
      rtl::TSafeFileStream file(target.string());
      file.Write(text, static_cast<int64_t>(std::char_traits<char>::length(text)));
      group.Add(file);
    }
    // Both entries for b count. They are committed in the order added, which leaves "second b" in
    // place.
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
  // Three files past the bound: the full group is committed on the way, which leaves 3 waiting and
  // f0 already in place before the final commit.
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
