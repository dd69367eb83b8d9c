#pragma once

#include "BackupLock.h"
#include "CorruptionHistory.h"
#include "FileStamp.h"
#include "ROMFile.h"

#include <optional>
#include <string>

class TROMOpening;

// The ROM a person works on: its file, its backup, the image as read (the base), the
// corruptions made since, and the image they give. Everything the window does to a ROM goes
// through here, so it runs the same without a window.
//
// The backup is this session's alone while it is open: it is claimed when the ROM is opened
// (see TROMOpening) and let go at the close, which deletes it unless asked to keep it. Beside
// it, the session keeps its crash journal up to date (see SessionJournal.h).
class TROMSession {
public:
  TROMSession() = default;
  TROMSession(const TROMSession&) = delete;
  TROMSession& operator=(const TROMSession&) = delete;
  ~TROMSession();

  bool IsOpen() const { return Edits.has_value(); }
  // Only while open.
  const std::string& ROMPath() const { return ROMFileName; }
  const std::string& BackupPath() const { return BackupFileName; }
  const TCorruptionHistory& History() const { return *Edits; }
  const TROMImage& Image() const { return Edits->Image(); }
  // Whether this session's backup file is there, to be restored.
  bool HasBackup() const;

  // Takes over an opened ROM, with a new, empty history. A backup found at its backup path
  // that was not dealt with is kept aside (never overwritten); unless the file there is this
  // ROM's backup already, the backup is made from the bytes read. The result tells whether
  // it was made. A resumed session gets its history back, and the ROM file is written from it.
  TCopyResult Open(TROMOpening&& Opening);
  // Lets the ROM go and deletes its backup and journal, unless KeepBackup.
  void Close(bool KeepBackup = false);

  void Apply(const TCorruptionStep& Step);
  // Applies the steps in order, each a step of the history of its own.
  void ApplyAll(std::span<const TCorruptionStep> Steps);
  void Undo();
  void Redo();
  void SetStepOn(std::size_t Index, bool On);
  // Whether the last step done draws from its seed, so that another seed can change its bytes.
  bool CanReroll() const;
  // Undoes the last step done and applies it again with Seed, as one change of the history:
  // the step keeps its place, what could have been redone is dropped, and the journal is
  // written once. Without such a step, raises TError.
  void Reroll(std::uint64_t Seed);

  // Whether another program changed the ROM file (its size or modification time) since
  // this session last read or wrote it.
  bool ChangedOnDisk() const;
  // Whether the image holds changes the ROM file lacks.
  bool DiffersFromFile() const;
  // Writes the image over the ROM file.
  void Save();
  // Copies the backup over the ROM file and reads it again, with a new, empty history.
  TCopyResult Restore();
  // Copies the backup over the ROM file, as the last thing before closing.
  TCopyResult RestoreFile() const;

private:
  void Load();
  // After every change: the image is no longer the file's, and the journal follows.
  void Changed();
  void KeepJournal() const;

  std::string ROMFileName;
  std::string BackupFileName;
  TBackupLock Lock;
  bool OwnsBackup = false;
  bool BaseIsBackup = false; // the image as read holds the backup's bytes
  std::optional<TFileStamp> Stamp;
  bool Unsaved = false;
  std::optional<TCorruptionHistory> Edits;
};
