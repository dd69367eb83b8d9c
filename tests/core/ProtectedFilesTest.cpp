// Which files no output may be written over, as the window and tavrox-cli both ask it: every
// file of every live session, by any name, and none of a session whose lock is no longer held.

#include "FileNames.h"
#include "TestFiles.h"
#include "safety/ProtectedFiles.h"
#include "safety/SessionLock.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A session's four files on disk, and its lock held by this process as a window or a command
// holds it.
struct TTestSession {
  TTestSession(const TTempFolder& Folder, const std::string& Name, TSessionProgram Program)
  {
    Record.Program = Program;
    Record.ROMPath = Folder / (Name + ".nes");
    Record.BackupPath = Folder / (Name + ".bak");
    Record.JournalPath = Folder / (Name + ".bak.tavrox");
    for (const std::string* Path : {&Record.ROMPath, &Record.BackupPath, &Record.JournalPath})
      WriteBytes(*Path, {1, 2, 3});
    Lock = TSessionLock(Record);
  }

  std::string PathOf(TSessionFileKind Kind) const
  {
    const std::string* const Paths[] = {&Record.ROMPath, &Record.BackupPath, &Record.JournalPath,
                                        &Lock.Record().LockPath};
    return *Paths[static_cast<std::size_t>(Kind)];
  }

  TSessionRecord Record;
  TSessionLock Lock;
};

const char* KindName(TSessionFileKind Kind)
{
  static const char* const Names[] = {"ROM", "backup", "journal", "lock"};
  return Names[static_cast<std::size_t>(Kind)];
}

} // namespace

TEST(ProtectedFiles, EveryFileOfEveryLiveSessionByAnyNameForEveryWriter)
{
  TTempFolder Folder;
  const TTestSession Window(Folder, "window", TSessionProgram::Window);
  const TTestSession Command(Folder, "command", TSessionProgram::Command);
  const std::string CommandName = "tavrox-cli (process " + std::to_string(::getpid()) + ")";

  struct TWriter {
    const char* Name;
    std::string OwnLock; // the session the writer is, if any
  };
  const TWriter Writers[] = {{"the window of the first session", Window.Lock.Record().LockPath},
                             {"tavrox-cli beside it", {}}};
  const TSessionFileKind Kinds[] = {TSessionFileKind::ROM, TSessionFileKind::Backup, TSessionFileKind::Journal,
                                    TSessionFileKind::Lock};
  const std::string Prefixes[] = {"", "the backup of ", "the crash journal of ", "the lock file of "};
  for (const TWriter& Writer : Writers) {
    const TProtectedFiles Protected(Writer.OwnLock);
    for (const TSessionFileKind Kind : Kinds) {
      const std::string Case = std::string(Writer.Name) + ", " + KindName(Kind);
      const std::string Prefix = Prefixes[static_cast<std::size_t>(Kind)];
      const std::string WindowRole = Writer.OwnLock.empty()
                                         ? Prefix + "\"" + Window.Record.ROMPath + "\", open in another Tavrox window"
                                         : OwnSessionFileRole(Kind);
      const std::string CommandRole = Prefix + "\"" + Command.Record.ROMPath + "\", being changed by " + CommandName;
      EXPECT_EQ(Protected.RoleOf(Window.PathOf(Kind)), WindowRole) << Case;
      EXPECT_EQ(Protected.RoleOf(Command.PathOf(Kind)), CommandRole) << Case;

      // The same files by other names: a symbolic link, a hard link, a path with "..".
      const std::string Link = Folder / (std::string("link-") + KindName(Kind));
      const std::string Hard = Folder / (std::string("hard-") + KindName(Kind));
      fs::remove(Link), fs::remove(Hard);
      fs::create_symlink(Window.PathOf(Kind), Link);
      fs::create_hard_link(Window.PathOf(Kind), Hard);
      const fs::path Path = Window.PathOf(Kind);
      const std::string Dotted = (Path.parent_path() / ".." / Path.parent_path().filename() / Path.filename()).string();
      for (const std::string& Name : {Link, Hard, Dotted})
        EXPECT_EQ(Protected.RoleOf(Name), WindowRole) << Case << ": " << Name;
    }
    EXPECT_EQ(Protected.RoleOf(Folder / "other.nes"), std::nullopt) << Writer.Name;
  }
}

TEST(ProtectedFiles, AJournalNotYetWrittenAndAnAddedInputAreProtectedToo)
{
  TTempFolder Folder;
  TTestSession Window(Folder, "game", TSessionProgram::Window);
  fs::remove(Window.Record.JournalPath);
  const std::string Dangling = Folder / "dangling";
  fs::create_symlink(Window.Record.JournalPath, Dangling);
  TProtectedFiles Protected(Window.Lock.Record().LockPath);
  Protected.Add(Folder / "game.cdl", "the log itself");
  EXPECT_EQ(Protected.RoleOf(Window.Record.JournalPath), "the ROM's crash journal");
  EXPECT_EQ(Protected.RoleOf(Dangling), "the ROM's crash journal") << "a link to where it will be";
  EXPECT_EQ(Protected.RoleOf(Folder / "game.cdl"), "the log itself");
}

TEST(ProtectedFiles, ASessionWhoseLockIsNoLongerHeldProtectsNothing)
{
  TTempFolder Folder;
  std::string LockPath;
  {
    TTestSession Ended(Folder, "ended", TSessionProgram::Window);
    LockPath = Ended.Lock.Record().LockPath;
    // As a crash leaves it: the lock file stays, its lock goes with its holder.
    const int Copy = ::open((LockPath + ".copy").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const std::string Text = SessionRecordText(Ended.Lock.Record());
    ASSERT_EQ(::write(Copy, Text.data(), Text.size()), static_cast<ssize_t>(Text.size()));
    ::close(Copy);
  }
  fs::rename(LockPath + ".copy", LockPath);
  EXPECT_EQ(TProtectedFiles().RoleOf(Folder / "ended.bak"), std::nullopt);
  // And its lock file blocks no one.
  TSessionRecord Again;
  Again.ROMPath = Folder / "ended.nes";
  Again.BackupPath = Folder / "ended.bak";
  EXPECT_NO_THROW(TSessionLock{Again});
}

// A ROM removed while open is still known by the file it was, so the system must not give that
// file's number to a new file while the session lasts: the new file would pass for the ROM.
TEST(ProtectedFiles, NoNewFileIsTakenForTheROMThatWasRemovedWhileOpen)
{
  TTempFolder Folder;
  const TTestSession Window(Folder, "game", TSessionProgram::Window);
  fs::remove(Window.Record.ROMPath);
  for (int Made = 0; Made < 32; ++Made) {
    const std::string New = Folder / ("new-" + std::to_string(Made) + ".nes");
    WriteBytes(New, {4, 5, 6});
    ASSERT_EQ(TProtectedFiles().RoleOf(New), std::nullopt) << New;
  }
}
