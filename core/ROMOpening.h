#pragma once

#include "CorruptionHistory.h"
#include "FileStamp.h"
#include "ROMFile.h"
#include "safety/FoundBackup.h"
#include "safety/SessionLock.h"

#include <optional>
#include <string>
#include <vector>

// The first part of opening a ROM, in which nothing on disk changes but the session's lock:
// the ROM is read, its session claimed (see TSessionLock), and a backup found from an earlier
// session looked at, with its journal, so that the caller can ask what is to become of it
// (FoundBackupQuestion). The session takes over from here (TROMSession).
class TROMOpening {
public:
  // Reads the ROM, raising its own error when it cannot, and claims its session for Program,
  // raising TSessionInUseError when another window or command holds it and
  // TSessionLockError when its lock cannot be made.
  TROMOpening(const std::string& ROMPath, const std::string& BackupPath,
              TSessionProgram Program = TSessionProgram::Window);

  const std::string& ROMPath() const { return ROMFileName; }
  const std::string& BackupPath() const { return BackupFileName; }
  // None when there is no file at the backup path, or a regular file that holds just the
  // ROM's bytes and no unfinished session.
  const std::optional<TFoundBackup>& FoundBackup() const { return Found; }
  // What to ask about the found backup.
  TFoundBackupQuestion Question() const;

  // Yes to the question: takes up the session the found backup and its journal were left
  // by (its history becomes this session's, and the ROM is written from it), or restores a
  // found backup that has no journal over the ROM. ROM bytes that nothing else holds are
  // kept aside first (TakingUpKeepsROMAside). The messages to show: where things went.
  std::vector<std::string> TakeUpFoundBackup();
  // No to the question: renames the found backup aside, with its time in the name (game.bak
  // becomes game.20261212-131500.bak), and its journal with it; the message to show.
  std::string KeepFoundBackupAside();

private:
  friend class TROMSession;

  void Read();
  void LookAtBackupPath();
  void LookAtJournal();
  void RestoreFoundBackup();
  std::string KeepROMBytesAside() const;

  std::string ROMFileName;
  std::string BackupFileName;
  TROMImage Image;
  std::optional<TFileStamp> Stamp;
  TSessionLock Lock;
  std::optional<TFoundBackup> Found;
  std::vector<std::uint8_t> FoundBytes;
  std::optional<TCorruptionHistory> FoundHistory; // the unfinished session's, replayed
  std::optional<TCorruptionHistory> Resumed;      // taken up
  bool BackupMade = false; // the file at the backup path is this ROM's backup already
};
