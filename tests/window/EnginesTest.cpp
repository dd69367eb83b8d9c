// Tools, Engines: every mode aimed at a range, a part of the ROM or a range of the log; the
// header kept; re-rolls; and the note that a corruption changed the header.

#include "WindowFixture.h"

#include "ElidedLabel.h"
#include "EnginesWindow.h"
#include "SessionSignals.h"
#include "ui_EnginesWindow.h"

#include "CorruptionHistory.h"
#include "StepText.h"

#include <QAction>
#include <QHeaderView>
#include <QLabel>
#include <QSettings>

class Engines : public WindowTest {
protected:
  void SetUp() override
  {
    WindowTest::SetUp();
    // Clearing the stored settings keeps a choice saved by an earlier test, such as "Protect the
    // header" left unchecked, from changing this test's defaults.
    QSettings(QStringLiteral("tavrox"), QStringLiteral("tavrox")).clear();
    // The image is written before it is opened so that the session reads these bytes.
    WriteBytes(ROM, TestROM(ROMSize));
    OpenROM(ROM);
    Ui().actEngines->trigger();
  }

  TfrmEngines& Tool() const { return Window->EnginesWindow(); }
  Ui::TfrmEngines& Fields() const { return Tool().Controls(); }
  // Aim and Choose set the combo box by the enum's value, so they count on the items being listed
  // in the same order as TTarget and TCorruptionMode.
  void Aim(TTarget Target) const { Fields().cboTarget->setCurrentIndex(static_cast<int>(Target)); }
  void Choose(TCorruptionMode Mode) const { Fields().cboMode->setCurrentIndex(static_cast<int>(Mode)); }
  // This clicks the Engines window's own Corrupt button and hides WindowTest::Corrupt, which is
  // why the main window's version is called by its full name below.
  void Corrupt() const { QTest::mouseClick(Fields().cmdCorrupt, Qt::LeftButton); }
  const TCorruptionHistory& History() const { return Window->ROMSession().History(); }
  QString Note() const { return Window->findChild<TElidedLabel*>(QStringLiteral("NotesPanel"))->FullText(); }

  // The 16-byte header is followed by 16384 bytes, so the last offset is 16399 = 0x400F, which the
  // result text shows as 0400F.
  static constexpr std::size_t ROMSize = 16 + 16384;
  std::string ROM = Folder / "game.nes";
};

TEST_F(Engines, TheToolsMenuOpensItAsAWindowOfItsOwnBesideTheMainWindow)
{
  EXPECT_EQ(Ui().actEngines->shortcut(), QKeySequence("Ctrl+Shift+E"));
  EXPECT_TRUE(Tool().isVisible());
  EXPECT_TRUE(Tool().isWindow());
  EXPECT_FALSE(Tool().isModal());
  EXPECT_EQ(Tool().windowTitle(), "Corruption Engines");
  EXPECT_EQ(Tool().accessibleName(), "Corruption Engines");
}

TEST_F(Engines, ItListsEveryModeWithItsOwnFieldsAlone)
{
  // This is asserted first so that each mode the loop chooses has an item in the combo box.
  ASSERT_EQ(Fields().cboMode->count(), static_cast<int>(CorruptionModeCount));
  for (const TModeFacts& Mode : CorruptionModes) {
    Choose(Mode.Mode);
    EXPECT_EQ(Fields().cboMode->currentText().toStdString(), Mode.Name);
    const std::pair<TParameter, QWidget*> Rows[] = {{TParameter::Value, Fields().txtValue},
                                                    {TParameter::Match, Fields().txtMatch},
                                                    {TParameter::By, Fields().txtBy},
                                                    {TParameter::From, Fields().txtFrom},
                                                    {TParameter::Block, Fields().txtBlock}};
    // Each parameter's field is shown exactly when the mode has a rule for it, so any field shown
    // without a rule, or hidden with one, fails here.
    for (const auto& [Parameter, Field] : Rows)
      EXPECT_EQ(Field->isVisible(), RuleOf(Mode.Mode, Parameter).has_value()) << Mode.Word << " " << Field->objectName().toStdString();
    EXPECT_EQ(Fields().grpIntensity->isEnabled(), !Mode.ReadsOtherOffsets) << Mode.Word;
    EXPECT_EQ(Fields().grpSeed->isEnabled(), Mode.Seeded) << Mode.Word;
  }
  // After the loop: choosing bytes at random enables the seed again even for Xor.
  Choose(TCorruptionMode::Xor);
  Fields().rdoChosenBytes->setChecked(true);
  EXPECT_TRUE(Fields().grpSeed->isEnabled()) << "the seed chooses the bytes";
}

TEST_F(Engines, CorruptAppliesTheStepOfItsFieldsAndEnterDoesTheSame)
{
  Aim(TTarget::PRG);
  Choose(TCorruptionMode::Xor);
  Fields().txtValue->setText("ff");
  Corrupt();
  ASSERT_EQ(History().Count(), 1u);
  // With no CHR ROM, PRG runs from the first byte after the header, 16, to the last byte, ROMSize
  // - 1.
  const TCorruptionStep Xor{.First = 16, .Last = ROMSize - 1, .Mode = TCorruptionMode::Xor, .Value = 0xFF};
  EXPECT_EQ(History().Step(0), Xor);
  // The expected image comes from applying the same step to a fresh image, and the file on disk is
  // compared with it, which shows that the step was autosaved.
  TBytes Expected = TestROM(ROMSize);
  ApplyStep(Xor, Expected);
  EXPECT_EQ(ReadBytes(ROM), Expected) << "autosaved";
  EXPECT_EQ(Fields().lblResult->text(), "Bytes between 00010 to 0400F have been XORed with FF.");
  EXPECT_TRUE(Dialogs->Messages.isEmpty()) << "no box to close each time";

  Choose(TCorruptionMode::Shuffle);
  Fields().txtBlock->setText("16");
  Fields().txtSeed->setText("5eed");
  // Enter anywhere in the window: offscreen, the window is never active, so its shortcut is
  // found and triggered here.
  const QList<QAction*> Actions = Tool().actions();
  const auto Enter = std::find_if(Actions.begin(), Actions.end(), [](const QAction* Action) {
    // The list comparison depends on order, so only an action whose shortcuts are Return and then
    // Enter matches.
    return Action->shortcuts() == QList<QKeySequence>({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
  });
  ASSERT_NE(Enter, Actions.end());
  (*Enter)->trigger();
  ASSERT_EQ(History().Count(), 2u);
  // The seed text "5eed" is read as hex 0x5EED, and the block of 16 is carried in Operand.
  EXPECT_EQ(History().Step(1), (TCorruptionStep{.First = 16, .Last = ROMSize - 1, .Seed = 0x5EED,
                                                .Mode = TCorruptionMode::Shuffle, .Operand = 16}));
  // The step is applied on top of the Xor already in Expected, so the file must hold both steps.
  ApplyStep(History().Step(1), Expected);
  EXPECT_EQ(ReadBytes(ROM), Expected);
}

TEST_F(Engines, MistakesAreToldAndChangeNothing)
{
  Choose(TCorruptionMode::RotateLeft);
  Fields().txtBy->setText("9");
  Aim(TTarget::PRG);
  Corrupt();
  EXPECT_EQ(Dialogs->Errors, QStringList({"\"By\" takes a whole number of bits from 1 to 7, not \"9\"."}));
  // By is valid now, so the second error can only come from aiming at CHR ROM that this ROM does
  // not have.
  Aim(TTarget::CHR);
  Fields().txtBy->setText("3");
  Corrupt();
  EXPECT_EQ(Dialogs->Errors.size(), 2) << "a ROM without CHR ROM";
  // Without a loaded log, the problem is shown as a message and not as an error.
  Aim(TTarget::LogRange);
  Corrupt();
  EXPECT_EQ(Dialogs->Messages, QStringList({"Open a code/data log first: a random range is drawn from its data ranges."}));
  // None of the three attempts may add a step or touch the file.
  EXPECT_EQ(History().Count(), 0u);
  EXPECT_EQ(ReadBytes(ROM), TestROM(ROMSize));
}

// The header is kept unless asked; the main window tells, without a box, when a corruption
// changed it, and forgets it at the next change.
TEST_F(Engines, TheHeaderIsProtectedUnlessAskedAndItsChangeIsNoted)
{
  // The box starts checked because SetUp cleared the settings.
  EXPECT_TRUE(Fields().chkProtectHeader->isChecked());
  Ui().txtStartRange->setText("0");
  Ui().txtEndRange->setText("3");
  Choose(TCorruptionMode::Replace);
  Corrupt();
  EXPECT_EQ(Dialogs->Messages, QStringList({"The range 00000-00003 lies within the iNES header and trainer, which "
                                            "\"Protect the header\" keeps as they are."}));
  // Offsets 0 to 0x1F overlap the header, so the step is clipped to begin at 16.
  Ui().txtEndRange->setText("1F");
  Corrupt();
  ASSERT_EQ(History().Count(), 1u);
  EXPECT_EQ(History().Step(0).First, 16);
  EXPECT_EQ(Note(), "");

  // Unchecked, the step starts at 0. The note appears, but the message count stays at 1, so no box
  // was shown.
  Fields().chkProtectHeader->setChecked(false);
  Corrupt();
  EXPECT_EQ(Note(), "This changed the iNES header: the ROM may no longer load.");
  EXPECT_EQ(Dialogs->Messages.size(), 1);
  Ui().actUndo->trigger();
  EXPECT_EQ(Note(), "");

  // The main window's own Corrupt tells it too.
  Ui().txtReplaceByte->setText("4E");
  WindowTest::Corrupt("3", "3", 0);
  EXPECT_EQ(Note(), "This changed the iNES header: the ROM may no longer load.");

  // The choice is kept for the next window.
  TROMSession NoROM;
  TSessionSignals NoChanges(NoROM);
  TfrmEngines Next(NoROM, NoChanges, nullptr);
  EXPECT_FALSE(Next.Controls().chkProtectHeader->isChecked());
}

TEST_F(Engines, ReRollMakesTheLastStepAgainWithANewSeed)
{
  // Re-roll has no step to repeat until a corruption has been made.
  EXPECT_FALSE(Fields().cmdReroll->isEnabled());
  Choose(TCorruptionMode::Replace);
  Fields().rdoChosenBytes->setChecked(true);
  Fields().txtBytes->setText("5");
  Fields().txtSeed->setText("1");
  Ui().txtStartRange->setText("10");
  Ui().txtEndRange->setText("4F");
  Corrupt();
  ASSERT_TRUE(Fields().cmdReroll->isEnabled());
  // The re-rolled step takes the place of the last one, so the count stays at 1 while the seed
  // changes and the byte count of 5 is kept.
  QTest::mouseClick(Fields().cmdReroll, Qt::LeftButton);
  ASSERT_EQ(History().Count(), 1u);
  const TCorruptionStep& Rerolled = History().Step(0);
  EXPECT_NE(Rerolled.Seed, 1u);
  EXPECT_EQ(Fields().txtSeed->text().toStdString(), SeedText(Rerolled.Seed));
  EXPECT_EQ(Rerolled.Count, 5u);
  // Applying only the re-rolled step to a fresh image must give the file, so the bytes from seed 1
  // were put back.
  TBytes Expected = TestROM(ROMSize);
  ApplyStep(Rerolled, Expected);
  EXPECT_EQ(ReadBytes(ROM), Expected);
  EXPECT_EQ(Fields().lblResult->text().toStdString(),
            "Re-rolled: " + DescribeStep(Rerolled) + ", seed " + SeedText(Rerolled.Seed) + ".");
}

TEST_F(Engines, TheLogsRangesSortByAnyColumnAndADoubleClickFillsTheRangeFields)
{
  const std::string Log = Folder / "game.cdl";
  // The ranges are 16, 2, 256 and 8 bytes long.
  WriteBytes(Log, TestLog({{0x20, 0x2F}, {0x40, 0x41}, {0x100, 0x1FF}, {0x300, 0x307}}));
  OpenCDL(Log);
  QTableView& Table = *Fields().lvwLogRanges;
  ASSERT_EQ(Table.model()->rowCount(), 4);
  EXPECT_EQ(Table.model()->index(0, 3).data().toString(), "PRG");
  // Column 2 holds the length, so in descending order the 256-byte range at 00100 comes first and
  // the 2-byte range at 00040 comes last.
  Table.sortByColumn(2, Qt::DescendingOrder);
  EXPECT_EQ(Table.model()->index(0, 0).data().toString(), "00100");
  EXPECT_EQ(Table.model()->index(0, 2).data().toInt(), 0x100);
  EXPECT_EQ(Table.model()->index(3, 0).data().toString(), "00040");
  // Sorted by start in descending order, the rows are 300, 100, 40 and 20, so row 1 below is the
  // range 100-1FF.
  Table.sortByColumn(0, Qt::DescendingOrder);
  EXPECT_EQ(Table.model()->index(0, 0).data().toString(), "00300");

  Aim(TTarget::PRG);
  const QRect Cell = Table.visualRect(Table.model()->index(1, 0));
  QTest::mouseClick(Table.viewport(), Qt::LeftButton, {}, Cell.center());
  // The double-click fills the main window's range fields with that row and moves the target from
  // PRG to the range fields.
  QTest::mouseDClick(Table.viewport(), Qt::LeftButton, {}, Cell.center());
  EXPECT_EQ(Ui().txtStartRange->text(), "00100");
  EXPECT_EQ(Ui().txtEndRange->text(), "001FF");
  EXPECT_EQ(Fields().cboTarget->currentIndex(), static_cast<int>(TTarget::RangeFields));
}
