// Every corruption can be undone, redone and switched off and on, from the Edit menu, its
// shortcuts and the history window; with Autosave the ROM file follows each time.

#include "WindowFixture.h"

#include "HistoryWindow.h"
#include "ui_HistoryWindow.h"

#include <QAccessible>
#include <QMenuBar>
#include <QSignalSpy>

// Each test starts with a 256-byte ROM written and opened, with Autosave on as the main window
// starts.
class History : public WindowTest {
protected:
  void SetUp() override
  {
    WindowTest::SetUp();
    WriteBytes(ROM, TestROM(ROMSize));
    OpenROM(ROM);
  }

  QAbstractItemModel& Rows() const { return *Window->HistoryWindow().Controls().lvwHistory->model(); }
  QString Cell(int Row, int Column) const { return Rows().index(Row, Column).data().toString(); }

  // At 256 bytes, offsets such as 0x98D fall outside the ROM.
  static constexpr std::size_t ROMSize = 0x100;
  std::string ROM = Folder / "game.nes";
};

TEST_F(History, TheEditMenuSitsBetweenFileAndHelpAndNamesWhatItUndoesAndRedoes)
{
  QStringList Menus;
  for (const QAction* Menu : Window->menuBar()->actions())
    Menus << Menu->text();
  EXPECT_EQ(Menus, QStringList({"&File", "&Edit", "&Tools", "&Help"}));
  EXPECT_EQ(Ui().actUndo->shortcut(), QKeySequence("Ctrl+Z"));
  EXPECT_EQ(Ui().actRedo->shortcuts(), QList<QKeySequence>({QKeySequence("Ctrl+Y"), QKeySequence("Ctrl+Shift+Z")}));
  EXPECT_EQ(Ui().actHistory->shortcut(), QKeySequence("Ctrl+H"));
  EXPECT_FALSE(Ui().actUndo->isEnabled());
  EXPECT_FALSE(Ui().actRedo->isEnabled());

  Ui().txtIncreaseBy->setText("01");
  // This range lies outside the ROM, so no step is recorded and Undo stays off.
  Corrupt("98D", "995", 1);
  EXPECT_FALSE(Ui().actUndo->isEnabled()) << "the range lies outside this small ROM";
  Corrupt("8D", "95", 1);
  EXPECT_TRUE(Ui().actUndo->isEnabled());
  // The label names the mode, the range padded to five hex digits, and the operand.
  EXPECT_EQ(Ui().actUndo->text(), "&Undo Increase 0008D-00095 by 01");
  EXPECT_FALSE(Ui().actRedo->isEnabled());
  EXPECT_EQ(Ui().actRedo->text(), "&Redo");

  // After the undo, the description moves from the Undo label to the Redo label.
  Ui().actUndo->trigger();
  EXPECT_FALSE(Ui().actUndo->isEnabled());
  EXPECT_EQ(Ui().actUndo->text(), "&Undo");
  EXPECT_EQ(Ui().actRedo->text(), "&Redo Increase 0008D-00095 by 01");
}

TEST_F(History, UndoAndRedoWriteTheROMAtOnceWithAutosave)
{
  // Mode 3 randomises the bytes; redo must give the same bytes because the step keeps its seed.
  Corrupt("10", "1F", 3);
  const TBytes Randomised = ReadBytes(ROM);
  ASSERT_NE(Randomised, TestROM(ROMSize));
  Ui().actUndo->trigger();
  EXPECT_EQ(ReadBytes(ROM), TestROM(ROMSize));
  Ui().actRedo->trigger();
  EXPECT_EQ(ReadBytes(ROM), Randomised) << "the same seed gives the same bytes";
  EXPECT_TRUE(Dialogs->Errors.isEmpty());
}

TEST_F(History, WithoutAutosaveUndoChangesOnlyTheImage)
{
  // Triggering the action turns Autosave off, so the file changes only when Save is triggered.
  Ui().mnuAutoSave->trigger();
  Corrupt("10", "1F", 0);
  Ui().actSaveROM->trigger();
  const TBytes Saved = ReadBytes(ROM);
  Ui().actUndo->trigger();
  EXPECT_EQ(ReadBytes(ROM), Saved);
  Ui().actSaveROM->trigger();
  EXPECT_EQ(ReadBytes(ROM), TestROM(ROMSize));
}

TEST_F(History, CtrlZAndCtrlYInAFieldRunUndoAndRedo)
{
  Corrupt("10", "10", 0);
  Ui().txtStartRange->setFocus();
  // Ctrl+Z in a line edit runs the window's Undo, not the field's own, so the field still reads
  // "10".
  QTest::keyClick(Ui().txtStartRange, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(ReadBytes(ROM), TestROM(ROMSize));
  EXPECT_EQ(Ui().txtStartRange->text(), "10") << "the field's own undo did not run";
  Ui().txtEvery->setFocus();
  QTest::keyClick(Ui().txtEvery, Qt::Key_Y, Qt::ControlModifier);
  EXPECT_EQ(ReadBytes(ROM)[0x10], 0x00);
  // Undo and then Ctrl+Shift+Z, the second redo shortcut, must leave offset 0x10 replaced with 00
  // again.
  QTest::keyClick(Ui().txtEvery, Qt::Key_Z, Qt::ControlModifier);
  QTest::keyClick(Ui().txtEvery, Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
  EXPECT_EQ(ReadBytes(ROM)[0x10], 0x00);
}

TEST_F(History, TheHistoryWindowFollowsSwitchesStepsAndFillsTheRangeFields)
{
  Ui().actHistory->trigger();
  EXPECT_TRUE(Window->HistoryWindow().isVisible());
  EXPECT_EQ(Window->HistoryWindow().Controls().lblPosition->text(), "No corruptions yet.");

  // The two steps overlap at 0x18-0x1F.
  Corrupt("10", "1F", 0);
  Ui().txtIncreaseBy->setText("01");
  Corrupt("18", "27", 1);
  ASSERT_EQ(Rows().rowCount(), 2);
  // Column 0 holds the step's number, counted from 1, and its check box; columns 1 to 3 hold the
  // range, the mode and the operand.
  EXPECT_EQ(Cell(0, 0), "1");
  EXPECT_EQ(Cell(0, 1), "00010-0001F");
  EXPECT_EQ(Cell(0, 2), "Replace");
  EXPECT_EQ(Cell(1, 2), "Increase");
  EXPECT_EQ(Cell(1, 3), "01");
  EXPECT_EQ(Rows().index(0, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Checked);

  // Switched off, the replace is gone and the increase applies to the bytes as they were.
  Rows().setData(Rows().index(0, 0), Qt::Unchecked, Qt::CheckStateRole);
  TBytes Expected = TestROM(ROMSize);
  for (int Offset = 0x18; Offset <= 0x27; ++Offset)
    ++Expected[Offset];
  EXPECT_EQ(ReadBytes(ROM), Expected);
  EXPECT_EQ(Rows().index(0, 0).data(Qt::CheckStateRole).value<Qt::CheckState>(), Qt::Unchecked);

  Ui().actUndo->trigger();
  // Only an undone step has a foreground colour; a step that is switched off but not undone does
  // not.
  EXPECT_TRUE(Rows().index(1, 0).data(Qt::ForegroundRole).isValid()) << "the undone step is drawn apart";
  EXPECT_FALSE(Rows().index(0, 0).data(Qt::ForegroundRole).isValid());
  EXPECT_EQ(Window->HistoryWindow().Controls().lblPosition->text(),
            "2 corruptions; the last 1 undone (in grey): Redo puts them back.");

  QTableView* const View = Window->HistoryWindow().Controls().lvwHistory;
  // The cell is clicked and then double-clicked, and the range fields are filled from that row's
  // step.
  const QPoint Cell = View->visualRect(Rows().index(1, 1)).center();
  QTest::mouseClick(View->viewport(), Qt::LeftButton, {}, Cell);
  QTest::mouseDClick(View->viewport(), Qt::LeftButton, {}, Cell);
  EXPECT_EQ(Ui().txtStartRange->text(), "00018");
  EXPECT_EQ(Ui().txtEndRange->text(), "00027");
}

TEST_F(History, EveryNthByteIsAStepOfItsOwnAndBadCountsChangeNothing)
{
  Ui().txtEvery->setText("4");
  Corrupt("10", "1F", 0);
  EXPECT_EQ(Dialogs->Messages.last(), "Bytes between 10 to 1F have been replaced with 00 (every 4th byte).");
  TBytes Expected = TestROM(ROMSize);
  // With every 4th byte, only 0x10, 0x14, 0x18 and 0x1C become 00.
  for (int Offset = 0x10; Offset <= 0x1F; Offset += 4)
    Expected[Offset] = 0;
  EXPECT_EQ(ReadBytes(ROM), Expected);
  EXPECT_EQ(Ui().actUndo->text(), "&Undo Replace 00010-0001F with 00 (every 4th byte)");

  // Zero, empty text and 65536 fall outside 1 to 65535. Each is reported as a message with the
  // text quoted, and the image stays as it was.
  for (const char* Every : {"0", "", "65536"}) {
    Ui().txtEvery->setText(Every);
    Corrupt("10", "1F", 0);
    EXPECT_EQ(Dialogs->Messages.last(),
              QString("\"Every\" takes a whole number of bytes from 1 to 65535, not \"%1\".").arg(Every));
    EXPECT_EQ(ReadBytes(ROM), Expected);
  }
  Ui().txtEvery->clear();
  // The field drops the letter and the minus sign as they are typed, leaving "12".
  QTest::keyClicks(Ui().txtEvery, "1a-2");
  EXPECT_EQ(Ui().txtEvery->text(), "12") << "only digits can be typed";
}

TEST_F(History, RestoreAndOpenROMStartANewHistory)
{
  Corrupt("10", "1F", 0);
  Ui().actRestoreROM->trigger();
  EXPECT_FALSE(Ui().actUndo->isEnabled());
  EXPECT_EQ(Rows().rowCount(), 0);
  Corrupt("10", "1F", 0);
  // Answering No to the confirmation, opening the ROM again still clears the history.
  OpenROM(ROM, {TConfirmAnswer::No});
  EXPECT_FALSE(Ui().actUndo->isEnabled());
  EXPECT_EQ(Rows().rowCount(), 0);
}

TEST_F(History, ScreenReadersMeetAWindowWhoseCheckBoxesSwitchByToggleAndByKey)
{
  Corrupt("10", "1F", 0);
  Corrupt("20", "2F", 0);
  TfrmHistory& HistoryWindow = Window->HistoryWindow();
  HistoryWindow.ShowBesideMainWindow();
  QAccessibleInterface* const Announced = QAccessible::queryAccessibleInterface(&HistoryWindow);
  ASSERT_TRUE(Announced);
  EXPECT_EQ(Announced->role(), QAccessible::Window) << "a window, not a filler";
  EXPECT_EQ(Announced->text(QAccessible::Name), "Corruption History");

  QTableView* const Table = HistoryWindow.Controls().lvwHistory;
  QAccessibleTableInterface* const Cells = QAccessible::queryAccessibleInterface(Table)->tableInterface();
  ASSERT_TRUE(Cells);
  QAccessibleInterface* const Box = Cells->cellAt(0, 0);
  ASSERT_TRUE(Box && Box->actionInterface());
  EXPECT_TRUE(Box->state().checkable);
  EXPECT_TRUE(Box->state().checked);
  EXPECT_FALSE(Cells->cellAt(0, 1)->state().checkable);
  EXPECT_EQ(Cells->cellAt(0, 1)->text(QAccessible::Name), "00010-0001F");

  // The toggle action switches the step off. With Autosave on, offset 0x10 holds the test image's
  // byte again, because the second step does not reach it.
  Box->actionInterface()->doAction(QAccessibleActionInterface::toggleAction());
  EXPECT_FALSE(Window->ROMSession().History().IsOn(0));
  EXPECT_FALSE(Box->state().checked);
  EXPECT_EQ(ReadBytes(ROM)[0x10], 0x10) << "switched off, and saved";

  // Space switches the step wherever the row's current cell is.
  Table->setFocus();
  // Space on any cell of a row switches that row's step, here step 0 back on from column 2.
  Table->setCurrentIndex(Rows().index(0, 2));
  QTest::keyClick(Table, Qt::Key_Space);
  EXPECT_TRUE(Window->ROMSession().History().IsOn(0));
  // On the check box cell itself, Space must switch the step only once, not once for the view and
  // again for the box.
  Table->setCurrentIndex(Rows().index(1, 0));
  QTest::keyClick(Table, Qt::Key_Space);
  EXPECT_FALSE(Window->ROMSession().History().IsOn(1)) << "and once only on the box itself";
}
