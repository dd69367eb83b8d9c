#pragma once

#include "Errors.h"
#include "FileDescriptor.h"
#include "safety/SessionRecord.h"

#include <string>
#include <vector>

// Raised when another session, in a window or in tavrox-cli, holds what this one needs: the
// backup this ROM would share, or the ROM file itself (by any name: a link or hard link too).
class TSessionInUseError : public TError {
public:
  // What the holder holds that this session needs.
  enum TWhat { Backup, ROMFile };
  TSessionInUseError(const std::string& ROMPath, const TSessionRecord& Holder, TWhat What);
};

// Raised when the lock a session needs cannot be made: nothing runs without it.
class TSessionLockError : public TError {
public:
  using TError::TError;
};

// The folder of every session's lock file, one for all of the user's windows and commands
// wherever they are installed: $XDG_RUNTIME_DIR/tavrox, or /tmp/tavrox-UID where there is
// no such folder. It is made when missing, and must be the user's own and writable by no
// one else; TSessionLockError otherwise.
std::string SessionLockFolder();
// The lock file of the session whose backup is BackupPath: a short name made from the
// backup's full path, so that any backup name has one.
std::string SessionLockPathFor(const std::string& BackupPath);

// The claim of a session of an open ROM on its backup and its ROM file, held while the ROM is
// open: a lock (see FileLock.h) on the lock file, which holds the session's record for anyone
// who looks (see LiveSessions). The system lets the lock go when its holder ends, by a crash
// too, so a lock file left behind blocks no one. The ROM file the record names is kept open
// too, by identity alone: removed or replaced, it keeps its number, which the system would
// otherwise give to the next new file, and that file would pass for the ROM.
class TSessionLock {
public:
  TSessionLock() = default;
  // Claims the session that Record tells (its ROM, backup and journal paths, and program).
  // Raises TSessionInUseError when another session holds the backup or has the ROM file
  // open, and TSessionLockError when the lock file cannot be made (its folder may not be
  // written, a folder or a link is in its place).
  explicit TSessionLock(TSessionRecord Record);
  TSessionLock(TSessionLock&&) noexcept = default;
  TSessionLock& operator=(TSessionLock&& Other) noexcept;
  ~TSessionLock();

  bool IsHeld() const { return static_cast<bool>(File); }
  const TSessionRecord& Record() const { return Held; }
  // Tells, after the ROM was written, the file it is now: a save that replaces the file
  // gives it a new identity.
  void FollowROMFile();
  // Removes the lock file and lets the lock go.
  void Release() noexcept;

private:
  void Claim();
  void WriteRecord();

  TSessionRecord Held;
  TFileDescriptor File;
  TFileDescriptor ROMFileKept;
};

// The records of the sessions whose locks are held now, by any process of the user's, this
// one too.
std::vector<TSessionRecord> LiveSessions();

// Whether the session holds the ROM file whose identity is ROMFile: its ROM path names that
// file now, or it did when the session last read or wrote it.
bool HoldsROMFile(const TSessionRecord& Session, const TFileIdentity& ROMFile);
