#pragma once

#include "CorruptionHistory.h"
#include "FileDescriptor.h"
#include "journal/JournalFormat.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>

// The crash journal of an open ROM: its history (see JournalFormat.h), kept beside the ROM's
// backup. A session that ends without closing (a crash, a kill) leaves backup and journal
// behind, and the next one can take it up again: the backup is its base, the journal its
// history.
//
// The journal never disagrees with its backup: it is written only once the backup is there,
// from the image the backup holds, and deleted before the backup is.

// The journal of the backup at BackupPath: the backup's name + ".tavrox", made shorter when
// that name would be too long for the file system (see PathWithSuffix).
std::string JournalPathFor(const std::string& BackupPath);

// Reads the journal at Path; none when there is none, or none that can be read whole.
std::optional<TJournal> ReadJournalFile(const std::string& Path);

// The journal a session keeps. A change is appended to it and flushed to disk. A write that
// fails is taken back, so that the file keeps only whole lines, and is told once (see
// TakeFailure); the next change then writes the journal whole again, and once that works the
// journal is in step again. The journal is never let grow past what can be read back
// (MaxRecipeFileSize): it is written whole, shorter, instead.
class TSessionJournal {
public:
  TSessionJournal() = default;
  TSessionJournal(const TSessionJournal&) = delete;
  TSessionJournal& operator=(const TSessionJournal&) = delete;

  // Starts keeping the journal of History at Path, for the ROM at ROMPath: writes it whole.
  void Start(const std::string& Path, const std::string& ROMPath, const TCorruptionHistory& History) noexcept;
  // Records the operations that History has just been through.
  void Record(std::span<const TJournalOperation> Operations, const TCorruptionHistory& History) noexcept;
  // Stops keeping the journal and deletes it.
  void Remove() noexcept;
  // Stops keeping the journal, which stays on disk.
  void Stop() noexcept;

  bool IsKept() const { return !Path.empty(); }
  // Whether the journal is kept but lacks changes, its last write having failed.
  bool IsBehind() const { return IsKept() && !InStep; }
  // The message of a write that failed, once: "The crash journal ... could not be written: ...".
  std::optional<std::string> TakeFailure();

private:
  void WriteWhole(const TCorruptionHistory& History) noexcept;
  void Append(const std::string& Lines) noexcept;
  void Failed(const std::string& Reason) noexcept;

  std::string Path;
  std::string ROMPath;
  TFileDescriptor File;
  std::int64_t Size = 0;
  bool InStep = false;
  bool FailureTold = false;
  std::optional<std::string> Failure;
};
