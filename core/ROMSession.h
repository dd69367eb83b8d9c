#pragma once

#include "CorruptionHistory.h"
#include "FileStamp.h"
#include "ROMFile.h"
#include "SessionEvents.h"
#include "journal/SessionJournal.h"
#include "safety/SessionLock.h"

#include <optional>
#include <string>
#include <vector>

class TROMOpening;

// The questions asked before a session's ROM is let go (Exit, opening another ROM), in the
// order they are asked.
enum class TClosingQuestion {
  SaveChanges,   // Yes saves (see SaveChangesQuestion); a save that fails keeps the ROM open
  RestoreBackup, // Yes restores (see RestoreBackupQuestion), after asking ChangedOnDiskQuestion
                 // when another program changed the ROM since; No to that keeps the backup
};

// The ROM a person works on: its file, its backup, the image as read (the base), the
// corruptions made since, and the image they give. Everything the window does to a ROM goes
// through here, so it runs the same without a window.
//
// The session is claimed when the ROM is opened (see TROMOpening and TSessionLock) and let go
// at the close, which deletes the backup unless asked to keep it. Beside the backup, the
// session keeps its crash journal up to date (see journal/SessionJournal.h): every change to
// the history passes through Changed, which records it there.
class TROMSession {
public:
  TROMSession() = default;
  TROMSession(const TROMSession&) = delete;
  TROMSession& operator=(const TROMSession&) = delete;
  ~TROMSession();

  // Listener is told of every change from now on, until it stops listening; it must outlive
  // that.
  void Listen(TSessionListener& Listener);
  void StopListening(TSessionListener& Listener);

  bool IsOpen() const { return Edits.has_value(); }
  // Only while open.
  const std::string& ROMPath() const { return ROMFileName; }
  const std::string& BackupPath() const { return BackupFileName; }
  const std::string& LockPath() const { return Lock.Record().LockPath; }
  const TCorruptionHistory& History() const { return *Edits; }
  const TROMImage& Image() const { return Edits->Image(); }
  // Whether this session's backup file is there, to be restored.
  bool HasBackup() const;

  // Takes over an opened ROM, with a new, empty history or the one taken up. A backup found
  // at its backup path that was not dealt with is kept aside (never overwritten); unless the
  // file there is this ROM's backup already, the backup is made from the bytes read, never
  // through a link. The result tells whether it was made. A session taken up writes the ROM
  // file from its history when the file holds other bytes.
  TCopyResult Open(TROMOpening&& Opening);
  // Lets the ROM go and deletes its backup and journal, unless KeepBackup.
  void Close(bool KeepBackup = false);

  void Apply(const TCorruptionStep& Step);
  // Applies the steps in order, each a step of the history of its own.
  void ApplyAll(std::span<const TCorruptionStep> Steps);
  void Undo();
  void Redo();
  void SetStepOn(std::size_t Index, bool On);
  // Switches the step at Index off and applies Steps in its stead, as one change of the
  // history that one Undo takes back (see TCorruptionHistory::ApplyInstead); the journal is
  // written once. Unless the step is in effect, raises TError.
  void ApplyInstead(std::size_t Index, std::span<const TCorruptionStep> Steps);
  // Whether the last step done draws from its seed, so that another seed can change its bytes.
  bool CanReroll() const;
  // Undoes the last step done and applies it again with Seed, as one change of the history:
  // the step keeps its place, what could have been redone is dropped, and the journal is
  // written once. Without such a step, raises TError.
  void Reroll(std::uint64_t Seed);

  // Whether another program changed the ROM file (its identity, size, modification or change
  // time) since this session last read or wrote it.
  bool ChangedOnDisk() const;
  // The question to ask before writing over it then (see ChangedOnDiskQuestion).
  std::string ChangedOnDiskQuestion() const;
  // Whether the image holds changes the ROM file lacks.
  bool DiffersFromFile() const;
  // The questions to ask before letting the ROM go, in order.
  std::vector<TClosingQuestion> ClosingQuestions() const;
  // Writes the image over the ROM file.
  void Save();
  // Copies the backup over the ROM file and reads it again, with a new, empty history.
  TCopyResult Restore();
  // Copies the backup over the ROM file, as the last thing before closing.
  TCopyResult RestoreFile() const;

  // The message of a journal write that failed, once per failure.
  std::optional<std::string> TakeJournalFailure() { return Journal.TakeFailure(); }
  // Whether the crash journal lacks changes, a write having failed since it was last in step.
  bool JournalIsBehind() const { return Journal.IsBehind(); }

private:
  // Runs Change, then tells the listeners, also when it failed part-way.
  template <typename TChange>
  void Changing(TSessionChange Kind, TChange&& Change);
  void Tell(TSessionChange Kind);
  TCopyResult TakeOver(TROMOpening&& Opening);
  void WriteImage();
  void Load();
  void StartJournal();
  // After every change to the history: the image is no longer the file's, and the journal
  // records what was done.
  void Changed(std::span<const TJournalOperation> Operations);

  std::string ROMFileName;
  std::string BackupFileName;
  TSessionLock Lock;
  bool OwnsBackup = false;
  bool BaseIsBackup = false; // the image as read holds the backup's bytes
  std::optional<TFileStamp> Stamp;
  bool Unsaved = false;
  std::optional<TCorruptionHistory> Edits;
  TSessionJournal Journal;
  std::vector<TSessionListener*> Listeners;
};
