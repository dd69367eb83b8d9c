// The ROM a person started from is never lost: a backup left from an earlier session is
// asked about, never overwritten; switching ROMs closes the first as Exit does; a second
// window cannot take a backup in use; special files are refused at once; the report never
// replaces the ROM; unsaved changes and changes by other programs are asked about.

#include "WindowFixture.h"

#include <QElapsedTimer>
#include <QRegularExpression>
#include <filesystem>
#include <sys/stat.h>
#include <sys/xattr.h>

namespace fs = std::filesystem;

// Each test starts with found.nes in the test folder holding Corrupted(); the backup path is
// beside the program, and TearDown removes the time-stamped copies kept aside.
class BackupSafety : public WindowTest {
protected:
  void SetUp() override
  {
    WindowTest::SetUp();
    // Corrupted() differs from Clean(), so a leftover backup of Clean() is one the window must ask
    // about.
    WriteBytes(ROM, Corrupted());
  }
  void TearDown() override
  {
    WindowTest::TearDown();
    // The error_code overload keeps a failed removal from throwing during teardown.
    std::error_code Error;
    for (const fs::path& Aside : AsideFiles("bak|nes"))
      fs::remove(Aside, Error);
  }

  // 0x100 bytes is the 256 bytes the restore question is expected to report.
  static TBytes Clean() { return TestROM(0x100); }
  static TBytes Corrupted()
  {
    TBytes Bytes = Clean();
    // Sets the half-open range from 0x40 up to 0x7F, 64 bytes, to 0xEE; the tests' corruption of
    // 0x10 to 0x1F lies outside it.
    std::fill(Bytes.begin() + 0x40, Bytes.begin() + 0x80, 0xEE);
    return Bytes;
  }
  // Backups of this test's ROM kept aside, with their time in the name.
  std::vector<fs::path> AsideBackups() const { return AsideFiles("bak"); }
  // Files of this test's ROM kept aside, with their time in the name and an extension of
  // Extensions.
  std::vector<fs::path> AsideFiles(const QString& Extensions) const
  {
    std::vector<fs::path> Found;
    // A name matches when it is found, then eight digits, a dash and six digits, an optional dash
    // and number, and one of the extensions; Extensions such as "bak|nes" becomes an alternation
    // inside the group.
    const QRegularExpression Aside("^found\\.\\d{8}-\\d{6}(-\\d+)?\\.(" + Extensions + ")$");
    // Only the backup's folder is searched, so the ROM's kept-aside bytes are expected there too.
    for (const auto& Entry : fs::directory_iterator(fs::path(Backup).parent_path()))
      if (Aside.match(QString::fromStdString(Entry.path().filename().string())).hasMatch())
        Found.push_back(Entry.path());
    return Found;
  }
  // A backup left by an earlier session that ended without cleaning up, as by a crash.
  void LeaveBackupBehind(const TBytes& Bytes) { WriteBytes(Backup, Bytes); }

  std::string ROM = Folder / "found.nes";
  std::string Backup = BackupBesideProgram("found.bak");
};

TEST_F(BackupSafety, ABackupFromAnEarlierSessionIsAskedAboutAndYesRestoresIt)
{
  LeaveBackupBehind(Clean());
  OpenROM(ROM, {TConfirmAnswer::Yes});
  // Exactly one question: the one about the found backup.
  ASSERT_EQ(Dialogs->Questions.size(), 1);
  EXPECT_TRUE(QRegularExpression("^A backup named found\\.bak from an earlier session was found \\(made "
                                 "\\d{4}-\\d\\d-\\d\\d \\d\\d:\\d\\d:\\d\\d, 256 bytes\\)\\. Do you wish to restore "
                                 "it over found\\.nes before opening\\?$")
                  .match(Dialogs->Questions[0])
                  .hasMatch())
      << Dialogs->Questions[0].toStdString();
  // The question defaults to No, the answer that leaves the ROM's bytes as they are.
  EXPECT_EQ(Dialogs->QuestionDefaults[0], TConfirmAnswer::No);
  EXPECT_EQ(ReadBytes(ROM), Clean());
  // After Yes the found backup becomes this session's backup, so it still holds Clean().
  EXPECT_EQ(ReadBytes(Backup), Clean()) << "the found backup is this ROM's backup now";
  const std::vector<fs::path> KeptROM = AsideFiles("nes");
  ASSERT_EQ(KeptROM.size(), 1u);
  EXPECT_EQ(ReadBytes(KeptROM[0].string()), Corrupted()) << "the bytes it replaced were kept aside first";
  EXPECT_EQ(Dialogs->Messages, QStringList{QString::fromStdString("The bytes found.nes held have been kept as " +
                                                                   KeptROM[0].string() + ".")});

  // After a change, Yes at exit restores Clean() and removes the backup.
  Corrupt("10", "1F", 0);
  CloseWindow(TConfirmAnswer::Yes);
  EXPECT_EQ(ReadBytes(ROM), Clean());
  EXPECT_FALSE(fs::exists(Backup));
}

TEST_F(BackupSafety, NoKeepsTheFoundBackupAsideAndMakesAFreshOne)
{
  LeaveBackupBehind(Clean());
  OpenROM(ROM, {TConfirmAnswer::No});
  const std::vector<fs::path> Aside = AsideBackups();
  ASSERT_EQ(Aside.size(), 1u);
  EXPECT_EQ(ReadBytes(Aside[0].string()), Clean());
  EXPECT_EQ(Dialogs->Messages,
            QStringList{QString::fromStdString("The backup from the earlier session has been kept as " + Aside[0].string() + ".")});
  // No makes a fresh backup from the ROM as it is now, which is Corrupted().
  EXPECT_EQ(ReadBytes(Backup), Corrupted());
  EXPECT_EQ(ReadBytes(ROM), Corrupted());

  CloseWindow(TConfirmAnswer::No);
  EXPECT_FALSE(fs::exists(Backup));
  EXPECT_EQ(ReadBytes(Aside[0].string()), Clean()) << "the earlier backup is never deleted";
}

// Cancel leaves no session open, nothing kept aside, and both files as they were.
TEST_F(BackupSafety, CancelOpensNothingAndTouchesNothing)
{
  LeaveBackupBehind(Clean());
  OpenROM(ROM, {TConfirmAnswer::Cancel});
  EXPECT_FALSE(Window->ROMSession().IsOpen());
  EXPECT_EQ(Window->windowTitle(), "Tavrox v0.1.2");
  EXPECT_FALSE(Ui().cmdCorrupt->isEnabled());
  EXPECT_EQ(ReadBytes(Backup), Clean());
  EXPECT_EQ(ReadBytes(ROM), Corrupted());
  EXPECT_TRUE(AsideBackups().empty());

  // The first Cancel did not claim the backup, so the second open asks again.
  OpenROM(ROM, {TConfirmAnswer::Cancel});
  EXPECT_EQ(Dialogs->Questions.size(), 2) << "the backup is free to be asked about again";
  CloseWindow(TConfirmAnswer::Yes);
  // With nothing open, the exit adds no question.
  EXPECT_TRUE(Dialogs->Questions.size() == 2) << "nothing open, nothing to ask at exit";
  EXPECT_EQ(ReadBytes(Backup), Clean());
}

// Same bytes in backup and ROM: no question is needed.
TEST_F(BackupSafety, ABackupThatHoldsJustTheROMsBytesNeedsNoQuestion)
{
  LeaveBackupBehind(Corrupted());
  OpenROM(ROM);
  EXPECT_TRUE(Dialogs->Questions.isEmpty());
  EXPECT_TRUE(Window->ROMSession().IsOpen());
  EXPECT_EQ(ReadBytes(Backup), Corrupted());
}

TEST_F(BackupSafety, SwitchingROMsAsksAboutTheFirstAsExitDoes)
{
  const std::string Second = Folder / "second.nes";
  WriteBytes(Second, Clean());
  const std::string SecondBackup = BackupBesideProgram("second.bak");

  OpenROM(ROM);
  Corrupt("10", "1F", 0);
  // Cancel at the first ROM's restore question keeps it open and makes no backup for the second.
  OpenROM(Second, {TConfirmAnswer::Cancel});
  EXPECT_EQ(Dialogs->Questions, QStringList{"Do you wish to restore the backup?"});
  EXPECT_EQ(Window->ROMSession().ROMPath(), ROM) << "Cancel keeps the first ROM open";
  EXPECT_EQ(Window->windowTitle(), "Tavrox v0.1.1 - found.nes");
  EXPECT_FALSE(fs::exists(SecondBackup));

  OpenROM(Second, {TConfirmAnswer::Yes});
  // Corrupted() is what found.nes held when it was opened, so the restore brings those bytes back.
  EXPECT_EQ(ReadBytes(ROM), Corrupted()) << "Yes restored the first ROM as it was opened";
  EXPECT_FALSE(fs::exists(Backup));
  EXPECT_EQ(Window->ROMSession().ROMPath(), Second);
  EXPECT_EQ(ReadBytes(SecondBackup), Clean());

  Corrupt("10", "1F", 0);
  // Corrupt("10", "1F", 0) wrote 00 over 0x10 to 0x1F; No keeps that in second.nes and drops its
  // backup.
  OpenROM(ROM, {TConfirmAnswer::No});
  EXPECT_EQ(ReadBytes(Second)[0x10], 0x00) << "No keeps the changes";
  EXPECT_FALSE(fs::exists(SecondBackup));
}

TEST_F(BackupSafety, ASecondWindowCannotTakeABackupInUse)
{
  OpenROM(ROM);
  auto OtherDialogs = std::make_unique<TScriptedDialogs>();
  TScriptedDialogs& Other = *OtherDialogs;
  // The dialogs are moved into the window, so Other is kept as a reference to script them.
  TfrmTavroxMain OtherWindow(std::move(OtherDialogs));

  Other.Files = {QString::fromStdString(ROM)};
  OtherWindow.Controls().actOpenROM->trigger();
  EXPECT_EQ(Other.Errors, QStringList{"\"found.nes\" is already open in another Tavrox window. Close it there first; "
                                      "nothing has been changed."});
  // A different file also named found.nes would get the same found.bak beside the program, so it
  // is refused as well.
  const std::string SameName = Folder / "sub/found.nes";
  fs::create_directory(Folder.Path() / "sub");
  WriteBytes(SameName, Clean());
  Other.Files = {QString::fromStdString(SameName)};
  OtherWindow.Controls().actOpenROM->trigger();
  EXPECT_EQ(Other.Errors.last(), QString::fromStdString("Another Tavrox window has \"" + ROM + "\" open, whose backup \"" +
                                                        Backup + "\" this ROM would share. Close it there first; "
                                                        "nothing has been changed."));
  EXPECT_FALSE(OtherWindow.ROMSession().IsOpen());
  // Both refusals leave the first window's backup and the second ROM untouched.
  EXPECT_EQ(ReadBytes(Backup), Corrupted());
  EXPECT_EQ(ReadBytes(SameName), Clean());

  CloseWindow(TConfirmAnswer::No);
  Other.Files = {QString::fromStdString(SameName)};
  OtherWindow.Controls().actOpenROM->trigger();
  EXPECT_TRUE(OtherWindow.ROMSession().IsOpen()) << "free once the first window let it go";
  // No answers the second window's restore question, leaving sub/found.nes as it is and removing
  // the shared backup.
  Other.Answers = {TConfirmAnswer::No};
  OtherWindow.close();
  EXPECT_FALSE(fs::exists(Backup));
}

// A FIFO opened for reading with no writer blocks, so a check that read it would not finish within
// the second.
TEST_F(BackupSafety, PipesAndDevicesAreRefusedAtOnce)
{
  const std::string Pipe = Folder / "pipe.nes";
  ASSERT_EQ(::mkfifo(Pipe.c_str(), 0600), 0);
  QElapsedTimer Timer;
  Timer.start();
  OpenROM(Pipe);
  OpenROM("/dev/zero");
  // A ROM is open when OpenCDL tries the pipe, giving the third error.
  OpenROM(ROM);
  OpenCDL(Pipe);
  EXPECT_LT(Timer.elapsed(), 1000);
  EXPECT_EQ(Dialogs->Errors, QStringList({QString::fromStdString("\"" + Pipe + "\" is not a regular file."),
                                          "\"/dev/zero\" is not a regular file.",
                                          QString::fromStdString("\"" + Pipe + "\" is not a regular file.")}));
  EXPECT_TRUE(Window->ROMSession().IsOpen());
}

// With the ROM named x.txt, the report's path is the ROM's own path, so nothing is asked or
// written even with Yes scripted.
TEST_F(BackupSafety, TheReportNeverReplacesTheROM)
{
  const std::string TextROM = Folder / "x.txt";
  WriteBytes(TextROM, Clean());
  WriteBytes(Folder / "x.cdl", TestLog({{0x10, 0x1F}}));
  OpenROM(TextROM);
  OpenCDL(Folder / "x.cdl");
  Dialogs->Answers = {TConfirmAnswer::Yes};
  Ui().actExportCDLDataToFile->trigger();
  EXPECT_TRUE(Dialogs->Questions.isEmpty());
  EXPECT_EQ(Dialogs->Messages, QStringList{QString::fromStdString("The report would replace the ROM itself: " + TextROM +
                                                                  ". Nothing has been written.")});
  EXPECT_EQ(ReadBytes(TextROM), Clean());

  // Nor through a link to it.
  const std::string Linked = Folder / "linked.nes";
  WriteBytes(Linked, Clean());
  // linked.txt is a second name for the linked.nes file, so the refusal must go by the file
  // itself, not only by its path.
  fs::create_hard_link(Linked, Folder / "linked.txt");
  // No answers the restore question for x.txt, which is still open.
  OpenROM(Linked, {TConfirmAnswer::No});
  Ui().actExportCDLDataToFile->trigger();
  EXPECT_EQ(Dialogs->Messages.last(), QString::fromStdString("The report would replace the ROM itself: " +
                                                             (Folder / "linked.txt") + ". Nothing has been written."));
  EXPECT_EQ(ReadBytes(Linked), Clean());
  EXPECT_TRUE(Dialogs->ExportMessages.isEmpty());
}

TEST_F(BackupSafety, AnyNameTheFileSystemTakesCanBeSaved)
{
  // 246 letters plus ".nes" make a 250-byte name.
  const std::string Long = Folder / (std::string(246, 'l') + ".nes");
  WriteBytes(Long, Clean());
  OpenROM(Long);
  Corrupt("10", "1F", 0);
  EXPECT_TRUE(Dialogs->Errors.isEmpty());
  EXPECT_EQ(ReadBytes(Long)[0x10], 0x00);
}

TEST_F(BackupSafety, SavingKeepsHardLinksAndAttributes)
{
  const std::string Link = Folder / "linked.nes";
  fs::create_hard_link(ROM, Link);
  const char Note[] = "mine";
  // A file system without user attributes makes setxattr fail; the attribute checks are then
  // skipped.
  const bool HasAttributes = ::setxattr(ROM.c_str(), "user.note", Note, 4, 0) == 0;
  OpenROM(ROM);
  Corrupt("10", "1F", 0);
  EXPECT_EQ(ReadBytes(Link)[0x10], 0x00) << "the other link sees the save";
  char Kept[8] = {};
  if (HasAttributes) {
    EXPECT_EQ(::getxattr(ROM.c_str(), "user.note", Kept, sizeof Kept), 4);
    EXPECT_STREQ(Kept, "mine");
  }
  // The backup was copied on open, so the save leaves it at Corrupted().
  EXPECT_EQ(ReadBytes(Backup), Corrupted()) << "the backup is a copy, not a link";
}

TEST_F(BackupSafety, UnsavedChangesAreAskedAboutBeforeTheRestoreQuestion)
{
  OpenROM(ROM);
  // With auto-save toggled here, the corruption stays unsaved and closing asks to save first.
  Ui().mnuAutoSave->trigger();
  Corrupt("10", "1F", 0);
  // Cancel on the save question stops the close.
  Dialogs->Answers = {TConfirmAnswer::Cancel};
  Window->close();
  EXPECT_TRUE(Window->isVisible());
  EXPECT_EQ(Dialogs->Questions, QStringList{"Do you wish to save the changes to found.nes?"});

  Dialogs->Answers = {TConfirmAnswer::Yes, TConfirmAnswer::No};
  Window->close();
  EXPECT_FALSE(Window->isVisible());
  // mid(1) skips the question from the cancelled close.
  EXPECT_EQ(Dialogs->Questions.mid(1), QStringList({"Do you wish to save the changes to found.nes?",
                                                    "Do you wish to restore the backup?"}));
  EXPECT_EQ(ReadBytes(ROM)[0x10], 0x00);
}

TEST_F(BackupSafety, ASaveThatFailsAtExitKeepsTheWindowOpen)
{
  OpenROM(ROM);
  Ui().mnuAutoSave->trigger();
  Corrupt("10", "1F", 0);
  fs::remove(ROM);
  fs::create_directory(ROM); // nothing can be saved there now
  // A directory in the ROM's place makes the save fail, so the close must not finish.
  Dialogs->Answers = {TConfirmAnswer::Yes, TConfirmAnswer::Yes}; // save, and overwrite what is there
  Window->close();
  EXPECT_TRUE(Window->isVisible()) << "the changes are still only in the window";
  EXPECT_EQ(Dialogs->Errors, QStringList{QString::fromStdString("\"" + ROM + "\" is not a regular file.")});
  EXPECT_EQ(ReadBytes(Backup), Corrupted());
  fs::remove(ROM);
  // The third answer, No, is for the restore question once the save succeeds.
  Dialogs->Answers = {TConfirmAnswer::Yes, TConfirmAnswer::Yes, TConfirmAnswer::No};
  Window->close();
  EXPECT_FALSE(Window->isVisible());
  EXPECT_EQ(ReadBytes(ROM)[0x10], 0x00);
}

// Undo brings the image back to the file's bytes, so only the restore question remains.
TEST_F(BackupSafety, UndoingBackToTheFileAsksNothing)
{
  OpenROM(ROM);
  Ui().mnuAutoSave->trigger();
  Corrupt("10", "1F", 0);
  Ui().actUndo->trigger();
  CloseWindow(TConfirmAnswer::No);
  EXPECT_EQ(Dialogs->Questions, QStringList{"Do you wish to restore the backup?"});
}

TEST_F(BackupSafety, AROMChangedByAnotherProgramIsNotOverwrittenSilently)
{
  OpenROM(ROM);
  // Another program's change is found at the save; No keeps its bytes.
  WriteBytes(ROM, TBytes(0x100, 0x77)); // another program's change
  Dialogs->Answers = {TConfirmAnswer::No};
  Corrupt("10", "1F", 0);
  EXPECT_EQ(Dialogs->Questions, QStringList{"found.nes was changed by another program. Do you wish to overwrite it?"});
  EXPECT_EQ(ReadBytes(ROM), TBytes(0x100, 0x77));
  Dialogs->Answers = {TConfirmAnswer::Yes};
  Ui().actSaveROM->trigger();
  EXPECT_EQ(ReadBytes(ROM)[0x10], 0x00);
  // The first save wrote the file, so this save asks nothing.
  Ui().actSaveROM->trigger();
  EXPECT_EQ(Dialogs->Questions.size(), 2) << "once written, the file is this session's again";
}
