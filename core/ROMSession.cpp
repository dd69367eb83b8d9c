#include "ROMSession.h"

#include "Errors.h"
#include "FileNames.h"
#include "ROMOpening.h"
#include "SessionJournal.h"

#include <filesystem>

TROMSession::~TROMSession() = default;

bool TROMSession::HasBackup() const
{
  return OwnsBackup && IsRegularFile(BackupFileName);
}

TCopyResult TROMSession::Open(TROMOpening&& Opening)
{
  Close();
  if (Opening.Found)
    Opening.KeepFoundBackupAside();
  TCopyResult Backup{true, {}};
  if (!Opening.BackupMade) {
    // A journal without its backup belongs to no session any more; it must not stand beside
    // the new backup for a moment.
    RemoveJournal(Opening.BackupFileName);
    Backup = WriteFileReplacing(Opening.BackupFileName, Opening.Image);
  }
  ROMFileName = Opening.ROMFileName;
  BackupFileName = Opening.BackupFileName;
  Lock = std::move(Opening.Lock);
  OwnsBackup = Backup.Succeeded;
  BaseIsBackup = true;
  Stamp = Opening.Stamp;
  Edits.emplace(std::move(Opening.Image));
  for (const TCorruptionStep& Step : Opening.ResumedSteps)
    Edits->Apply(Step);
  Unsaved = !Opening.ResumedSteps.empty();
  KeepJournal();
  if (Unsaved)
    Save();
  return Backup;
}

void TROMSession::Close(bool KeepBackup)
{
  if (OwnsBackup && !KeepBackup && IsRegularFile(BackupFileName)) {
    RemoveJournal(BackupFileName);
    std::error_code Error;
    std::filesystem::remove(BackupFileName, Error);
  }
  Lock.Release();
  Edits.reset();
  OwnsBackup = false;
  ROMFileName.clear();
  BackupFileName.clear();
}

void TROMSession::Load()
{
  // Until the read succeeds the session holds no image, so nothing can be saved over the file.
  Edits.reset();
  Edits.emplace(LoadROMImage(ROMFileName));
  Stamp = StampOf(ROMFileName);
  Unsaved = false;
  KeepJournal();
}

void TROMSession::Changed()
{
  Unsaved = true;
  KeepJournal();
}

void TROMSession::KeepJournal() const
{
  if (!OwnsBackup)
    return;
  if (BaseIsBackup)
    WriteJournal(BackupFileName, Edits->Base(), Edits->StepsInEffect());
  else
    RemoveJournal(BackupFileName); // its steps no longer start from the backup's bytes
}

void TROMSession::Apply(const TCorruptionStep& Step)
{
  Edits->Apply(Step);
  Changed();
}

void TROMSession::ApplyAll(std::span<const TCorruptionStep> Steps)
{
  for (const TCorruptionStep& Step : Steps)
    Edits->Apply(Step);
  Changed();
}

void TROMSession::Undo()
{
  Edits->Undo();
  Changed();
}

void TROMSession::Redo()
{
  Edits->Redo();
  Changed();
}

void TROMSession::SetStepOn(std::size_t Index, bool On)
{
  Edits->SetOn(Index, On);
  Changed();
}

bool TROMSession::CanReroll() const
{
  return IsOpen() && Edits->CanUndo() && TakesSeed(Edits->Step(Edits->Position() - 1));
}

void TROMSession::Reroll(std::uint64_t Seed)
{
  if (!CanReroll())
    throw TError("There is nothing to re-roll: the last corruption draws nothing from a seed.");
  TCorruptionStep Step = Edits->Step(Edits->Position() - 1);
  Step.Seed = Seed;
  Edits->Undo();
  Edits->Apply(Step);
  Changed();
}

bool TROMSession::ChangedOnDisk() const
{
  return StampOf(ROMFileName) != Stamp;
}

bool TROMSession::DiffersFromFile() const
{
  if (!IsOpen() || !Unsaved)
    return false;
  try {
    return LoadROMImage(ROMFileName) != Image();
  } catch (const TError&) {
    return true;
  }
}

void TROMSession::Save()
{
  SaveROMImage(ROMFileName, Edits->Image());
  Stamp = StampOf(ROMFileName);
  Unsaved = false;
}

TCopyResult TROMSession::Restore()
{
  const TCopyResult Copy = RestoreFile();
  BaseIsBackup = Copy.Succeeded;
  Load();
  return Copy;
}

TCopyResult TROMSession::RestoreFile() const
{
  return CopyFileReplacing(BackupFileName, ROMFileName);
}
