/*
 * Runs an open ROM's life. Open takes over a TROMOpening: it makes the backup, moves the lock and
 * starts the journal. The edit operations change the history in Edits and record each change
 * through Changed. Save and Restore move bytes between the image and the file, and Close lets
 * everything go. Each change runs inside Changing, so listeners hear of it even when it throws
 * part-way. OwnsBackup and BaseIsBackup gate the journal: it runs only while this session made the
 * backup and the history starts from its bytes.
 */
#include "ROMSession.h"

#include "Errors.h"
#include "ROMOpening.h"
#include "safety/SessionMessages.h"

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Whether Tavrox's own file at Path is there as a regular file: one replaced by a link is no
// longer Tavrox's, and is never read, written or removed through it.
bool IsOwnFileThere(const std::string& Path)
{
  struct stat Info {};
  return ::lstat(Path.c_str(), &Info) == 0 && S_ISREG(Info.st_mode);
}

void RemoveOwnFile(const std::string& Path)
{
  if (IsOwnFileThere(Path))
    ::unlink(Path.c_str());
}

} // namespace

TROMSession::~TROMSession() = default;

void TROMSession::Listen(TSessionListener& Listener)
{
  Listeners.push_back(&Listener);
}

void TROMSession::StopListening(TSessionListener& Listener)
{
  // std::erase drops every registration of Listener, so one that listened twice stops with a
  // single call.
  std::erase(Listeners, &Listener);
}

template <typename TChange>
void TROMSession::Changing(TSessionChange Kind, TChange&& Change)
{
  try {
    Change();
  } catch (...) {
    // Listeners are told before the exception goes on, so a view can show the state a failed
    // change left.
    Tell(Kind);
    throw;
  }
  Tell(Kind);
}

void TROMSession::Tell(TSessionChange Kind)
{
  for (TSessionListener* Listener : Listeners)
    Listener->SessionChanged(Kind);
}

bool TROMSession::HasBackup() const
{
  return OwnsBackup && IsOwnFileThere(BackupFileName);
}

TCopyResult TROMSession::Open(TROMOpening&& Opening)
{
  // Close runs outside Changing(Opened), so the old ROM's Closed notice comes before the new ROM's
  // Opened.
  Close();
  TCopyResult Backup{true, {}};
  Changing(TSessionChange::Opened, [&] { Backup = TakeOver(std::move(Opening)); });
  return Backup;
}

TCopyResult TROMSession::TakeOver(TROMOpening&& Opening)
{
  // An undecided backup is renamed aside rather than overwritten; if that throws, this session
  // stays closed.
  if (Opening.Found)
    Opening.KeepFoundBackupAside();
  TCopyResult Backup{true, {}};
  if (!Opening.BackupMade) {
    // A journal without its backup belongs to no session any more; it must not stand beside
    // the new backup for a moment.
    RemoveOwnFile(JournalPathFor(Opening.BackupFileName));
    // A failed backup write does not throw: OwnsBackup stays false, and StartJournal then starts
    // no journal.
    Backup = WriteFileReplacing(Opening.BackupFileName, Opening.Image, TReplacedFile::OwnFile);
  }
  ROMFileName = Opening.ROMFileName;
  BackupFileName = Opening.BackupFileName;
  Lock = std::move(Opening.Lock);
  Lock.FollowROMFile(); // a found backup restored over the ROM gave it a new file
  OwnsBackup = Backup.Succeeded;
  BaseIsBackup = true;
  Stamp = Opening.Stamp;
  const bool Resumed = Opening.Resumed.has_value();
  if (Resumed)
    Edits.emplace(std::move(*Opening.Resumed));
  else
    Edits.emplace(std::move(Opening.Image));
  StartJournal();
  // DiffersFromFile answers false while Unsaved is false, so it is set just for this check and
  // cleared afterwards either way.
  Unsaved = Resumed;
  if (Resumed && DiffersFromFile())
    WriteImage();
  Unsaved = false;
  return Backup;
}

void TROMSession::Close(bool KeepBackup)
{
  // A session that is not open is left alone, and no one is told.
  if (ROMFileName.empty())
    return;
  Changing(TSessionChange::Closed, [&] {
    // The journal goes before the backup, so a journal is never left without its backup; a backup
    // replaced by a link is not touched.
    if (OwnsBackup && !KeepBackup && IsOwnFileThere(BackupFileName)) {
      Journal.Remove();
      RemoveOwnFile(BackupFileName);
    }
    Journal.Stop();
    Lock.Release();
    Edits.reset();
    OwnsBackup = false;
    ROMFileName.clear();
    BackupFileName.clear();
  });
}

void TROMSession::Load()
{
  // Until the read succeeds the session holds no image, so nothing can be saved over the file.
  Edits.reset();
  Edits.emplace(LoadROMImage(ROMFileName));
  Stamp = StampOf(ROMFileName);
  Unsaved = false;
  // Restore sets BaseIsBackup before this, so the journal restarts from the bytes just read, or is
  // removed after a failed copy.
  StartJournal();
}

void TROMSession::StartJournal()
{
  if (!OwnsBackup)
    return;
  if (BaseIsBackup)
    Journal.Start(JournalPathFor(BackupFileName), ROMFileName, *Edits);
  else
    Journal.Remove(); // a history that does not start from the backup's bytes has no journal
}

void TROMSession::Changed(std::span<const TJournalOperation> Operations)
{
  Unsaved = true;
  Journal.Record(Operations, *Edits);
}

void TROMSession::Apply(const TCorruptionStep& Step)
{
  ApplyAll({&Step, 1});
}

void TROMSession::ApplyAll(std::span<const TCorruptionStep> Steps)
{
  Changing(TSessionChange::Applied, [&] {
    std::vector<TJournalOperation> Operations;
    try {
      for (const TCorruptionStep& Step : Steps) {
        Edits->Apply(Step);
        // Only steps Edits accepted are collected: if the third of five throws, the journal
        // records two, matching the history.
        Operations.push_back({TJournalOperation::Apply, Step, 0});
      }
    } catch (...) {
      Changed(Operations); // the steps applied before the failure stay, and are recorded
      throw;
    }
    Changed(Operations);
  });
}

void TROMSession::Undo()
{
  // With nothing to undo, no listener is told and the journal is not touched.
  if (!Edits->CanUndo())
    return;
  Changing(TSessionChange::Undone, [&] {
    Edits->Undo();
    const TJournalOperation Operation{TJournalOperation::Undo, {}, 0};
    Changed({&Operation, 1});
  });
}

void TROMSession::Redo()
{
  if (!Edits->CanRedo())
    return;
  Changing(TSessionChange::Redone, [&] {
    Edits->Redo();
    const TJournalOperation Operation{TJournalOperation::Redo, {}, 0};
    Changed({&Operation, 1});
  });
}

void TROMSession::SetStepOn(std::size_t Index, bool On)
{
  if (Edits->IsOn(Index) == On)
    return;
  Changing(TSessionChange::Switched, [&] {
    Edits->SetOn(Index, On);
    const TJournalOperation Operation{On ? TJournalOperation::SwitchOn : TJournalOperation::SwitchOff, {}, Index};
    Changed({&Operation, 1});
  });
}

void TROMSession::ApplyInstead(std::size_t Index, std::span<const TCorruptionStep> Steps)
{
  // The index is checked before the empty-steps return, so a step not in effect raises even with
  // no steps.
  RequireInEffect(*Edits, Index);
  if (Steps.empty())
    return;
  Changing(TSessionChange::AppliedInstead, [&] {
    TJournalOperation Operation{TJournalOperation::ApplyInstead, {}, Index};
    Operation.Steps.assign(Steps.begin(), Steps.end());
    Edits->ApplyInstead(Index, Steps);
    Changed({&Operation, 1});
  });
}

bool TROMSession::CanReroll() const
{
  // Step is read only after IsOpen and CanUndo hold; Position() - 1 is the last step done.
  return IsOpen() && Edits->CanUndo() && TakesSeed(Edits->Step(Edits->Position() - 1));
}

void TROMSession::Reroll(std::uint64_t Seed)
{
  if (!CanReroll())
    throw TError("There is nothing to re-roll: the last corruption draws nothing from a seed.");
  // The step is copied with its new seed before Undo changes the history.
  TCorruptionStep Step = Edits->Step(Edits->Position() - 1);
  Step.Seed = Seed;
  Changing(TSessionChange::Rerolled, [&] {
    std::vector<TJournalOperation> Operations;
    try {
      // If Apply throws, the journal records the Undo alone, matching the history that is left.
      Edits->Undo();
      Operations.push_back({TJournalOperation::Undo, {}, 0});
      Edits->Apply(Step);
      Operations.push_back({TJournalOperation::Apply, Step, 0});
    } catch (...) {
      Changed(Operations); // what was done before the failure is recorded
      throw;
    }
    Changed(Operations);
  });
}

bool TROMSession::ChangedOnDisk() const
{
  // Compares the stamp from the last read or write with a fresh one; any difference counts.
  return StampOf(ROMFileName) != Stamp;
}

std::string TROMSession::ChangedOnDiskQuestion() const
{
  std::optional<std::string> NewLink;
  std::error_code Error;
  // The question names a link only when the file was not a link at the last stamp; the error_code
  // keeps both calls from throwing.
  if (std::filesystem::is_symlink(ROMFileName, Error) && (!Stamp || Stamp->LinkTarget.empty()))
    NewLink = std::filesystem::read_symlink(ROMFileName, Error).string();
  return ::ChangedOnDiskQuestion(ROMFileName, NewLink);
}

bool TROMSession::DiffersFromFile() const
{
  // With nothing unsaved, the file is taken to match without being read; otherwise it is compared
  // byte for byte, and an unreadable file counts as different.
  if (!IsOpen() || !Unsaved)
    return false;
  try {
    return LoadROMImage(ROMFileName) != Image();
  } catch (const TError&) {
    return true;
  }
}

std::vector<TClosingQuestion> TROMSession::ClosingQuestions() const
{
  std::vector<TClosingQuestion> Questions;
  if (DiffersFromFile())
    Questions.push_back(TClosingQuestion::SaveChanges);
  if (HasBackup())
    Questions.push_back(TClosingQuestion::RestoreBackup);
  return Questions;
}

void TROMSession::Save()
{
  WriteImage();
  // Saved is told only after a successful write, unlike the changes run through Changing.
  Tell(TSessionChange::Saved);
}

void TROMSession::WriteImage()
{
  SaveROMImage(ROMFileName, Edits->Image());
  Stamp = StampOf(ROMFileName);
  // The save may give the ROM a new file, so the lock follows it.
  Lock.FollowROMFile();
  Unsaved = false;
}

TCopyResult TROMSession::Restore()
{
  TCopyResult Copy;
  Changing(TSessionChange::Restored, [&] {
    Copy = RestoreFile();
    // After a failed copy the ROM's own bytes are reloaded, and StartJournal removes the journal
    // since the history no longer starts from the backup.
    BaseIsBackup = Copy.Succeeded;
    Load();
    Lock.FollowROMFile();
  });
  return Copy;
}

TCopyResult TROMSession::RestoreFile() const
{
  struct stat Info {};
  // A link at the backup path is refused before copying, so the ROM is never restored from what a
  // link points to.
  if (::lstat(BackupFileName.c_str(), &Info) == 0 && S_ISLNK(Info.st_mode))
    return {false, TLinkRefusedError(BackupFileName).Reason()};
  return CopyFileReplacing(BackupFileName, ROMFileName);
}
