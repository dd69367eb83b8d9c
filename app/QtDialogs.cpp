/*
 * Puts up the program's dialogs with Qt. Message, confirmation, file and settings boxes are modal:
 * they run exec() and return the answer. Export notices stay open without blocking, and
 * ExportMessages keeps them until they are hidden. MakeConfirmationBox builds a confirmation box
 * and ConfirmationAnswer reads it back by button role, so the pair can also be driven without
 * exec().
 */
#include "QtDialogs.h"

#include "ApplicationTitle.h"
#include "EmulatorSettingsDialog.h"
#include "FactsDialog.h"
#include "PlayKeysDialog.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace {

void RunMessageBox(QWidget* Owner, QMessageBox::Icon Icon, const QString& Text)
{
  // The box is modal on Owner, so exec() returns only once it is closed.
  QMessageBox Box(Icon, ApplicationTitle(), Text, QMessageBox::Ok, Owner);
  Box.exec();
}

} // namespace

std::unique_ptr<QMessageBox> MakeConfirmationBox(QWidget* Owner, const QString& Question, TConfirmButtons Buttons,
                                                 TConfirmAnswer Default)
{
  // The box starts with no standard buttons, so each button added below carries a role that
  // ConfirmationAnswer can map.
  auto Box = std::make_unique<QMessageBox>(QMessageBox::Question, QStringLiteral("Confirm"), Question,
                                           QMessageBox::NoButton, Owner);
  QPushButton* const Yes = Box->addButton(QStringLiteral("&Yes"), QMessageBox::YesRole);
  QPushButton* const No = Box->addButton(QStringLiteral("&No"), QMessageBox::NoRole);
  // Enter takes the default button, which is Yes unless No is asked for.
  Box->setDefaultButton(Default == TConfirmAnswer::No ? No : Yes);
  // Esc, and the close box, give Cancel where there is one and No otherwise.
  if (Buttons == TConfirmButtons::YesNoCancel)
    Box->setEscapeButton(Box->addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole));
  else
    Box->setEscapeButton(No);
  return Box;
}

TConfirmAnswer ConfirmationAnswer(const QMessageBox& Answered)
{
  QAbstractButton* const Clicked = Answered.clickedButton();
  // A box closed without any button counts as rejected and gives Cancel. With YesNo, Esc clicks No
  // and so gives No.
  const QMessageBox::ButtonRole Role = Clicked ? Answered.buttonRole(Clicked) : QMessageBox::RejectRole;
  if (Role == QMessageBox::YesRole)
    return TConfirmAnswer::Yes;
  if (Role == QMessageBox::NoRole)
    return TConfirmAnswer::No;
  return TConfirmAnswer::Cancel;
}

std::unique_ptr<QMessageBox> MakeExportDoneBox(const QString& Text)
{
  auto Box = std::make_unique<QMessageBox>(QMessageBox::Warning, QStringLiteral("Tavrox"), Text, QMessageBox::Ok);
  // The notice is non-modal, so the main window stays usable while it is open.
  Box->setWindowModality(Qt::NonModal);
  // It has no owner, so it must not keep the program running once the window has closed.
  Box->setAttribute(Qt::WA_QuitOnClose, false);
  return Box;
}

TQtDialogs::TQtDialogs(QWidget* DialogOwner) : Owner(DialogOwner), OpenDialog(DialogOwner) {}

TQtDialogs::~TQtDialogs() = default;

std::optional<QString> TQtDialogs::OpenFile(const QString& Title, const QStringList& Filters)
{
  return OpenDialog.Execute(Title, Filters);
}

std::optional<QString> TQtDialogs::SaveFile(const QString& Title, const QStringList& Filters, const QString& Suggested)
{
  QFileDialog Dialog(Owner, Title);
  Dialog.setAcceptMode(QFileDialog::AcceptSave);
  Dialog.setNameFilters(Filters);
  // The suggested name's suffix becomes the default: with "game.txt" suggested, a typed "copy"
  // comes back as "copy.txt".
  Dialog.setDefaultSuffix(QFileInfo(Suggested).suffix());
  Dialog.selectFile(Suggested);
  // A cancelled dialog, or one that selected nothing, gives no path.
  if (Dialog.exec() != QDialog::Accepted || Dialog.selectedFiles().isEmpty())
    return std::nullopt;
  return Dialog.selectedFiles().front();
}

void TQtDialogs::ShowMessage(const QString& Text)
{
  RunMessageBox(Owner, QMessageBox::NoIcon, Text);
}

TConfirmAnswer TQtDialogs::Confirm(const QString& Question, TConfirmButtons Buttons, TConfirmAnswer Default)
{
  const std::unique_ptr<QMessageBox> Box = MakeConfirmationBox(Owner, Question, Buttons, Default);
  // The unique pointer keeps the box alive after exec(), so the clicked button can still be read.
  Box->exec();
  return ConfirmationAnswer(*Box);
}

void TQtDialogs::ShowError(const QString& Message)
{
  RunMessageBox(Owner, QMessageBox::Critical, Message);
}

void TQtDialogs::ShowFacts(const QString& Title, const QList<QPair<QString, QString>>& Facts)
{
  TFactsDialog Dialog(Owner, Title, Facts);
  Dialog.exec();
}

void TQtDialogs::ShowExportDone(const QString& Text)
{
  // Boxes the user has closed are freed now. Open ones stay owned here, because a box has no
  // parent to delete it.
  std::erase_if(ExportMessages, [](const std::unique_ptr<QMessageBox>& Box) { return !Box->isVisible(); });
  ExportMessages.push_back(MakeExportDoneBox(Text));
  ExportMessages.back()->show();
}

std::optional<TPlayKeys> TQtDialogs::EditPlayKeys(const TPlayKeys& Current)
{
  TPlayKeysDialog Dialog(Owner, Current);
  if (Dialog.exec() != QDialog::Accepted)
    return std::nullopt;
  return Dialog.Keys();
}

std::optional<TEmulatorSettings> TQtDialogs::EditEmulatorSettings(const TEmulatorSettings& Current,
                                                                  const std::vector<TFoundEmulator>& Installed)
{
  TEmulatorSettingsDialog Dialog(Owner, Current, Installed);
  if (Dialog.exec() != QDialog::Accepted)
    return std::nullopt;
  return Dialog.Settings();
}
