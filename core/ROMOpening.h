#pragma once

#include "BackupLock.h"
#include "FileStamp.h"
#include "ROMFile.h"
#include "Recipe.h"

#include <cstdint>
#include <optional>
#include <string>

// A backup this ROM's session did not make, found at its backup path: left by a crash, by
// another ROM of the same name, or put there by the user.
struct TFoundBackup {
  std::string Path;
  std::int64_t Size = 0;
  std::int64_t ModifiedSeconds = 0; // since the epoch
  // With the journal of the session that made it (SessionJournal.h): how many corruptions
  // that session had made, and whether they give the ROM's bytes as they are now, which
  // tells that it surely was this ROM's session.
  std::optional<std::size_t> JournalSteps;
  bool JournalGivesROM = false;
};

// The first part of opening a ROM, in which nothing on disk changes: the ROM is read and its
// backup claimed, and a backup found from an earlier session is looked at, so that the
// caller can ask what is to become of it. The session takes over from here (TROMSession).
class TROMOpening {
public:
  // Reads the ROM, raising its own error when it cannot, and claims its backup, raising
  // TBackupInUseError when another window or command holds it.
  TROMOpening(const std::string& ROMPath, const std::string& BackupPath);

  const std::string& ROMPath() const { return ROMFileName; }
  const std::string& BackupPath() const { return BackupFileName; }
  // None when there is no file at the backup path, or when it holds just the ROM's bytes.
  const std::optional<TFoundBackup>& FoundBackup() const { return Found; }

  // Copies the found backup over the ROM and reads the ROM again; the found file becomes
  // this ROM's backup.
  void RestoreFoundBackup();
  // Renames the found backup aside, with its time in the name (game.bak becomes
  // game.20261212-131500.bak), and its journal with it; the new path.
  std::string KeepFoundBackupAside();
  // Takes up the session the found backup and its journal were left by: the backup becomes
  // the base and this ROM's backup, the journal's steps its history.
  void ResumeFoundSession();

private:
  friend class TROMSession;

  void Read();
  void LookAtJournal();

  std::string ROMFileName;
  std::string BackupFileName;
  TROMImage Image;
  std::optional<TFileStamp> Stamp;
  TBackupLock Lock;
  std::optional<TFoundBackup> Found;
  std::vector<std::uint8_t> FoundBytes;
  std::optional<TRecipe> FoundJournal;
  std::vector<TCorruptionStep> ResumedSteps;
  bool BackupMade = false; // the file at the backup path is this ROM's backup already
};

// "A backup named game.bak from an earlier session was found (made 2026-12-12 13:15:00,
// 65552 bytes). Do you wish to restore it over game.nes before opening?"
std::string FoundBackupQuestion(const TFoundBackup& Backup, const std::string& ROMPath);
// "The backup from the earlier session has been kept as /path/game.20261212-131500.bak."
std::string KeptAsideMessage(const std::string& AsidePath);
// "Tavrox found an unfinished session for game.nes (backup made 2026-12-12 13:15:00, 3
// corruptions). Do you wish to resume it?"
std::string UnfinishedSessionQuestion(const TFoundBackup& Backup, const std::string& ROMPath);
