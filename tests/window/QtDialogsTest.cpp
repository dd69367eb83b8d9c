// The real message boxes and open-file dialog, driven without a modal loop.

#include "ApplicationTitle.h"
#include "ErrorGuard.h"
#include "QtDialogs.h"
#include "TestFiles.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

QStringList ButtonTexts(const QMessageBox& Box)
{
  QStringList Texts;
  for (const QAbstractButton* Button : Box.buttons())
    Texts << Button->text();
  // QStringList::sort is case-sensitive, so '&' sorts before 'C': "&No" < "&Yes" < "Cancel".
  // Sorting keeps the comparison independent of the order the box holds its buttons in.
  Texts.sort();
  return Texts;
}

} // namespace

TEST(QtDialogs, TheConfirmationOffersItsButtonsWithYesAsDefault)
{
  const auto Box = MakeConfirmationBox(nullptr, "Do you wish to restore the backup?", TConfirmButtons::YesNoCancel);
  EXPECT_EQ(Box->windowTitle(), "Confirm");
  EXPECT_EQ(Box->icon(), QMessageBox::Question);
  EXPECT_EQ(Box->text(), "Do you wish to restore the backup?");
  EXPECT_EQ(ButtonTexts(*Box), QStringList({"&No", "&Yes", "Cancel"}));
  // Yes is the default button, so the Return cases below answer Yes in both button sets.
  EXPECT_EQ(Box->defaultButton()->text(), "&Yes");
  // A YesNo box offers no Cancel button at all.
  EXPECT_EQ(ButtonTexts(*MakeConfirmationBox(nullptr, "?", TConfirmButtons::YesNo)), QStringList({"&No", "&Yes"}));
}

TEST(QtDialogs, KeysAndTheCloseBoxGiveTheirAnswers)
{
  // Each case answers a fresh box by one key, or by closing it, and reads the answer the box was
  // left with.
  const struct {
    TConfirmButtons Buttons;
    Qt::Key Key; // Qt::Key_unknown: the close box
    TConfirmAnswer Answer;
  } Cases[] = {
      {TConfirmButtons::YesNoCancel, Qt::Key_Escape, TConfirmAnswer::Cancel},
      {TConfirmButtons::YesNo, Qt::Key_Escape, TConfirmAnswer::No},
      {TConfirmButtons::YesNoCancel, Qt::Key_Return, TConfirmAnswer::Yes},
      {TConfirmButtons::YesNo, Qt::Key_Return, TConfirmAnswer::Yes},
      {TConfirmButtons::YesNoCancel, Qt::Key_unknown, TConfirmAnswer::Cancel},
      {TConfirmButtons::YesNo, Qt::Key_unknown, TConfirmAnswer::No},
  };
  // A fresh box for every case, since an answered box is hidden and holds its first answer.
  for (const auto& Case : Cases) {
    const auto Box = MakeConfirmationBox(nullptr, "?", Case.Buttons);
    Box->show();
    // The box must be on screen before keyClick, or the key would not reach it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Box.get()));
    // close() takes the close box's path: it gives Cancel where the box has one and No where it
    // has not, just as Escape does.
    if (Case.Key == Qt::Key_unknown)
      Box->close();
    else
      QTest::keyClick(Box.get(), Case.Key);
    EXPECT_EQ(ConfirmationAnswer(*Box), Case.Answer) << QKeySequence(Case.Key).toString().toStdString();
    EXPECT_FALSE(Box->isVisible());
  }
}

// The inner block ends the dialogs' lifetime, so the loop after it checks that the box went with
// them rather than staying open on its own.
TEST(QtDialogs, TheExportMessageHasNoOwnerAndDoesNotBlock)
{
  {
    TQtDialogs Dialogs(nullptr);
    Dialogs.ShowExportDone("CDL data to saved to\n/roms/game.txt");
    QMessageBox* Shown = nullptr;
    // ShowExportDone hands back nothing and a non-modal show returns at once, so the box is found
    // among the visible top-level widgets.
    for (QWidget* Window : QApplication::topLevelWidgets())
      if (auto* const Box = qobject_cast<QMessageBox*>(Window); Box && Box->isVisible())
        Shown = Box;
    ASSERT_NE(Shown, nullptr);
    EXPECT_EQ(Shown->windowTitle(), "Tavrox");
    EXPECT_EQ(Shown->icon(), QMessageBox::Warning);
    EXPECT_EQ(Shown->text(), "CDL data to saved to\n/roms/game.txt");
    EXPECT_EQ(Shown->windowModality(), Qt::NonModal);
    EXPECT_EQ(Shown->parentWidget(), nullptr);
    // Closing any other window must still be able to end the program while this message is open.
    EXPECT_FALSE(Shown->testAttribute(Qt::WA_QuitOnClose)) << "it must not keep the program running";
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
  }
  // The box must be destroyed, not just hidden, once Dialogs is gone.
  for (QWidget* Window : QApplication::topLevelWidgets())
    EXPECT_EQ(qobject_cast<QMessageBox*>(Window), nullptr) << "the message outlived its dialogs";
}

// Prepare builds the dialog; Remember takes the filter and file from an accepted dialog, and the
// next Prepare starts from them even with a different title and filter list.
TEST(QtDialogs, TheOpenDialogRemembersTheAcceptedPathAndFilter)
{
  const TTempFolder Folder;
  WriteBytes(Folder / "game.nes", {1});
  TOpenDialog Dialog(nullptr);
  const auto First = Dialog.Prepare("Please select your NES ROM", {"iNES Image (*.nes)", "All Files (*)"});
  EXPECT_EQ(First->windowTitle(), "Please select your NES ROM");
  EXPECT_EQ(First->nameFilters(), QStringList({"iNES Image (*.nes)", "All Files (*)"}));
  EXPECT_EQ(First->fileMode(), QFileDialog::AnyFile) << "a typed name of a missing file is accepted";
  EXPECT_EQ(First->acceptMode(), QFileDialog::AcceptOpen);
  // With nothing remembered yet, the first filter of the list is selected.
  EXPECT_EQ(First->selectedNameFilter(), "iNES Image (*.nes)");

  // Choosing the second filter and a file stands in for the user's choice. "All Files (*)" is in
  // the second dialog's list as well, and that is the filter it shows selected.
  First->selectNameFilter("All Files (*)");
  First->selectFile(QString::fromStdString(Folder / "game.nes"));
  Dialog.Remember(*First);
  const auto Second = Dialog.Prepare("Please select your CDL file", {"CDL File (*.cdl)", "All Files (*)"});
  EXPECT_EQ(Second->selectedNameFilter(), "All Files (*)");
  EXPECT_EQ(Second->selectedFiles(), QStringList{QString::fromStdString(Folder / "game.nes")});
}

TEST(ApplicationTitle, IsTheExecutablesNameCutAtTheFirstDot)
{
  // Each name is taken from the path, cut at its first dot, and given an upper-case first letter
  // with the rest lower-case, e.g. "/opt/tavrox.bin.old" → "tavrox" → "Tavrox", and "TAVROX.EXE" →
  // "Tavrox".
  const std::pair<const char*, const char*> Cases[] = {
      {"/usr/bin/tavrox", "Tavrox"},        {"C:/Tools/TAVROX.EXE", "Tavrox"},
      {"/opt/tavrox.bin.old", "Tavrox"},    {"/build/tests/window_tests", "Window_tests"},
  };
  for (const auto& [Path, Title] : Cases)
    EXPECT_EQ(ApplicationTitle(Path).toStdString(), Title);
}
