// The main window's handling of the ROM file itself: opening, saving, restoring and letting
// it go, with the questions that keep a person's ROM and its backup from being lost.

#include "TavroxMain.h"

#include "ui_TavroxMain.h"

#include "BackupPath.h"
#include "CDLRangeModel.h"
#include "DroppedFiles.h"
#include "ErrorGuard.h"
#include "FileNames.h"
#include "QtText.h"
#include "ROMOpening.h"
#include "safety/SessionMessages.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

namespace {

const QString StoredCaption = QStringLiteral("Tavrox v0.1.2");

QString FileNameOf(const std::string& Path)
{
  return FromCore(ExtractFileName(Path));
}

} // namespace

std::string TfrmTavroxMain::BackupFolder() const
{
  return BackupFolderFor(ToCore(QCoreApplication::applicationDirPath()));
}

bool TfrmTavroxMain::RequireROMImage()
{
  if (!Session.IsOpen())
    Dialogs->ShowMessage(QStringLiteral("No ROM image is loaded."));
  return Session.IsOpen();
}

QString TfrmTavroxMain::RestoreFailure(const TCopyResult& Copy) const
{
  return FromCore(RestoreFailedMessage(Session.BackupPath(), Copy.Reason));
}

void TfrmTavroxMain::actOpenROMExecute()
{
  const std::optional<std::string> Chosen =
      ChooseFile(QStringLiteral("Please select your NES ROM"), QStringLiteral("iNES Image (*.nes)"));
  if (Chosen)
    OpenROM(*Chosen);
}

void TfrmTavroxMain::OpenROM(const std::string& Path)
{
  // The new ROM's session is claimed before the open one is let go, so that a refusal leaves
  // the open ROM as it is; a ROM that shares the open one's backup can only follow it.
  const bool SharesSession = Session.IsOpen() && (SameFile(Path, Session.ROMPath()) ||
                                                  BackupPathFor(BackupFolder(), Path) == Session.BackupPath());
  if (SharesSession && !QueryCloseROM())
    return;
  if (SharesSession)
    CloseROM();
  std::optional<TROMOpening> Opening;
  try {
    Opening.emplace(Path, BackupPathFor(BackupFolder(), Path), TSessionProgram::Window);
  } catch (const TSessionInUseError&) {
    throw; // another window or command has it: nothing here changes
  } catch (const TSessionLockError&) {
    throw;
  } catch (...) {
    // A ROM that cannot be read is still the one chosen, once the open one is let go.
    if (QueryCloseROM()) {
      CloseROM();
      ShowROMChosen(Path);
    }
    throw;
  }
  if (!QueryCloseROM())
    return;
  CloseROM();
  if (!SettleFoundBackup(*Opening))
    return;
  ShowROMChosen(Path);
  const TCopyResult Backup = Session.Open(std::move(*Opening));
  if (!Backup)
    Dialogs->ShowMessage(FromCore(BackupNotMadeMessage(Session.BackupPath(), Backup.Reason)) +
                         QStringLiteral(" Changes saved to the ROM cannot be undone."));
}

void TfrmTavroxMain::OpenFiles(const std::optional<std::string>& ROM, const std::optional<std::string>& Log)
{
  if (ROM) {
    RunGuarded(*Dialogs, [&] { OpenROM(*ROM); });
    if (!Session.IsOpen())
      return; // its own error, or the user's Cancel, said all there is to say
  }
  if (!Log)
    return;
  if (!Session.IsOpen())
    Dialogs->ShowMessage(QStringLiteral("A code/data log lists ranges of a ROM: open the ROM first."));
  else
    RunGuarded(*Dialogs, [&] { OpenCDL(*Log); });
}

void TfrmTavroxMain::dragEnterEvent(QDragEnterEvent* Event)
{
  if (Event->mimeData()->hasUrls())
    Event->acceptProposedAction();
}

void TfrmTavroxMain::dropEvent(QDropEvent* Event)
{
  Event->acceptProposedAction();
  const TDroppedFiles Drop = ReadDrop(Event->mimeData()->urls());
  if (!Drop.Refusal.isEmpty())
    Dialogs->ShowMessage(Drop.Refusal);
  else
    OpenFiles(Drop.ROM, Drop.Log);
}

void TfrmTavroxMain::ShowROMChosen(const std::string& Path)
{
  ROMFileName = Path;
  setWindowTitle(QStringLiteral("Tavrox v0.1.1 - ") + FileNameOf(Path));
  SetControlsEnabled(true);
  ui->actOpenCDL->setEnabled(true);
  ui->mnuROMInformation->setEnabled(true);
  ui->pgcOptions->setCurrentIndex(ReplaceModeIndex());
}

bool TfrmTavroxMain::SettleFoundBackup(TROMOpening& Opening)
{
  if (!Opening.FoundBackup())
    return true;
  const TFoundBackupQuestion Question = Opening.Question();
  const TConfirmAnswer Default = Question.YesByDefault ? TConfirmAnswer::Yes : TConfirmAnswer::No;
  switch (Dialogs->Confirm(FromCore(Question.Text), TConfirmButtons::YesNoCancel, Default)) {
  case TConfirmAnswer::Yes:
    for (const std::string& Message : Opening.TakeUpFoundBackup())
      Dialogs->ShowMessage(FromCore(Message));
    return true;
  case TConfirmAnswer::No:
    Dialogs->ShowMessage(FromCore(Opening.KeepFoundBackupAside()));
    return true;
  case TConfirmAnswer::Cancel:
    break;
  }
  return false;
}

bool TfrmTavroxMain::QueryCloseROM()
{
  if (!Session.IsOpen())
    return true;
  for (const TClosingQuestion Question : Session.ClosingQuestions()) {
    const bool Settled = Question == TClosingQuestion::SaveChanges ? QuerySaveChanges() : QueryRestoreBackup();
    if (!Settled)
      return false;
  }
  return true;
}

bool TfrmTavroxMain::QuerySaveChanges()
{
  switch (Dialogs->Confirm(FromCore(SaveChangesQuestion(Session.ROMPath())), TConfirmButtons::YesNoCancel)) {
  case TConfirmAnswer::Yes:
    return SaveROM();
  case TConfirmAnswer::No:
    return true;
  case TConfirmAnswer::Cancel:
    break;
  }
  return false;
}

bool TfrmTavroxMain::QueryRestoreBackup()
{
  switch (Dialogs->Confirm(FromCore(RestoreBackupQuestion()), TConfirmButtons::YesNoCancel)) {
  case TConfirmAnswer::Yes:
    if (!MayWriteOverROM()) {
      KeepBackupAtClose = true;
      Dialogs->ShowMessage(FromCore(BackupKeptMessage()));
    } else if (const TCopyResult Copy = Session.RestoreFile(); !Copy) {
      KeepBackupAtClose = true;
      Dialogs->ShowMessage(RestoreFailure(Copy) + u' ' + FromCore(BackupKeptMessage()));
    }
    return true;
  case TConfirmAnswer::No:
    return true;
  case TConfirmAnswer::Cancel:
    break;
  }
  return false;
}

bool TfrmTavroxMain::MayWriteOverROM()
{
  return !Session.ChangedOnDisk() ||
         Dialogs->Confirm(FromCore(Session.ChangedOnDiskQuestion()), TConfirmButtons::YesNo) == TConfirmAnswer::Yes;
}

void TfrmTavroxMain::CloseROM()
{
  Session.Close(KeepBackupAtClose);
  KeepBackupAtClose = false;
  setWindowTitle(StoredCaption);
}

bool TfrmTavroxMain::SaveROM()
{
  if (!RequireROMImage() || !MayWriteOverROM())
    return false;
  Session.Save();
  return true;
}

void TfrmTavroxMain::actSaveROMExecute()
{
  SaveROM();
}

void TfrmTavroxMain::actRestoreROMExecute()
{
  if (!RequireROMImage() || !MayWriteOverROM())
    return;
  const TCopyResult Copy = Session.Restore();
  if (!Copy)
    Dialogs->ShowMessage(RestoreFailure(Copy));
}

void TfrmTavroxMain::actExitExecute()
{
  close();
}

void TfrmTavroxMain::closeEvent(QCloseEvent* Event)
{
  // A question that fails (a save that cannot be written) keeps the window open: nothing is
  // lost by a close that did not happen.
  bool CanClose = false;
  RunGuarded(*Dialogs, [&] { FormCloseQuery(CanClose); });
  if (!CanClose) {
    Event->ignore();
    return;
  }
  RunGuarded(*Dialogs, [this] { FormClose(); });
  Event->accept();
}

void TfrmTavroxMain::FormCloseQuery(bool& CanClose)
{
  CanClose = QueryCloseROM();
}

void TfrmTavroxMain::FormClose()
{
  RangeModel->ShowRanges(nullptr);
  CDLRanges.reset();
  CloseROM();
}
