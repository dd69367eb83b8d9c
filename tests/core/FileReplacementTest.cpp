// Saving keeps a file what it is: its hard links, owner and group, attributes and ACL.

#include "FileReplacement.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// The id used as user and group "nobody": the named user of the ACL and the other owner in the
// chown and setuid tests.
constexpr uid_t Nobody = 65534;

struct stat StatOf(const std::string& Path)
{
  // Zero-initialised, so a failed stat, whose result is ignored, yields all-zero fields.
  struct stat Info {};
  ::stat(Path.c_str(), &Info);
  return Info;
}

TBytes AttributeOf(const std::string& Path, const char* Name)
{
  // A value longer than 256 bytes makes getxattr fail; that failure, like a missing attribute,
  // gives an empty value.
  TBytes Value(256);
  const ssize_t Size = ::getxattr(Path.c_str(), Name, Value.data(), Value.size());
  Value.resize(Size < 0 ? 0 : static_cast<std::size_t>(Size));
  return Value;
}

// An access ACL in the kernel's form: the owner, user "nobody" and the mask may read and
// write, the group and others may read.
TBytes AccessACL()
{
  // A little-endian 32-bit version 2, then five 8-byte entries of 16-bit tag, 16-bit permissions
  // and 32-bit id: 44 bytes in all.
  TBytes ACL{2, 0, 0, 0};
  const auto Entry = [&ACL](unsigned Tag, unsigned Permissions, std::uint32_t Id) {
    for (const unsigned Byte : {Tag & 0xFFu, Tag >> 8u, Permissions & 0xFFu, Permissions >> 8u})
      ACL.push_back(static_cast<std::uint8_t>(Byte));
    for (int Shift = 0; Shift < 32; Shift += 8)
      ACL.push_back(static_cast<std::uint8_t>(Id >> Shift));
  };
  // 0xFFFFFFFF stands for no id, carried by every entry but the named user's.
  Entry(0x01, 6, 0xFFFFFFFF); // the owner
  Entry(0x02, 6, Nobody);
  Entry(0x04, 4, 0xFFFFFFFF); // the group
  Entry(0x10, 6, 0xFFFFFFFF); // the mask
  Entry(0x20, 4, 0xFFFFFFFF); // others
  return ACL;
}

void Save(const std::string& Path, const TBytes& Bytes)
{
  ReplaceFileContent(Path, Bytes);
}

} // namespace

TEST(FileReplacement, AHardLinkedFileIsWrittenInPlaceSoEveryLinkSeesTheNewBytes)
{
  const TTempFolder Folder;
  const std::string ROM = Folder / "game.nes", Link = Folder / "copy.nes";
  WriteBytes(ROM, TBytes(64, 1));
  fs::create_hard_link(ROM, Link);
  // The inode is taken before the save: the same inode and a link count still of 2 afterwards show
  // the file was written in place, not replaced.
  const ino_t Inode = StatOf(ROM).st_ino;
  Save(ROM, TBytes(64, 2));
  EXPECT_EQ(ReadBytes(Link), TBytes(64, 2));
  EXPECT_EQ(StatOf(ROM).st_ino, Inode);
  EXPECT_EQ(StatOf(ROM).st_nlink, 2u);
  Save(ROM, TBytes(200, 3)); // growing and shrinking in place
  EXPECT_EQ(ReadBytes(Link), TBytes(200, 3));
  Save(ROM, TBytes(10, 4));
  EXPECT_EQ(ReadBytes(Link), TBytes(10, 4));
  // Only the two links remain, so the saves left no other file in the folder.
  EXPECT_EQ(FileNamesIn(Folder.Path()), (std::vector<std::string>{"copy.nes", "game.nes"}));
}

TEST(FileReplacement, AttributesAndTheACLAreKept)
{
  const TTempFolder Folder;
  const std::string ROM = Folder / "game.nes";
  WriteBytes(ROM, TBytes(64, 1));
  const TBytes Note{'m', 'i', 'n', 'e'}, ACL = AccessACL();
  if (::setxattr(ROM.c_str(), "user.note", Note.data(), Note.size(), 0) != 0 ||
      ::setxattr(ROM.c_str(), "system.posix_acl_access", ACL.data(), ACL.size(), 0) != 0)
    GTEST_SKIP() << "this file system keeps no attributes or ACLs";
  // The mode is read after the ACL is set, since setting an access ACL also changes the mode's
  // group bits.
  const mode_t Mode = StatOf(ROM).st_mode;
  Save(ROM, TBytes(64, 2));
  EXPECT_EQ(ReadBytes(ROM), TBytes(64, 2));
  EXPECT_EQ(AttributeOf(ROM, "user.note"), Note);
  EXPECT_EQ(AttributeOf(ROM, "system.posix_acl_access"), ACL);
  EXPECT_EQ(StatOf(ROM).st_mode, Mode);
}

TEST(FileReplacement, OwnerAndGroupAreKept)
{
  if (::geteuid() != 0)
    GTEST_SKIP() << "only root can give a file to another user for this test";
  const TTempFolder Folder;
  const std::string ROM = Folder / "game.nes";
  WriteBytes(ROM, TBytes(64, 1));
  ASSERT_EQ(::chown(ROM.c_str(), Nobody, Nobody), 0);
  // 04750 is set-user-ID plus rwxr-x---, set after chown so the owner change cannot clear it
  // beforehand.
  ASSERT_EQ(::chmod(ROM.c_str(), 04750), 0);
  Save(ROM, TBytes(64, 2));
  EXPECT_EQ(StatOf(ROM).st_uid, Nobody);
  EXPECT_EQ(StatOf(ROM).st_gid, Nobody);
  EXPECT_EQ(StatOf(ROM).st_mode & 07777, 04750u) << "the set-user-ID bit survives the change of owner";
}

// A user who may write another user's file cannot give a new file that owner: the bytes go
// into the file itself.
TEST(FileReplacement, AnotherUsersWritableFileIsWrittenInPlace)
{
  if (::geteuid() != 0)
    GTEST_SKIP() << "needs root to make a file of another user";
  const TTempFolder Folder;
  // The folder is opened to all so that user nobody can reach the file and could make a file
  // beside it.
  fs::permissions(Folder.Path(), fs::perms::all);
  const std::string ROM = Folder / "game.nes";
  WriteBytes(ROM, TBytes(64, 1));
  // rw-rw-rw-, so user nobody may write the file's bytes while root stays its owner.
  fs::permissions(ROM, fs::perms::all & ~fs::perms::owner_exec & ~fs::perms::group_exec & ~fs::perms::others_exec);
  const ino_t Inode = StatOf(ROM).st_ino;

  const pid_t Child = ::fork();
  if (Child == 0) {
    bool Saved = false;
    // The group goes first: once the user id is dropped the process may no longer change its
    // group.
    if (::setgid(Nobody) == 0 && ::setuid(Nobody) == 0) {
      try {
        Save(ROM, TBytes(64, 2));
        Saved = true;
      } catch (...) {
      }
    }
    ::_exit(Saved ? 0 : 1);
  }
  // The child exits 0 only if both ids were dropped and the save threw nothing.
  int Status = 0;
  ::waitpid(Child, &Status, 0);
  EXPECT_TRUE(WIFEXITED(Status) && WEXITSTATUS(Status) == 0);
  EXPECT_EQ(ReadBytes(ROM), TBytes(64, 2));
  // Still root's, on the same inode, with no second file: the child wrote into the file itself
  // rather than a replacement it would have owned.
  EXPECT_EQ(StatOf(ROM).st_uid, 0u);
  EXPECT_EQ(StatOf(ROM).st_ino, Inode);
  EXPECT_EQ(FileNamesIn(Folder.Path()), std::vector<std::string>{"game.nes"});
}

TEST(FileReplacement, TheLongestNameTheFileSystemTakesCanBeSaved)
{
  const TTempFolder Folder;
  // 251 characters plus ".nes" make 255 bytes, the name limit of common Linux file systems; the
  // save must still work and leave one file.
  const std::string ROM = Folder / (std::string(251, 'n') + ".nes");
  WriteBytes(ROM, TBytes(64, 1));
  Save(ROM, TBytes(64, 2));
  EXPECT_EQ(ReadBytes(ROM), TBytes(64, 2));
  EXPECT_EQ(FileNamesIn(Folder.Path()).size(), 1u);
}
