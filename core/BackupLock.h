#pragma once

#include "Errors.h"
#include "FileDescriptor.h"

#include <string>

// Raised when another Tavrox window or command has a ROM open whose backup is this one.
class TBackupInUseError : public TError {
public:
  TBackupInUseError(const std::string& ROMPath, const std::string& BackupPath, const std::string& HolderROMPath);
};

// A claim on a backup, held while its ROM is open: a lock on a file beside the backup (the
// backup's name + ".lock"), which holds the path of the ROM it is held for. The system lets
// the lock go when its holder ends, by a crash too, so a lock file left behind blocks no one.
class TBackupLock {
public:
  TBackupLock() = default;
  // Claims the backup at BackupPath for ROMPath. Raises TBackupInUseError, naming the ROM the
  // holder has open, when another window or command holds it. Where no lock file can be made
  // (a folder the user may not write, in which no backup can be made either), nothing is held.
  TBackupLock(const std::string& BackupPath, const std::string& ROMPath);
  TBackupLock(TBackupLock&&) noexcept = default;
  TBackupLock& operator=(TBackupLock&& Other) noexcept;
  ~TBackupLock();

  // Removes the lock file and lets the lock go.
  void Release();

private:
  std::string LockPath;
  TFileDescriptor File;
};
