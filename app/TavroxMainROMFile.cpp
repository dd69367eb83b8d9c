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
  return QStringLiteral("The backup %1 could not be restored: %2.")
      .arg(FromCore(Session.BackupPath()), FromCore(Copy.Reason));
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
  if (!QueryCloseROM())
    return;
  CloseROM();
  std::optional<TROMOpening> Opening;
  try {
    Opening.emplace(Path, BackupPathFor(BackupFolder(), Path));
  } catch (const TBackupInUseError&) {
    throw; // another window has it: nothing here changes
  } catch (...) {
    ShowROMChosen(Path); // a ROM that cannot be read is still the one chosen
    throw;
  }
  if (!SettleFoundBackup(*Opening))
    return;
  ShowROMChosen(Path);
  TCopyResult Backup;
  ChangeSession([&] { Backup = Session.Open(std::move(*Opening)); });
  if (!Backup)
    Dialogs->ShowMessage(QStringLiteral("The backup %1 could not be made: %2. Changes saved to the ROM cannot be undone.")
                             .arg(FromCore(Session.BackupPath()), FromCore(Backup.Reason)));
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
  const std::optional<TFoundBackup> Found = Opening.FoundBackup();
  if (!Found)
    return true;
  // A backup alone may be another ROM's of the same name, so No is the default; a session
  // left unfinished defaults to Yes only when the ROM is just what it left, for then it
  // surely was this ROM's.
  const bool Unfinished = Found->JournalSteps.has_value();
  const QString Question = FromCore(Unfinished ? UnfinishedSessionQuestion(*Found, Opening.ROMPath())
                                               : FoundBackupQuestion(*Found, Opening.ROMPath()));
  const TConfirmAnswer Default = Unfinished && Found->JournalGivesROM ? TConfirmAnswer::Yes : TConfirmAnswer::No;
  switch (Dialogs->Confirm(Question, TConfirmButtons::YesNoCancel, Default)) {
  case TConfirmAnswer::Yes:
    if (Unfinished)
      Opening.ResumeFoundSession();
    else
      Opening.RestoreFoundBackup();
    return true;
  case TConfirmAnswer::No:
    Dialogs->ShowMessage(FromCore(KeptAsideMessage(Opening.KeepFoundBackupAside())));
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
  if (Session.DiffersFromFile()) {
    const QString Question = QStringLiteral("Do you wish to save the changes to %1?").arg(FileNameOf(Session.ROMPath()));
    switch (Dialogs->Confirm(Question, TConfirmButtons::YesNoCancel)) {
    case TConfirmAnswer::Yes:
      if (!SaveROM())
        return false;
      break;
    case TConfirmAnswer::No:
      break;
    case TConfirmAnswer::Cancel:
      return false;
    }
  }
  return QueryRestoreBackup();
}

bool TfrmTavroxMain::QueryRestoreBackup()
{
  if (!Session.HasBackup())
    return true;
  switch (Dialogs->Confirm(QStringLiteral("Do you wish to restore the backup?"), TConfirmButtons::YesNoCancel)) {
  case TConfirmAnswer::Yes:
    if (const TCopyResult Copy = Session.RestoreFile(); !Copy) {
      KeepBackupAtClose = true;
      Dialogs->ShowMessage(RestoreFailure(Copy) + QStringLiteral(" The backup file has been kept."));
    }
    return true;
  case TConfirmAnswer::No:
    return true;
  case TConfirmAnswer::Cancel:
    break;
  }
  return false;
}

void TfrmTavroxMain::CloseROM()
{
  ChangeSession([this] { Session.Close(KeepBackupAtClose); });
  KeepBackupAtClose = false;
  setWindowTitle(StoredCaption);
}

bool TfrmTavroxMain::SaveROM()
{
  if (!RequireROMImage())
    return false;
  const QString Question =
      QStringLiteral("%1 was changed by another program. Do you wish to overwrite it?").arg(FileNameOf(Session.ROMPath()));
  if (Session.ChangedOnDisk() && Dialogs->Confirm(Question, TConfirmButtons::YesNo) != TConfirmAnswer::Yes)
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
  if (!RequireROMImage())
    return;
  TCopyResult Copy;
  ChangeSession([&] { Copy = Session.Restore(); });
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
