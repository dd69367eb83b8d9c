#include "ROMSession.h"

TCopyResult TROMSession::Open(const std::string& ROMPath, const std::string& BackupPath)
{
  Close();
  ROMFileName = ROMPath;
  BackupFileName = BackupPath;
  const TCopyResult Backup = CopyFileReplacing(ROMFileName, BackupFileName);
  Load();
  return Backup;
}

void TROMSession::Close()
{
  Edits.reset();
}

void TROMSession::Load()
{
  // Until the read succeeds the session holds no image, so nothing can be saved over the file.
  Edits.reset();
  Edits.emplace(LoadROMImage(ROMFileName));
}

void TROMSession::Apply(const TCorruptionStep& Step)
{
  Edits->Apply(Step);
}

void TROMSession::Undo()
{
  Edits->Undo();
}

void TROMSession::Redo()
{
  Edits->Redo();
}

void TROMSession::SetStepOn(std::size_t Index, bool On)
{
  Edits->SetOn(Index, On);
}

void TROMSession::Save() const
{
  SaveROMImage(ROMFileName, Edits->Image());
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
