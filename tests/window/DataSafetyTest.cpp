// The backup is never lost and never mistaken for the ROM, and failed copies are told.

#include "WindowFixture.h"

#include <filesystem>

namespace fs = std::filesystem;

class DataSafety : public WindowTest {
protected:
  // One test puts its ROM beside the program, where backups go.
  void TearDown() override
  {
    WindowTest::TearDown();
    std::error_code Error;
    // safety.bak beside the program is both the backup path and, in one test, the ROM itself.
    fs::remove(BackupBesideProgram("safety.bak"), Error);
  }

  std::string ROM = Folder / "safety.nes";
  std::string Backup = BackupBesideProgram("safety.bak");
};

TEST_F(DataSafety, ABackupThatCannotBeMadeIsReportedAndTheROMStillOpens)
{
  WriteBytes(ROM, TestROM(64));
  // A folder at the backup's path makes the copy fail with "Not a regular file".
  fs::create_directory(Backup); // a folder where the backup should go
  OpenROM(ROM);
  EXPECT_EQ(Dialogs->Messages, QStringList{QString::fromStdString(
                                   "The backup " + Backup +
                                   " could not be made: Not a regular file. Changes saved to the ROM cannot be undone.")});
  // Corrupt("10", "10", 0) zeroes the single byte at 0x10, which is still saved.
  Corrupt("10", "10", 0);
  EXPECT_EQ(ReadBytes(ROM)[0x10], 0x00);
  CloseWindow(TConfirmAnswer::No);
  // No backup file exists, so the exit has no restore question.
  EXPECT_TRUE(Dialogs->Questions.isEmpty()) << "there is no backup file to restore";
  EXPECT_TRUE(fs::is_directory(Backup));
}

TEST_F(DataSafety, AROMNamedLikeItsBackupKeepsItsOwnFile)
{
  // The ROM's backup gets ".bak" added, safety.bak.bak, so the two never share a path.
  const std::string ROMInBackupFolder = Backup; // safety.bak beside the program
  WriteBytes(ROMInBackupFolder, TestROM(64));
  OpenROM(ROMInBackupFolder);
  const std::string ItsBackup = BackupBesideProgram("safety.bak.bak");
  EXPECT_TRUE(Dialogs->Messages.isEmpty());
  EXPECT_EQ(ReadBytes(ItsBackup), TestROM(64));
  Corrupt("10", "10", 0);
  CloseWindow(TConfirmAnswer::No);
  EXPECT_FALSE(fs::exists(ItsBackup));
  ASSERT_TRUE(fs::exists(ROMInBackupFolder)) << "the exit deleted the ROM itself";
  EXPECT_EQ(ReadBytes(ROMInBackupFolder)[0x10], 0x00);
}

TEST_F(DataSafety, ARestoreThatFailsIsReportedAndTheImageIsReadAgain)
{
  WriteBytes(ROM, TestROM(64));
  OpenROM(ROM);
  Corrupt("10", "1F", 0);
  // Without the backup the restore fails; this is a message, not an error, and the ROM keeps its
  // change.
  fs::remove(Backup);
  Ui().actRestoreROM->trigger();
  EXPECT_EQ(Dialogs->Messages.last(),
            QString::fromStdString("The backup " + Backup + " could not be restored: No such file or directory."));
  EXPECT_EQ(ReadBytes(ROM)[0x10], 0x00);
  EXPECT_TRUE(Dialogs->Errors.isEmpty());
}

TEST_F(DataSafety, ARestoreAtExitThatFailsKeepsTheBackup)
{
  WriteBytes(ROM, TestROM(64));
  OpenROM(ROM);
  Corrupt("10", "1F", 0);
  fs::remove(ROM);
  fs::create_directory(ROM); // the ROM's place can no longer be written
  // The first Yes is for the restore and the second for overwriting what another program left.
  Dialogs->Answers = {TConfirmAnswer::Yes, TConfirmAnswer::Yes}; // restore, over what another program put there
  Window->close();
  EXPECT_FALSE(Window->isVisible()) << "the close goes ahead";
  EXPECT_EQ(Dialogs->Questions.last(), "safety.nes was changed by another program. Do you wish to overwrite it?");
  EXPECT_EQ(Dialogs->Messages.last(),
            QString::fromStdString("The backup " + Backup +
                                   " could not be restored: Not a regular file. The backup file has been kept."));
  // The failed restore leaves the backup with the ROM's first 64 bytes.
  EXPECT_EQ(ReadBytes(Backup), TestROM(64));
}

TEST_F(DataSafety, ASaveThatFailsIsShownAndTheImageKeepsItsChanges)
{
  WriteBytes(ROM, TestROM(64));
  OpenROM(ROM);
  fs::remove(ROM);
  fs::create_directory(ROM);
  Dialogs->Answers = {TConfirmAnswer::Yes}; // overwrite what another program put there
  Corrupt("10", "1F", 0);
  // The corruption is still reported though its save fails; the error comes separately.
  EXPECT_EQ(Dialogs->Messages.last(), "Bytes between 10 to 1F have been replaced with 00.");
  EXPECT_EQ(Dialogs->Questions, QStringList{"safety.nes was changed by another program. Do you wish to overwrite it?"});
  EXPECT_EQ(Dialogs->Errors, QStringList{QString::fromStdString("\"" + ROM + "\" is not a regular file.")});
  fs::remove(ROM);
  Dialogs->Answers = {TConfirmAnswer::Yes};
  // Once the folder is gone, the next save writes the changes the image kept.
  Ui().actSaveROM->trigger();
  EXPECT_EQ(ReadBytes(ROM)[0x10], 0x00);
}
