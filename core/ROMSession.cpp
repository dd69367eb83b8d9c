#include "ROMSession.h"

#include "Errors.h"
#include "FileNames.h"
#include "ROMOpening.h"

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
  const TCopyResult Backup = Opening.BackupMade ? TCopyResult{true, {}} : WriteFileReplacing(Opening.BackupFileName, Opening.Image);
  ROMFileName = Opening.ROMFileName;
  BackupFileName = Opening.BackupFileName;
  Lock = std::move(Opening.Lock);
  OwnsBackup = Backup.Succeeded;
  Stamp = Opening.Stamp;
  Unsaved = false;
  Edits.emplace(std::move(Opening.Image));
  return Backup;
}

void TROMSession::Close(bool KeepBackup)
{
  if (OwnsBackup && !KeepBackup && IsRegularFile(BackupFileName)) {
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
}

void TROMSession::Changed()
{
  Unsaved = true;
}

void TROMSession::Apply(const TCorruptionStep& Step)
{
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
  Load();
  return Copy;
}

TCopyResult TROMSession::RestoreFile() const
{
  return CopyFileReplacing(BackupFileName, ROMFileName);
}
