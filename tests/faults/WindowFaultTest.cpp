// Faults injected under the real window: files and folders the system refuses to write, a
// write that fails part-way, files that cannot be read, a backup folder that cannot be
// written. Each time, nothing is lost. Runs as an ordinary user (see run-unprivileged.sh).

#include "WindowFixture.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <filesystem>
#include <functional>

namespace fs = std::filesystem;

// Fixture for the fault tests: it points the per-user data folder at a fresh temporary home and
// writes a known ROM before each test, so every check can compare the file against Original.
class WindowFaults : public WindowTest {
protected:
  void SetUp() override
  {
    // The per-user data folder, where backups go when the program's folder is not writable.
    qputenv("HOME", Home.Path().c_str());
    // With XDG_DATA_HOME unset, the XDG rules fall back to HOME/.local/share, which is the path
    // BackupFolder builds.
    qunsetenv("XDG_DATA_HOME");
    // HOME must be set before the base SetUp, so that anything the window reads during setup
    // already sees the test's home.
    WindowTest::SetUp();
    WriteBytes(ROM, Original);
  }

  // Whether the executable's folder is writable decides where backups go; the tests that need the
  // per-user folder skip when it is writable.
  static bool ProgramFolderWritable() { return QFileInfo(QCoreApplication::applicationDirPath()).isWritable(); }

  // Makes the same choice the program makes: the program's folder when it is writable, else
  // Home/.local/share/tavrox.
  std::string BackupFolder() const
  {
    return ProgramFolderWritable() ? QCoreApplication::applicationDirPath().toStdString()
                                   : Home / ".local/share/tavrox";
  }

  std::string Quoted(const std::string& Path) const { return "\"" + Path + "\""; }

  void ExpectFolderHolds(const std::vector<std::string>& Names) const
  {
    // A test may have taken write permission off the folder; all owner permissions are added back
    // before it is listed.
    fs::permissions(Folder.Path(), fs::perms::owner_all, fs::perm_options::add);
    EXPECT_EQ(FileNamesIn(Folder.Path()), Names) << "a temporary file was left behind";
  }

  TTempFolder Home;
  // 0x100 bytes that every check of the ROM file compares against.
  const TBytes Original = TestROM(0x100);
  std::string ROM = Folder / "game.nes";
};

namespace {

// One way a write can fail. Break spoils the target and Repair undoes it; a null Break means the
// fault comes from a file size limit instead (see UnderFault).
struct TWriteFault {
  const char* Name;
  std::function<void(const std::string& Target)> Break;
  std::function<void(const std::string& Target)> Repair;
  const char* Error; // %s stands for the quoted target path
};

void MakeFolderReadOnly(const std::string& Target)
{
  // Only the parent folder loses write permission, so no new file can be made there while existing
  // files stay writable.
  fs::permissions(fs::path(Target).parent_path(), fs::perms::owner_write, fs::perm_options::remove);
}

void MakeFolderWritable(const std::string& Target)
{
  fs::permissions(fs::path(Target).parent_path(), fs::perms::owner_write, fs::perm_options::add);
}

void MakeFileReadOnly(const std::string& Target)
{
  fs::permissions(Target, fs::perms::owner_write, fs::perm_options::remove);
}

void MakeFileWritable(const std::string& Target)
{
  fs::permissions(Target, fs::perms::owner_write, fs::perm_options::add);
}

void PutFolderInItsPlace(const std::string& Target)
{
  // The real file is moved aside to Target.away and an empty directory takes its path; PutFileBack
  // removes that directory and moves the file back.
  fs::rename(Target, Target + ".away");
  fs::create_directory(Target);
}

void PutFileBack(const std::string& Target)
{
  fs::remove(Target);
  fs::rename(Target + ".away", Target);
}

// Each test loop runs all three faults in turn, against the same target.
const TWriteFault WriteFaults[] = {
    {"read-only file", MakeFileReadOnly, MakeFileWritable,
     "Cannot create file %s. Permission denied: the file exists, and may not be written over."},
    {"folder in its place", PutFolderInItsPlace, PutFileBack, "%s is not a regular file."},
    // The full disk comes from a file size limit, set only while the file is written.
    {"full disk", nullptr, nullptr, "Cannot write file %s. File too large."},
};

QString ErrorFor(const TWriteFault& Fault, const std::string& Path)
{
  // For example, with the target game.nes, the folder row gives "game.nes" is not a regular file,
  // with the name in double quotes.
  return QString(Fault.Error).replace("%s", QString::fromStdString("\"" + Path + "\""));
}

// Runs Action under the fault: a size limit for the full disk, else with the target broken.
void UnderFault(const TWriteFault& Fault, const std::string& Target, const std::function<void()>& Action)
{
  if (!Fault.Break) {
    // The limit object lives only in this block, so the limit covers the Action alone.
    const TFileSizeLimit Limit(64);
    Action();
    return;
  }
  Fault.Break(Target);
  Action();
  // Repair runs after the Action so that the next fault in the loop starts from an intact target.
  Fault.Repair(Target);
}

} // namespace

TEST_F(WindowFaults, AFailedSaveLeavesTheROMAsItWasAndTheImageKeepsItsChanges)
{
  OpenROM(ROM);
  for (const TWriteFault& Fault : WriteFaults) {
    // Errors are cleared each round, so exactly one error, the one for this fault, is expected.
    Dialogs->Errors.clear();
    Dialogs->Answers = {TConfirmAnswer::Yes}; // a folder in its place changed the file: overwrite it
    UnderFault(Fault, ROM, [&] { Corrupt("10", "1F", 0); });
    // Answers are cleared so that a leftover Yes cannot answer a dialog in a later round.
    Dialogs->Answers.clear();
    EXPECT_EQ(Dialogs->Errors, QStringList{ErrorFor(Fault, ROM)}) << Fault.Name;
    EXPECT_EQ(ReadBytes(ROM), Original) << Fault.Name;
    ExpectFolderHolds({"game.nes"});
  }
  // Offsets 0x10 to 0x1F were zeroed in the image even though every save failed.
  EXPECT_EQ(Dialogs->Messages.last(), "Bytes between 10 to 1F have been replaced with 00.");
  Dialogs->Answers = {TConfirmAnswer::Yes}; // the repairs changed the file's attributes: overwrite it
  Ui().actSaveROM->trigger();
  // With the faults repaired, the save succeeds and writes the zero at 0x10.
  EXPECT_EQ(ReadBytes(ROM)[0x10], 0x00) << "the changes stayed in the image";
}

TEST_F(WindowFaults, AFailedExportLeavesTheOldReportAsItWas)
{
  const std::string Report = Folder / "game.txt";
  WriteBytes(Folder / "game.cdl", TestLog({{0x10, 0x8F}}));
  OpenROM(ROM);
  OpenCDL(Folder / "game.cdl");
  for (const TWriteFault& Fault : WriteFaults) {
    // Each round starts from a report holding "old", so the check below shows that this round's
    // failed export left it untouched.
    WriteBytes(Report, {'o', 'l', 'd'});
    Dialogs->Errors.clear();
    Dialogs->Answers = {TConfirmAnswer::Yes};
    UnderFault(Fault, Report, [&] { Ui().actExportCDLDataToFile->trigger(); });
    EXPECT_EQ(Dialogs->Errors, QStringList{ErrorFor(Fault, Report)}) << Fault.Name;
    EXPECT_EQ(ReadText(Report), "old") << Fault.Name;
    // A failed export must not also report success.
    EXPECT_TRUE(Dialogs->ExportMessages.isEmpty()) << Fault.Name;
    ExpectFolderHolds({"game.cdl", "game.nes", "game.txt"});
  }
}

// No file can be made in a folder the user may not write, but the ROM there, which the user
// may write, is written in place; so is a report that is there already.
TEST_F(WindowFaults, AWritableROMInAReadOnlyFolderIsSavedInPlace)
{
  WriteBytes(Folder / "game.cdl", TestLog({{0x10, 0x8F}}));
  OpenROM(ROM);
  OpenCDL(Folder / "game.cdl");
  // From here on, no new file can be made in the folder, but the ROM itself stays writable.
  MakeFolderReadOnly(ROM);
  Corrupt("10", "1F", 0);
  EXPECT_TRUE(Dialogs->Errors.isEmpty());
  EXPECT_EQ(ReadBytes(ROM)[0x10], 0x00);

  Ui().actExportCDLDataToFile->trigger();
  // The error lacks the "file exists" clause of the read-only file row, because here the report
  // does not exist yet.
  EXPECT_EQ(Dialogs->Errors, QStringList{ErrorFor({"", nullptr, nullptr, "Cannot create file %s. Permission denied."},
                                                  Folder / "game.txt")});
  // The folder is opened only long enough to put an old report in place, then made read-only
  // again, so the second export must overwrite an existing file.
  MakeFolderWritable(ROM);
  WriteBytes(Folder / "game.txt", {'o', 'l', 'd'});
  MakeFolderReadOnly(ROM);
  Dialogs->Answers = {TConfirmAnswer::Yes};
  Ui().actExportCDLDataToFile->trigger();
  EXPECT_TRUE(ReadText(Folder / "game.txt").starts_with("Tavrox CDL Data Ranges for:"));
  ExpectFolderHolds({"game.cdl", "game.nes", "game.txt"});
}

TEST_F(WindowFaults, FilesThatBecomeUnreadableAfterTheDialogAreReported)
{
  WriteBytes(Folder / "game.cdl", TestLog({{0x10, 0x1F}}));
  // The ROM can no longer be opened at all, so opening it fails with Permission denied.
  fs::permissions(ROM, fs::perms::none);
  OpenROM(ROM);
  EXPECT_EQ(Dialogs->Errors, QStringList{QString::fromStdString("Cannot open file " + Quoted(ROM) + ". Permission denied.")});
  Ui().actSaveROM->trigger();
  EXPECT_EQ(Dialogs->Messages, QStringList{"No ROM image is loaded."}) << "no backup was tried before the read";

  fs::permissions(Folder.Path() / "game.cdl", fs::perms::none);
  OpenCDL(Folder / "game.cdl");
  EXPECT_EQ(Dialogs->Errors.last(),
            QString::fromStdString("Cannot open file " + Quoted(Folder / "game.cdl") + ". Permission denied."));

  // With permissions back, the ROM still holds its original bytes, and the log, one run of 0x10 to
  // 0x1F, gives one range.
  fs::permissions(ROM, fs::perms::owner_read | fs::perms::owner_write);
  fs::permissions(Folder.Path() / "game.cdl", fs::perms::owner_read);
  EXPECT_EQ(ReadBytes(ROM), Original);
  OpenCDL(Folder / "game.cdl");
  EXPECT_EQ(Window->StatusPanel().text(), "Available Ranges: 1") << "the window stays usable";
}

TEST_F(WindowFaults, BackupsGoToTheUsersDataFolderWhenTheProgramsIsNotWritable)
{
  // Only meaningful when the backup must fall back to the per-user folder.
  if (ProgramFolderWritable())
    GTEST_SKIP() << "the program's folder is writable; run as an ordinary user through run-unprivileged.sh";
  OpenROM(ROM);
  const std::string Backup = BackupFolder() + "/game.bak";
  EXPECT_TRUE(Dialogs->Messages.isEmpty());
  EXPECT_EQ(ReadBytes(Backup), Original);
  // Closing with No leaves no backup behind.
  CloseWindow(TConfirmAnswer::No);
  EXPECT_FALSE(fs::exists(Backup));
}

TEST_F(WindowFaults, ABackupFolderThatCannotBeWrittenIsReported)
{
  if (ProgramFolderWritable())
    GTEST_SKIP() << "the program's folder is writable; run as an ordinary user through run-unprivileged.sh";
  fs::create_directories(BackupFolder());
  // Read and execute only: the folder can be listed, but no backup file can be created in it.
  fs::permissions(BackupFolder(), fs::perms::owner_read | fs::perms::owner_exec);
  OpenROM(ROM);
  EXPECT_EQ(Dialogs->Messages, QStringList{QString::fromStdString(
                                   "The backup " + BackupFolder() + "/game.bak could not be made: Permission denied. "
                                   "Changes saved to the ROM cannot be undone.")});
  // Without a backup the ROM is still written: offset 0x10 becomes 0.
  Corrupt("10", "10", 0);
  EXPECT_EQ(ReadBytes(ROM)[0x10], 0x00) << "the ROM is still usable";
  // Write permission is given back to the folder.
  fs::permissions(BackupFolder(), fs::perms::owner_all);
}

TEST_F(WindowFaults, ARestoreAtExitOntoAReadOnlyROMKeepsTheBackup)
{
  OpenROM(ROM);
  Corrupt("10", "1F", 0);
  const TBytes Corrupted = ReadBytes(ROM);
  // The restore at close then cannot write over the ROM, so the backup must be kept.
  MakeFileReadOnly(ROM);
  const std::string Backup = BackupFolder() + "/game.bak";
  Dialogs->Answers = {TConfirmAnswer::Yes, TConfirmAnswer::Yes}; // restore, over the file whose attributes changed
  Window->close();
  EXPECT_FALSE(Window->isVisible());
  EXPECT_EQ(Dialogs->Messages.last(),
            QString::fromStdString("The backup " + Backup +
                                   " could not be restored: Permission denied. The backup file has been kept."));
  EXPECT_EQ(ReadBytes(Backup), Original);
  // The ROM keeps its corrupted bytes and the backup keeps the original ones.
  EXPECT_EQ(ReadBytes(ROM), Corrupted);
  // The kept backup is removed so that it does not stay in the backup folder.
  fs::remove(Backup);
}

TEST_F(WindowFaults, ALockThatCannotBeMadeRefusesTheOpen)
{
  // A lock folder of this test's own, which it may then not write.
  TTempFolder Runtime;
  // The lock folder is placed under a runtime folder owned by this test, then made unwritable.
  qputenv("XDG_RUNTIME_DIR", Runtime.Path().c_str());
  const fs::path Locks = Runtime.Path() / "tavrox";
  fs::create_directory(Locks);
  fs::permissions(Locks, fs::perms::owner_read | fs::perms::owner_exec);
  // Someone who may write anyway, such as root, would make the lock, so the test would prove
  // nothing.
  if (QFileInfo(QString::fromStdString(Locks.string())).isWritable())
    GTEST_SKIP() << "the user may write anywhere; run as an ordinary user through run-unprivileged.sh";
  OpenROM(ROM);
  ASSERT_EQ(Dialogs->Errors.size(), 1);
  EXPECT_TRUE(Dialogs->Errors[0].startsWith("\"game.nes\" cannot be opened without its lock file " +
                                            QString::fromStdString(Locks.string()) + "/"))
      << Dialogs->Errors[0].toStdString();
  EXPECT_TRUE(Dialogs->Errors[0].endsWith(", which could not be made: Permission denied. Nothing has been changed."));
  // Refused before any backup or write: no session, no backup, ROM unchanged.
  EXPECT_FALSE(Window->ROMSession().IsOpen());
  EXPECT_FALSE(fs::exists(BackupFolder() + "/game.bak")) << "nothing runs without its lock";
  EXPECT_EQ(ReadBytes(ROM), Original);
  // Permissions and the environment are restored so that the temporary folder and later tests are
  // unaffected.
  fs::permissions(Locks, fs::perms::owner_all);
  qunsetenv("XDG_RUNTIME_DIR");
}
