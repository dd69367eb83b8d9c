// What the adversarial run found, each through the real window: no byte of the ROM,
// its backup or its journal is lost to a second window, tavrox-cli beside the window, a
// planted link, a full disk under the journal, a long name, a kill, or a ROM changed
// elsewhere.

#include "WindowFixture.h"

#include "FileNames.h"
#include "JournalHistory.h"
#include "safety/SessionLock.h"

#include <QLabel>
#include <QProcess>
#include <QRegularExpression>
#include <filesystem>

namespace fs = std::filesystem;

// Each test starts with a 256-byte test ROM. Backup is the path BackupBesideProgram gives for
// game.bak.
class SessionSafety : public WindowTest {
protected:
  void SetUp() override
  {
    WindowTest::SetUp();
    WriteBytes(ROM, TestROM(0x100));
  }
  void TearDown() override
  {
    WindowTest::TearDown();
    // Whatever a test kept aside in the backup folder, named after its ROMs.
    std::error_code Error;
    // This removes names such as game.<8 digits>-<6 digits>.bak, optionally with a -N counter, a
    // .nes in place of .bak, or a trailing .tavrox, for game and other ROMs. With an error_code, a
    // missing folder ends the loop instead of throwing.
    for (const auto& Entry : fs::directory_iterator(fs::path(Backup).parent_path(), Error))
      if (QRegularExpression("^(game|other)\\.\\d{8}-\\d{6}(-\\d+)?\\.(bak|nes)(\\.tavrox)?$")
              .match(QString::fromStdString(Entry.path().filename().string()))
              .hasMatch())
        fs::remove(Entry.path(), Error);
  }

  // A second window in this process: its session lock conflicts with the first's as another
  // program's would.
  struct TOtherWindow {
    // Dialogs is declared before Window, so it is initialised first. The window receives it as its
    // owning unique_ptr, while the raw pointer stays here for queuing answers.
    TOtherWindow() : Dialogs(new TScriptedDialogs), Window(std::unique_ptr<TDialogs>(Dialogs)) {}
    ~TOtherWindow()
    {
      // Two No answers cover the questions a close may ask. Without them, Confirm would record a
      // test failure.
      Dialogs->Answers = {TConfirmAnswer::No, TConfirmAnswer::No};
      Window.close();
    }
    void Open(const std::string& Path)
    {
      // Replaces any answers left in the queue, so the next file dialog returns Path.
      Dialogs->Files = {QString::fromStdString(Path)};
      Window.Controls().actOpenROM->trigger();
    }
    TScriptedDialogs* Dialogs;
    TfrmTavroxMain Window;
  };

  std::string ROM = Folder / "game.nes";
  std::string Backup = BackupBesideProgram("game.bak");
};

TEST_F(SessionSafety, ASecondWindowCannotOpenTheROMByAnotherNameNorLoseItsOwnByTrying)
{
  OpenROM(ROM);
  Corrupt("10", "1F", 0);
  // The hard link and the symbolic link give two more names for the ROM the first window holds.
  // The lock must recognise both.
  fs::create_hard_link(ROM, Folder / "hard.nes");
  fs::create_symlink(ROM, Folder / "soft.nes");

  TOtherWindow Other;
  const std::string Second = Folder / "second.nes";
  WriteBytes(Second, TestROM(0x100));
  Backups.push_back(BackupBesideProgram("second.bak"));
  Other.Open(Second);
  Other.Window.Controls().txtStartRange->setText("20");
  Other.Window.Controls().txtEndRange->setText("2F");
  Other.Window.Controls().cmdCorrupt->click();
  // The second window now holds its own session with one step, which a refused open must not lose.
  ASSERT_EQ(Other.Window.ROMSession().History().Count(), 1u);

  for (const char* Name : {"hard.nes", "soft.nes", "game.nes"}) {
    Other.Open(Folder / Name);
    ASSERT_FALSE(Other.Dialogs->Errors.isEmpty()) << Name;
    EXPECT_TRUE(Other.Dialogs->Errors.last().contains("already open in another Tavrox window")) << Name;
    // The refusal came before the second window let its own ROM go.
    EXPECT_TRUE(Other.Dialogs->Questions.isEmpty()) << Name;
    EXPECT_EQ(Other.Window.ROMSession().ROMPath(), Second) << Name;
    EXPECT_EQ(Other.Window.ROMSession().History().Count(), 1u) << Name;
    EXPECT_EQ(ReadBytes(BackupBesideProgram("second.bak")), TestROM(0x100)) << Name;
  }
  // The first refusal names the link as it was given, and then the ROM path it leads to.
  EXPECT_EQ(Other.Dialogs->Errors.first(), QString::fromStdString("\"hard.nes\" is \"" + ROM +
                                                                  "\", already open in another Tavrox window. Close "
                                                                  "it there first; nothing has been changed."));
  EXPECT_EQ(ReadBytes(Backup), TestROM(0x100));
  // Mode 0 wrote 0x00 at 0x10 in the first window, and that byte is still there.
  EXPECT_EQ(ReadBytes(ROM)[0x10], 0x00);

  // Nor write a copy over it, its backup or its journal.
  for (const std::string& Target : {ROM, Backup, JournalPathFor(Backup)}) {
    // The ROM, its backup and the backup's journal are each offered as the save-as target. Each is
    // refused with a message rather than an error.
    Other.Dialogs->Files = {QString::fromStdString(Target)};
    Other.Window.Controls().actSaveCorruptedCopy->trigger();
    EXPECT_TRUE(Other.Dialogs->Messages.last().endsWith(
        QString::fromStdString("\"" + ROM + "\", open in another Tavrox window: " + Target + ". Nothing has been written.")))
        << Other.Dialogs->Messages.last().toStdString();
  }
  EXPECT_EQ(ReadBytes(Backup), TestROM(0x100));
  // The journal can still be read as a history.
  EXPECT_TRUE(JournalHistory(Backup));
}

#ifdef TAVROX_CLI
TEST_F(SessionSafety, TavroxCliBesideTheWindowTakesNothingOfItsSession)
{
  OpenROM(ROM);
  Corrupt("10", "1F", 0);
  const TBytes Corrupted = ReadBytes(ROM);
  WriteBytes(Folder / "other.nes", TestROM(0x100));
  // Runs the CLI to completion and returns its exit code with its standard error as text.
  const auto Run = [](const QStringList& Arguments) {
    QProcess CLI;
    CLI.start(TAVROX_CLI, Arguments);
    CLI.waitForFinished();
    return std::pair{CLI.exitCode(), QString::fromLocal8Bit(CLI.readAllStandardError())};
  };
  const QString Path = QString::fromStdString(ROM);
  // In-place corruption is refused with status 1, with or without a backup. The message names only
  // the file name.
  for (const QStringList& Extra : {QStringList{"--in-place"}, QStringList{"--in-place", "--no-backup"}}) {
    const auto [Status, Told] = Run(QStringList{"corrupt", Path, "--range", "10-1F", "--mode", "random"} + Extra);
    EXPECT_EQ(Status, 1);
    EXPECT_EQ(Told, "\"game.nes\" is already open in another Tavrox window. Close it there first; nothing has been "
                    "changed.\n");
  }
  const std::string Lock = SessionLockPathFor(Backup);
  // Writing another ROM's output over the backup, the journal or the lock file is refused even
  // with --force. The message names the ROM these files belong to.
  for (const std::string& Target : {Backup, JournalPathFor(Backup), Lock}) {
    const auto [Status, Told] =
        Run({"corrupt", QString::fromStdString(Folder / "other.nes"), "--range", "10-1F", "--mode", "random", "-o",
             QString::fromStdString(Target), "--force"});
    EXPECT_EQ(Status, 1);
    EXPECT_TRUE(Told.contains(QString::fromStdString("of \"" + ROM + "\", open in another Tavrox window"))) << Told.toStdString();
  }
  EXPECT_EQ(ReadBytes(ROM), Corrupted);
  EXPECT_EQ(ReadBytes(Backup), TestROM(0x100));
  ASSERT_TRUE(JournalHistory(Backup));
  EXPECT_EQ(JournalHistory(Backup)->Image(), Corrupted);
  // The lock file is still in place, so the refused runs neither took it nor removed it.
  EXPECT_TRUE(fs::exists(Lock));
}
#endif

TEST_F(SessionSafety, ALinkPlantedWhereTheBackupGoesIsAskedAboutAndKeptAside)
{
  const std::string Victim = Folder / "victim.txt";
  WriteBytes(Victim, {'m', 'i', 'n', 'e'});
  // A symbolic link to an unrelated file sits where the backup will be written.
  fs::create_symlink(Victim, Backup);
  // The question about the link is answered No, which is also its default.
  OpenROM(ROM, {TConfirmAnswer::No});
  ASSERT_EQ(Dialogs->Questions.size(), 1);
  EXPECT_TRUE(Dialogs->Questions[0].contains(QString::fromStdString("it is a symbolic link to " + Victim)));
  EXPECT_EQ(Dialogs->QuestionDefaults[0], TConfirmAnswer::No);
  Corrupt("10", "1F", 0);
  // After the first corruption the link is gone, and a regular backup with the original bytes
  // stands in its place. The file the link pointed to keeps its four bytes.
  EXPECT_FALSE(fs::is_symlink(Backup));
  EXPECT_EQ(ReadBytes(Backup), TestROM(0x100));
  EXPECT_EQ(ReadBytes(Victim), TBytes({'m', 'i', 'n', 'e'}));
}

TEST_F(SessionSafety, AFullDiskUnderTheJournalIsToldOnceAndShownWhileItLasts)
{
  OpenROM(ROM);
  // Six overlapping corruptions grow the journal past the 0x100 bytes of the ROM.
  for (const char* Start : {"10", "20", "30", "40", "50", "60"})
    Corrupt(Start, "9F", 0);
  ASSERT_GT(fs::file_size(JournalPathFor(Backup)), 0x100u);
  const QLabel* const Panel = Window->findChild<QLabel*>("JournalPanel");
  EXPECT_FALSE(Panel->isVisible());
  Dialogs->Messages.clear();
  {
    // The limit lasts only for this block, so both corruptions inside it fail to extend the
    // journal.
    const TFileSizeLimit Full(fs::file_size(JournalPathFor(Backup)) + 8); // the ROM's 256 bytes still fit
    Corrupt("A0", "AF", 0);
    Corrupt("B0", "BF", 0);
  }
  const QString Failure = QString::fromStdString("The crash journal " + JournalPathFor(Backup) +
                                                 " could not be written: File too large. Until it can be, a crash "
                                                 "would lose the changes made since.");
  // filter keeps only the messages about the crash journal. Two failures must still give exactly
  // one message.
  EXPECT_EQ(Dialogs->Messages.filter("crash journal"), QStringList{Failure}) << "told once";
  EXPECT_TRUE(Panel->isVisible());
  EXPECT_EQ(Panel->toolTip(), Failure);
  EXPECT_TRUE(Dialogs->Errors.isEmpty());
  EXPECT_EQ(ReadBytes(ROM)[0xB0], 0x00) << "the ROM is saved all the same";
  // With the limit lifted, the next corruption writes the journal again, and the panel hides.
  Corrupt("C0", "CF", 0);
  EXPECT_FALSE(Panel->isVisible());
  // Nine steps in total: six before the limit, two during it, and this one. The journal catches up
  // on all of them.
  EXPECT_EQ(JournalHistory(Backup)->Count(), 9u);
  EXPECT_EQ(JournalHistory(Backup)->Image(), ReadBytes(ROM));
}

TEST_F(SessionSafety, TheLongestNameTheFileSystemTakesOpensWithItsLockAndJournal)
{
  // 247 'n's plus ".nes" make a 251-character name.
  const std::string Name = std::string(247, 'n') + ".nes";
  const std::string Long = Folder / Name;
  WriteBytes(Long, TestROM(0x100));
  // ChangeFileExt swaps ".nes" for ".bak", so the backup name is just as long.
  const std::string LongBackup = BackupBesideProgram(ChangeFileExt(Name, ".bak"));
  OpenROM(Long);
  Corrupt("10", "1F", 0);
  EXPECT_TRUE(Dialogs->Errors.isEmpty());
  EXPECT_TRUE(Dialogs->Messages.filter("journal").isEmpty());
  ASSERT_TRUE(JournalHistory(LongBackup));
  EXPECT_EQ(JournalHistory(LongBackup)->Image(), ReadBytes(Long));
  TOtherWindow Other;
  Other.Open(Long);
  // One error means the second window's open of the same long name was refused.
  EXPECT_EQ(Other.Dialogs->Errors.size(), 1) << "the lock holds";
}

TEST_F(SessionSafety, WorkLeftUnsavedByAKillIsOfferedBackEvenWhenTheBackupEqualsTheROM)
{
  OpenROM(ROM);
  // The trigger turns autosave off, so the corruptions reach only the image and the journal, not
  // the ROM file.
  Ui().mnuAutoSave->trigger(); // off
  Corrupt("10", "1F", 0);
  Corrupt("20", "2F", 0);
  Ui().actUndo->trigger();
  const TBytes Work = Window->ROMSession().Image();
  Window.reset(); // ended without closing, as by kill -9
  // SetUp builds a fresh window, as after a restart. Nothing was saved, so the ROM still equals
  // its backup.
  WindowTest::SetUp();
  EXPECT_EQ(ReadBytes(ROM), ReadBytes(Backup));

  // Answering Yes resumes the session: the journal's image is written to the ROM, and the undone
  // step comes back as redoable.
  OpenROM(ROM, {TConfirmAnswer::Yes});
  ASSERT_EQ(Dialogs->Questions.size(), 1);
  EXPECT_TRUE(Dialogs->Questions[0].endsWith("2 corruptions); the ROM holds fewer changes, and resuming writes the "
                                             "others to it. Do you wish to resume it?"))
      << Dialogs->Questions[0].toStdString();
  EXPECT_EQ(Dialogs->QuestionDefaults[0], TConfirmAnswer::Yes);
  EXPECT_EQ(ReadBytes(ROM), Work);
  EXPECT_TRUE(Ui().actRedo->isEnabled()) << "the undone step can be redone";
}

TEST_F(SessionSafety, AnotherROMsSessionIsNamedAndItsBytesKeptAsideBeforeAnyReplaceThem)
{
  // The old session belongs to a 512-byte ROM with the same file name, in a subfolder.
  fs::create_directory(Folder.Path() / "old");
  const std::string OldROM = Folder / "old/game.nes";
  WriteBytes(OldROM, TestROM(0x200));
  OpenROM(OldROM);
  Corrupt("10", "1F", 0);
  Window.reset();
  WindowTest::SetUp();

  // The question's default is No, but it is answered Yes. The current game.nes bytes are first
  // kept aside, and one message tells where.
  OpenROM(ROM, {TConfirmAnswer::Yes});
  ASSERT_EQ(Dialogs->Questions.size(), 1);
  EXPECT_TRUE(Dialogs->Questions[0].contains(QString::fromStdString("of another ROM named game.nes: " + OldROM +
                                                                    " (size 512, CRC-32 ")));
  EXPECT_EQ(Dialogs->QuestionDefaults[0], TConfirmAnswer::No);
  ASSERT_EQ(Dialogs->Messages.size(), 1);
  const QString Told = Dialogs->Messages[0];
  ASSERT_TRUE(Told.startsWith("The bytes game.nes held have been kept as ")) << Told.toStdString();
  // The fixed text is 42 characters long, so mid(42) starts at the path and chopped(1) drops the
  // closing full stop. The kept file holds the new ROM's 256 original bytes.
  EXPECT_EQ(ReadBytes(Told.mid(42).chopped(1).toStdString()), TestROM(0x100));
}

TEST_F(SessionSafety, ARestoreOverAROMChangedElsewhereAsksFirstAndNamesALink)
{
  OpenROM(ROM);
  Corrupt("10", "1F", 0);
  // Another program writes 0x77 into every byte of the ROM.
  WriteBytes(ROM, TBytes(0x100, 0x77)); // another program's change
  Dialogs->Answers = {TConfirmAnswer::No};
  // Restore notices the change and asks first. Answering No leaves the other program's bytes in
  // place.
  Ui().actRestoreROM->trigger();
  EXPECT_EQ(Dialogs->Questions.last(), "game.nes was changed by another program. Do you wish to overwrite it?");
  EXPECT_EQ(ReadBytes(ROM), TBytes(0x100, 0x77));

  const std::string Elsewhere = Folder / "elsewhere.nes";
  WriteBytes(Elsewhere, TBytes(0x100, 0x66));
  fs::remove(ROM);
  // The ROM is replaced by a link to elsewhere.nes. Save asks, naming the link's target, and No
  // leaves that file untouched.
  fs::create_symlink(Elsewhere, ROM);
  Dialogs->Answers = {TConfirmAnswer::No};
  Ui().actSaveROM->trigger();
  EXPECT_EQ(Dialogs->Questions.last(), QString::fromStdString("game.nes was replaced by a symbolic link to " + Elsewhere +
                                                              " since Tavrox last read or wrote it. Do you wish to "
                                                              "overwrite " + Elsewhere + "?"));
  EXPECT_EQ(ReadBytes(Elsewhere), TBytes(0x100, 0x66));
}
