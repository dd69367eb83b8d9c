// Recipes from the Tools menu: saved, applied to the ROM they were made for (or, when asked,
// another), a copy of the corrupted ROM kept aside, and the crash journal that lets a
// session killed part-way be resumed.

#include "WindowFixture.h"

#include "Recipe.h"
#include "RecipeWriter.h"
#include "JournalHistory.h"

#include <QMenuBar>

#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

// Every test starts with a 0x200-byte TestROM opened as game.nes; Backup is the path where the
// window keeps the clean copy of it.
class RecipeWindow : public WindowTest {
protected:
  void SetUp() override
  {
    // The base SetUp runs first so the window and the scripted dialogs exist before the ROM is
    // opened.
    WindowTest::SetUp();
    WriteBytes(ROM, TestROM(ROMSize));
    OpenROM(ROM);
  }

  // A few corruptions of every kind, one switched off.
  void CorruptSeveralWays()
  {
    // Corrupt takes hex offsets and a mode index. The Increase By and Every fields are set before
    // the steps that read them, and Every goes back to 1 so the later steps touch each byte.
    Corrupt("10", "2F", 0);
    Ui().txtIncreaseBy->setText("07");
    Corrupt("20", "3F", 1);
    Ui().txtEvery->setText("3");
    Corrupt("30", "8F", 3);
    Ui().txtEvery->setText("1");
    Corrupt("40", "41", 2);
    // Undoing the 40–41 step and then corrupting A0–AF leaves four steps, the count the recipe and
    // journal tests expect.
    Ui().actUndo->trigger();
    Corrupt("A0", "AF", 3);
  }

  void SaveRecipe(const std::string& Path)
  {
    // The path is queued first, because the scripted dialogs answer the next file request from
    // Files.
    Dialogs->Files.push_back(QString::fromStdString(Path));
    Ui().actSaveRecipe->trigger();
  }
  void ApplyRecipe(const std::string& Path)
  {
    Dialogs->Files.push_back(QString::fromStdString(Path));
    Ui().actApplyRecipe->trigger();
  }

  static constexpr std::size_t ROMSize = 0x200;
  std::string ROM = Folder / "game.nes";
  std::string Backup = BackupBesideProgram("game.bak");
  std::string Recipe = Folder / "game.tavrox";
};

TEST_F(RecipeWindow, TheToolsMenuSitsBetweenEditAndHelp)
{
  QStringList Menus, Tools;
  for (const QAction* Menu : Window->menuBar()->actions())
    Menus << Menu->text();
  EXPECT_EQ(Menus, QStringList({"&File", "&Edit", "&Tools", "&Help"}));
  for (const QAction* Item : Ui().mnuTools->actions())
    Tools << (Item->isSeparator() ? "-" : Item->text() + " " + Item->shortcut().toString());
  EXPECT_EQ(Tools, QStringList({"Save &Recipe... Ctrl+Shift+S", "&Apply Recipe... Ctrl+Shift+O", "-",
                                "Save &Corrupted Copy As... Ctrl+Alt+S", "-", "&Engines... Ctrl+Shift+E",
                                "Pre&view F6", "Re-roll &Until It Shows F8", "-", "Pla&y F7", "Run in E&mulator F5",
                                "Emulator Se&ttings... "}));
  EXPECT_FALSE(Ui().actSaveRecipe->isEnabled()) << "no steps yet";
  EXPECT_TRUE(Ui().actApplyRecipe->isEnabled());
  Corrupt("10", "1F", 0);
  EXPECT_TRUE(Ui().actSaveRecipe->isEnabled());
}

TEST_F(RecipeWindow, ASavedRecipeAppliedToTheCleanROMGivesTheSameBytes)
{
  CorruptSeveralWays();
  const TBytes Corrupted = ReadBytes(ROM);
  SaveRecipe(Recipe);
  EXPECT_EQ(Dialogs->FileRequests.back().Title, "Save Recipe");
  EXPECT_EQ(Dialogs->FileRequests.back().Suggested, QString::fromStdString(Recipe));
  // 512 is ROMSize (0x200) written in decimal.
  EXPECT_TRUE(ReadText(Recipe).starts_with("tavrox-recipe 1\nrom-size 512\n"));

  // Restore ROM puts the clean bytes back, so the recipe alone has to rebuild Corrupted.
  Ui().actRestoreROM->trigger();
  ASSERT_EQ(ReadBytes(ROM), TestROM(ROMSize));
  ApplyRecipe(Recipe);
  EXPECT_EQ(ReadBytes(ROM), Corrupted);
  EXPECT_EQ(Dialogs->Messages.last(), "The recipe's 4 corruptions have been applied.");
  EXPECT_EQ(Window->ROMSession().History().Count(), 4u) << "each step can be undone or switched off";
  // The recipe's size and CRC match the opened ROM, so no question is asked.
  EXPECT_TRUE(Dialogs->Questions.isEmpty()) << "made for this ROM: nothing to ask";
}

#ifdef TAVROX_CLI
TEST_F(RecipeWindow, TheCommandLineMakesTheWindowsBytesFromItsRecipe)
{
  CorruptSeveralWays();
  SaveRecipe(Recipe);
  const std::string Clean = Folder / "clean.nes", Made = Folder / "made.nes";
  WriteBytes(Clean, TestROM(ROMSize));
  const QString Command = QString("\"%1\" apply \"%2\" \"%3\" -o \"%4\"")
                              .arg(TAVROX_CLI, QString::fromStdString(Recipe), QString::fromStdString(Clean),
                                   QString::fromStdString(Made));
  // std::system gives 0 only when the command-line tool succeeds; the quotes keep paths with
  // spaces whole.
  ASSERT_EQ(std::system(Command.toLocal8Bit().constData()), 0) << Command.toStdString();
  EXPECT_EQ(ReadBytes(Made), ReadBytes(ROM));
}
#endif

TEST_F(RecipeWindow, ARecipeForAnotherROMIsAskedAbout)
{
  Corrupt("10", "1F", 0);
  SaveRecipe(Recipe);
  const std::string Other = Folder / "other.nes";
  TBytes OtherBytes = TestROM(ROMSize);
  // One changed byte keeps the size at 512 but changes the CRC-32, so the recipe no longer
  // matches.
  OtherBytes[0x100] = 0x55;
  WriteBytes(Other, OtherBytes);
  OpenROM(Other, {TConfirmAnswer::No});
  Backups.push_back(BackupBesideProgram("other.bak"));

  Dialogs->Answers = {TConfirmAnswer::No};
  ApplyRecipe(Recipe);
  // The first question came from opening other.nes; the second is the recipe's.
  ASSERT_EQ(Dialogs->Questions.size(), 2);
  EXPECT_TRUE(Dialogs->Questions.last().startsWith("This recipe was made for another ROM (size 512, CRC-32 "))
      << Dialogs->Questions.last().toStdString();
  EXPECT_EQ(ReadBytes(Other), OtherBytes) << "No changes nothing";

  Dialogs->Answers = {TConfirmAnswer::Yes};
  ApplyRecipe(Recipe);
  // Answering Yes applies the replace step, and byte 0x10 lies in its range 10–1F.
  EXPECT_EQ(ReadBytes(Other)[0x10], 0x00);
}

TEST_F(RecipeWindow, AMalformedRecipeIsRefusedAndNothingIsApplied)
{
  std::ofstream(Recipe) << "tavrox-recipe 1\nrom-size 512\nrom-crc32 0\nstep replace 10 1F value 00\nstep grow 20 2F\n";
  Dialogs->Answers = {TConfirmAnswer::Yes};
  ApplyRecipe(Recipe);
  ASSERT_EQ(Dialogs->Errors.size(), 1);
  EXPECT_TRUE(Dialogs->Errors[0].startsWith("Line 5 of the recipe: expected the mode")) << Dialogs->Errors[0].toStdString();
  EXPECT_EQ(ReadBytes(ROM), TestROM(ROMSize));
  EXPECT_EQ(Window->ROMSession().History().Count(), 0u);
}

TEST_F(RecipeWindow, ACorruptedCopyLeavesTheROMTheBackupAndTheHistoryAlone)
{
  // This trigger leaves Auto Save off, as the untouched ROM file afterwards shows, so the copy is
  // the only file that holds the change.
  Ui().mnuAutoSave->trigger();
  Corrupt("10", "1F", 0);
  const std::string Copy = Folder / "game-corrupted.nes";
  Dialogs->Files.push_back(QString::fromStdString(Copy));
  Ui().actSaveCorruptedCopy->trigger();
  EXPECT_EQ(Dialogs->FileRequests.back().Suggested, QString::fromStdString(Copy));
  EXPECT_EQ(ReadBytes(Copy)[0x10], 0x00);
  EXPECT_EQ(ReadBytes(ROM), TestROM(ROMSize));
  EXPECT_EQ(ReadBytes(Backup), TestROM(ROMSize));
  EXPECT_EQ(Window->ROMSession().History().Count(), 1u);

  // Choosing the ROM's own path as the copy is refused with a message, and nothing is written.
  Dialogs->Files.push_back(QString::fromStdString(ROM));
  Ui().actSaveCorruptedCopy->trigger();
  EXPECT_EQ(Dialogs->Messages.last(),
            QString::fromStdString("The copy would replace the ROM itself: " + ROM + ". Nothing has been written."));
  EXPECT_EQ(ReadBytes(ROM), TestROM(ROMSize));
}

TEST_F(RecipeWindow, TheJournalFollowsEveryChangeAndGoesWithTheBackup)
{
  CorruptSeveralWays();
  // The journal kept beside the backup, replayed, must give the same bytes as the ROM on disk.
  const std::optional<TCorruptionHistory> Journal = JournalHistory(Backup);
  ASSERT_TRUE(Journal);
  EXPECT_EQ(Journal->Image(), ReadBytes(ROM));
  // Closing and answering No removes both the backup and its journal.
  CloseWindow(TConfirmAnswer::No);
  EXPECT_FALSE(fs::exists(JournalPathFor(Backup)));
  EXPECT_FALSE(fs::exists(Backup));
}

// A window that ends without closing, as when the program is killed, leaves its backup and
// journal; the next one offers to take up where it ended.
TEST_F(RecipeWindow, AnUnfinishedSessionIsResumedWithItsHistory)
{
  CorruptSeveralWays();
  const TBytes Corrupted = ReadBytes(ROM);
  // Dropping the window without closing it leaves the files as a killed program would; SetUp then
  // builds a new window, as a new start would.
  Window.reset(); // no close: backup and journal stay
  WindowTest::SetUp();

  // Nothing is asked until a ROM is opened.
  ASSERT_EQ(Dialogs->Questions.size(), 0);
  Dialogs->Answers = {TConfirmAnswer::Yes};
  Dialogs->Files.push_back(QString::fromStdString(ROM));
  Ui().actOpenROM->trigger();
  ASSERT_EQ(Dialogs->Questions.size(), 1);
  EXPECT_TRUE(Dialogs->Questions[0].startsWith("Tavrox found an unfinished session for game.nes (backup made "));
  EXPECT_TRUE(Dialogs->Questions[0].endsWith(", 4 corruptions); the ROM holds these changes already. Do you wish to "
                                             "resume it?"));
  // The default is Yes because the ROM's bytes equal the journal's image.
  EXPECT_EQ(Dialogs->QuestionDefaults[0], TConfirmAnswer::Yes) << "the ROM is what the journal gives";
  EXPECT_EQ(ReadBytes(ROM), Corrupted);
  EXPECT_EQ(Window->ROMSession().History().Count(), 4u);
  // Four undos take back all four resumed steps, so the first session's backup is the base again.
  for (int Step = 0; Step < 4; ++Step)
    Ui().actUndo->trigger();
  EXPECT_EQ(ReadBytes(ROM), TestROM(ROMSize)) << "the backup of the first session is the base again";
}

TEST_F(RecipeWindow, AnUnfinishedSessionOfAChangedROMIsKeptAsideByDefault)
{
  Corrupt("10", "1F", 0);
  Window.reset();
  // The ROM no longer matches the journal's image, so the default answer to resuming becomes No.
  WriteBytes(ROM, TBytes(ROMSize, 0x33)); // the ROM changed since
  WindowTest::SetUp();
  Dialogs->Answers = {TConfirmAnswer::No};
  Dialogs->Files.push_back(QString::fromStdString(ROM));
  Ui().actOpenROM->trigger();
  ASSERT_EQ(Dialogs->QuestionDefaults.size(), 1u);
  EXPECT_EQ(Dialogs->QuestionDefaults[0], TConfirmAnswer::No);
  ASSERT_EQ(Dialogs->Messages.size(), 1);
  // The kept path is the message with its fixed opening cut off and its final period dropped.
  const std::string Aside = Dialogs->Messages[0].mid(QString("The backup from the earlier session has been kept as ").size()).chopped(1).toStdString();
  EXPECT_EQ(ReadBytes(Aside), TestROM(ROMSize));
  EXPECT_TRUE(fs::exists(JournalPathFor(Aside))) << "its journal went with it";
  // The new backup is made from the changed ROM.
  EXPECT_EQ(ReadBytes(Backup), TBytes(ROMSize, 0x33));
  // The set-aside backup and journal are removed here so they do not stay behind after the test.
  fs::remove(Aside);
  fs::remove(JournalPathFor(Aside));
}
