// Tools, Preview: the picture of the clean ROM and of the image as it is, following every
// change of the session on the emulator's own thread; re-rolls until a corruption shows; and
// the search for the bytes of a step, kept in its stead as one change. The emulator runs in
// its worker as users run it: the tests' fake core (its ROMs say what it shows), and the real
// Nestopia core with a real ROM when both are there.

#include "WindowFixture.h"

#include "CoreLocation.h"
#include "Errors.h"
#include "FakeROM.h"
#include "FindBytesWindow.h"
#include "HistoryWindow.h"
#include "InputScript.h"
#include "PreviewWindow.h"
#include "RandomStream.h"
#include "Recipe.h"
#include "StepText.h"
#include "ui_FindBytesWindow.h"
#include "ui_HistoryWindow.h"
#include "ui_PreviewWindow.h"

#include <array>
#include <csignal>
#include <deque>

namespace {

constexpr int Patience = 60'000; // ms: a machine busy with other builds runs the core slowly

// The fake ROM's background is its bytes 5 to 7; nothing else of it shows but its first ten.
const TBytes FakeGame = FakeROM('M', 0x204080);

} // namespace

class Preview : public WindowTest {
protected:
  TfrmPreview& Tool() const { return Window->PreviewWindow(); }
  Ui::TfrmPreview& Controls() const { return Tool().Controls(); }
  QString Outcome() const { return Controls().lblOutcome->text(); }

  // Opens ROM and the Preview, which runs Core (empty: Nestopia) for Seconds of play.
  void OpenWithPreview(const TBytes& ROM, const QString& Core, int Seconds)
  {
    WriteBytes(ROMPath, ROM);
    OpenROM(ROMPath);
    Controls().txtCore->setText(Core);
    emit Controls().txtCore->editingFinished();
    Controls().spnSeconds->setValue(Seconds);
    Controls().rdoPowerOn->setChecked(true);
    Ui().actPreview->trigger();
    ASSERT_TRUE(Tool().isVisible());
  }

  // Waits until the outcome line reads Expected (or starts with it) and no run is under way.
  void ExpectOutcome(const QString& Expected)
  {
    const QWidget* const Running = Tool().findChild<QWidget*>("RunningMark");
    const bool Shown = QTest::qWaitFor(
        [&] { return Outcome().startsWith(Expected) && !Running->isVisible(); }, Patience);
    ASSERT_TRUE(Shown) << "the outcome reads \"" << Outcome().toStdString() << "\", the note \""
                       << Controls().lblNote->text().toStdString() << "\"";
  }

  void ApplyRecipe(const std::vector<TCorruptionStep>& Steps)
  {
    WriteRecipeFile(RecipePath, MakeRecipe(ReadBytes(ROMPath), Steps));
    Dialogs->Files.push_back(QString::fromStdString(RecipePath));
    Ui().actApplyRecipe->trigger();
  }

  std::string ROMPath = Folder / "game.nes";
  std::string RecipePath = Folder / "steps.tavrox";
};

TEST_F(Preview, TheToolsMenuOpensItBesideTheMainWindowAndAMissingPictureIsNoMessageBox)
{
  EXPECT_EQ(Ui().actPreview->shortcut(), QKeySequence("F6"));
  EXPECT_EQ(Ui().actRerollUntilShows->shortcut(), QKeySequence("F8"));
  OpenWithPreview(FakeGame, QString::fromUtf8(TAVROX_FAKE_CORE), 2);
  EXPECT_EQ(Tool().windowTitle(), "Preview");
  EXPECT_EQ(Tool().accessibleName(), "Preview");
  ExpectOutcome("Same picture as the clean ROM.");
  EXPECT_FALSE(Controls().lblClean->pixmap().isNull());
  EXPECT_EQ(Controls().lblNow->pixmap().size(), QSize(512, 480)) << "256 x 240 at twice the size";

  // A core that is not there is told in the window, and nothing else changes.
  Controls().txtCore->setText(QString::fromStdString(Folder / "no-core.so"));
  emit Controls().txtCore->editingFinished();
  QTest::qWait(50);
  EXPECT_TRUE(Controls().lblNote->text().contains("no-core.so")) << Controls().lblNote->text().toStdString();
  EXPECT_TRUE(Dialogs->Messages.isEmpty());
  EXPECT_TRUE(Dialogs->Errors.isEmpty());
}

// The settings are kept for the next start; a script with a mistake is refused with its place,
// and runs keep the last good one.
TEST_F(Preview, ItsSettingsAreKeptAndAMalformedScriptIsRefusedWithThePlaceOfTheMistake)
{
  OpenWithPreview(FakeGame, QString::fromUtf8(TAVROX_FAKE_CORE), 3);
  Controls().txtScript->setText("a@10+5");
  emit Controls().txtScript->editingFinished();
  Controls().txtScript->setText("a@10,jump@5");
  emit Controls().txtScript->editingFinished();
  EXPECT_EQ(Controls().lblScriptError->text(),
            "Input script, character 6: \"jump\" is not a button (a, b, select, start, up, down, left, right). "
            "The last good script is kept.");
  EXPECT_EQ(Tool().Plan().Script, ParseInputScript("a@10+5"));
  EXPECT_EQ(Tool().Plan().Frames, 180);
  Controls().spnTries->setValue(7);

  const TfrmTavroxMain Later(std::make_unique<TScriptedDialogs>());
  const Ui::TfrmPreview& Kept = Later.PreviewWindow().Controls();
  EXPECT_EQ(Kept.txtScript->text(), "a@10+5");
  EXPECT_EQ(Kept.spnSeconds->value(), 3);
  EXPECT_EQ(Kept.spnTries->value(), 7);
  EXPECT_EQ(Kept.txtCore->text(), TAVROX_FAKE_CORE);
  EXPECT_TRUE(Later.PreviewWindow().Plan().Start.State.empty()) << "no scene yet";
  Controls().txtScript->setText(QString::fromUtf8(DefaultInputScript.data(), DefaultInputScript.size()));
  emit Controls().txtScript->editingFinished();
}

// A scene is the clean ROM's state after the seconds of play; runs from it go on from there,
// and a change of graphics shows at once.
TEST_F(Preview, RunsFromAMarkedSceneGoOnFromTheCleanROMsState)
{
  OpenWithPreview(FakeGame, QString::fromUtf8(TAVROX_FAKE_CORE), 2);
  ExpectOutcome("Same picture as the clean ROM.");
  Controls().rdoScene->setChecked(true);
  EXPECT_EQ(Controls().lblScene->text(), "No scene marked: runs start at power-on.");
  QTest::mouseClick(Controls().cmdMarkScene, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return Controls().lblScene->text() == "Scene: frame 120."; }, Patience))
      << Controls().lblScene->text().toStdString();
  Controls().spnSeconds->setValue(1);
  EXPECT_EQ(Tool().Plan().Start.Frame, 120);
  EXPECT_EQ(Tool().Plan().Frames, 60);
  ExpectOutcome("Same picture as the clean ROM.");
  Ui().txtReplaceByte->setText("00");
  Corrupt("00005", "00007", 0); // the background
  ExpectOutcome("Changed: ");
  Controls().rdoPowerOn->setChecked(true);
  EXPECT_TRUE(Tool().Plan().Start.State.empty());
}

// The class of the image follows every change: a corruption of graphics bytes shows, and
// Undo brings back the clean ROM's picture.
TEST_F(Preview, ACorruptionOfCHRBytesChangesThePictureAndUndoBringsItBack)
{
  const auto Data = RealDataFolder();
  if (!Data || !std::filesystem::exists(*Data / "nes" / "megamountain.nes"))
    GTEST_SKIP() << "needs megamountain.nes of the real data";
  try {
    ChooseCore(std::nullopt);
  } catch (const TError&) {
    GTEST_SKIP() << "needs the libretro-nestopia core";
  }
  OpenWithPreview(ReadBytes((*Data / "nes" / "megamountain.nes").string()), {}, 10);
  ExpectOutcome("Same picture as the clean ROM.");
  Corrupt("08010", "0A00F", 3); // every byte of the CHR ROM, at random
  ExpectOutcome("Changed: ");
  EXPECT_TRUE(Outcome().endsWith("% of the picture differs, still moving.")) << Outcome().toStdString();
  Ui().actUndo->trigger();
  ExpectOutcome("Same picture as the clean ROM.");
}

TEST_F(Preview, AROMTheCoreRefusesShowsTheRefusal)
{
  OpenWithPreview(FakeGame, QString::fromUtf8(TAVROX_FAKE_CORE), 2);
  ExpectOutcome("Same picture as the clean ROM.");
  Ui().txtReplaceByte->setText("52"); // 'R': the fake core refuses the ROM
  Corrupt("00004", "00004", 0);
  ExpectOutcome("The emulator core refused this ROM.");
  EXPECT_TRUE(Controls().lblNow->pixmap().isNull());
  EXPECT_FALSE(Controls().lblClean->pixmap().isNull());
  EXPECT_EQ(Controls().lblOutcome->toolTip(), "This is no fake ROM.\n") << "the core's log";
  EXPECT_TRUE(Dialogs->Errors.isEmpty());
}

TEST_F(Preview, ClosingThePreviewEndsItsWorker)
{
  OpenWithPreview(FakeGame, QString::fromUtf8(TAVROX_FAKE_CORE), 2);
  ExpectOutcome("Same picture as the clean ROM.");
  const pid_t Worker = Tool().WorkerId();
  ASSERT_GT(Worker, 0);
  EXPECT_EQ(::kill(Worker, 0), 0);
  Tool().close();
  EXPECT_EQ(::kill(Worker, 0), -1) << "the worker is gone, reaped";
  EXPECT_EQ(Tool().WorkerId(), -1);
}

// The step changes one byte chosen by its seed, and only three of its thousand bytes show:
// the seeds tried first choose others, and the first that chooses one of the three is kept,
// as the one re-rolled step of the history.
TEST_F(Preview, RerollKeepsTheFirstSeedThatShows)
{
  OpenWithPreview(FakeGame, QString::fromUtf8(TAVROX_FAKE_CORE), 2);
  constexpr std::uint32_t Length = 0x3FF - 5 + 1;
  std::vector<std::uint64_t> Unseen, Seen;
  for (std::uint64_t Seed = 1; Unseen.size() < 3 || Seen.size() < 2; ++Seed) {
    const std::uint32_t Chosen = ChosenOffsets(Seed, Length, 1).front();
    std::uint8_t Written;
    FillFromRandomStream(Seed, 0, {&Written, 1});
    if (Chosen >= 5 && Written != 0x11)
      Unseen.push_back(Seed);
    else if (Chosen < 3 && Written != FakeGame[5 + Chosen])
      Seen.push_back(Seed);
  }
  const TCorruptionStep Step{.First = 5, .Last = 0x3FF, .Seed = Unseen[0], .Count = 1, .Mode = TCorruptionMode::Random};
  ApplyRecipe({Step});
  ExpectOutcome("Same picture as the clean ROM.");
  std::deque<std::uint64_t> Tried = {Unseen[1], Unseen[2], Seen[0], Seen[1]};
  Tool().SetSeedSource([&] {
    const std::uint64_t Seed = Tried.front();
    Tried.pop_front();
    return Seed;
  });
  Controls().spnTries->setValue(4);
  Ui().actRerollUntilShows->trigger();
  const bool Done = QTest::qWaitFor([&] { return !Controls().lblResult->text().startsWith("Re-rolling"); }, Patience);
  ASSERT_TRUE(Done);
  EXPECT_EQ(Controls().lblResult->text().toStdString(), "It showed after 3 tries: seed " + SeedText(Seen[0]) + " kept.");
  const TCorruptionHistory& History = Window->ROMSession().History();
  ASSERT_EQ(History.Count(), 1u);
  TCorruptionStep Kept = Step;
  Kept.Seed = Seen[0];
  EXPECT_EQ(History.Step(0), Kept);
  ExpectOutcome("Changed: ");

  // Seeds that all change nothing leave the history as it was.
  Ui().actUndo->trigger();
  ApplyRecipe({Step});
  Tried = {Unseen[1], Unseen[2]};
  Controls().spnTries->setValue(2);
  QTest::mouseClick(Controls().cmdReroll, Qt::LeftButton);
  ASSERT_TRUE(QTest::qWaitFor([&] { return !Controls().lblResult->text().startsWith("Re-rolling"); }, Patience));
  EXPECT_EQ(Controls().lblResult->text(), "None of 2 tries showed: the step stays as it was.");
  EXPECT_EQ(History.Step(0), Step);
  EXPECT_EQ(History.Count(), 1u);
}

// The bytes the search finds, kept in the step's stead, give the image the search tested: the
// image without the step, with those bytes as the step left them. One Undo puts the step back.
TEST_F(Preview, KeepOnlyTheseGivesTheImageTheSearchFoundAndOneUndoPutsTheStepBack)
{
  OpenWithPreview(FakeGame, QString::fromUtf8(TAVROX_FAKE_CORE), 2);
  Tool().close();
  // Random bytes over the background and eight bytes that show nowhere; a seed that leaves the
  // pixel format (byte 8) and the frames (byte 9) alone.
  TCorruptionStep Step{.First = 5, .Last = 0x10, .Mode = TCorruptionMode::Random};
  for (std::array<std::uint8_t, 12> Written{};; ++Step.Seed) {
    FillFromRandomStream(Step.Seed, 0, Written);
    if (Written[3] != '5' && Written[3] != '1' && Written[4] != 'D' && Written[0] != FakeGame[5])
      break;
  }
  ApplyRecipe({Step});
  const TBytes Corrupted = Window->ROMSession().Image();

  Ui::TfrmHistory& History = Window->HistoryWindow().Controls();
  Ui().actHistory->trigger();
  History.lvwHistory->setCurrentIndex(History.lvwHistory->model()->index(0, 1));
  ASSERT_TRUE(History.cmdFindBytes->isEnabled());
  QTest::mouseClick(History.cmdFindBytes, Qt::LeftButton);
  Ui::TfrmFindBytes& Search = Window->FindBytesWindow().Controls();
  ASSERT_TRUE(QTest::qWaitFor([&] { return Search.cmdKeepOnly->isEnabled(); }, Patience))
      << Search.lblVerdict->text().toStdString();
  const std::vector<TFoundByte> Found = Window->FindBytesWindow().Bytes();
  ASSERT_FALSE(Found.empty());
  EXPECT_EQ(Search.lvwBytes->rowCount(), static_cast<int>(Found.size()));
  TBytes Predicted = FakeGame;
  for (const TFoundByte& Byte : Found) {
    EXPECT_GE(Byte.Offset, 5) << "only the background shows";
    EXPECT_LE(Byte.Offset, 7);
    EXPECT_EQ(Byte.Old, FakeGame[static_cast<std::size_t>(Byte.Offset)]);
    Predicted[static_cast<std::size_t>(Byte.Offset)] = Byte.New;
  }

  // Saved as a recipe, the bytes give that image from the clean ROM.
  Dialogs->Files.push_back(QString::fromStdString(RecipePath));
  QTest::mouseClick(Search.cmdSaveRecipe, Qt::LeftButton);
  TBytes FromRecipe = FakeGame;
  for (const TCorruptionStep& Kept : StepsOf(ReadRecipeFile(RecipePath)))
    ApplyStep(Kept, FromRecipe);
  EXPECT_EQ(FromRecipe, Predicted);

  QTest::mouseClick(Search.cmdKeepOnly, Qt::LeftButton);
  const TROMSession& Session = Window->ROMSession();
  EXPECT_EQ(Session.Image(), Predicted);
  EXPECT_EQ(ReadBytes(ROMPath), Predicted) << "Autosave wrote it";
  EXPECT_FALSE(Session.History().IsOn(0));
  EXPECT_EQ(Session.History().Count(), 1 + Found.size());
  EXPECT_FALSE(Search.cmdKeepOnly->isEnabled()) << "the bytes are kept already";
  EXPECT_TRUE(Ui().actUndo->text().startsWith("&Undo Keep only")) << Ui().actUndo->text().toStdString();

  Ui().actUndo->trigger();
  EXPECT_EQ(Session.Image(), Corrupted);
  EXPECT_TRUE(Session.History().IsOn(0));
  EXPECT_EQ(Session.History().Position(), 1u);
  Ui().actRedo->trigger();
  EXPECT_EQ(Session.Image(), Predicted);
}
