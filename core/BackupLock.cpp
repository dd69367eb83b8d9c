/*
 * Keeps two windows or commands from using one backup at once by holding an exclusive flock on the
 * file named by the backup's path plus ".lock". The lock file's contents are the ROM path of its
 * holder, so a refused claim can name the ROM the other holder has open. The constructor tries
 * again, up to LockAttempts times, when the locked file turns out to have been removed from the
 * path meanwhile. Release removes the file before closing it, and moving a lock releases the one
 * it replaces.
 */
#include "BackupLock.h"

#include "FileNames.h"

#include <cerrno>
#include <fcntl.h>
#include <string_view>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int LockAttempts = 8;

// pread reads from offset 0 whatever the descriptor's position; an empty file or a failed read
// gives an empty name.
std::string HolderOf(const TFileDescriptor& File)
{
  char Text[4096];
  const ssize_t Read = ::pread(File.Get(), Text, sizeof Text, 0);
  return Read > 0 ? std::string(Text, static_cast<std::size_t>(Read)) : std::string();
}

// Whether the file locked is still the one at the path: a holder that was letting go may
// have removed it between the open and the lock.
bool StillAtPath(const TFileDescriptor& File, const std::string& Path)
{
  struct stat Open {}, Named {};
  return ::fstat(File.Get(), &Open) == 0 && ::stat(Path.c_str(), &Named) == 0 && Open.st_dev == Named.st_dev &&
         Open.st_ino == Named.st_ino;
}

std::string InUseText(const std::string& ROMPath, const std::string& BackupPath, const std::string& HolderROMPath)
{
  std::string Text;
  // When the holder has the same ROM open, the message says so; otherwise another ROM maps to the
  // same backup path. An empty holder name falls to the second message.
  if (!HolderROMPath.empty() && SameFile(HolderROMPath, ROMPath))
    Text.append("\"").append(ExtractFileName(ROMPath)).append("\" is already open in another Tavrox window.");
  else
    Text.append("Another Tavrox window has \"")
        .append(HolderROMPath)
        .append("\" open, whose backup \"")
        .append(BackupPath)
        .append("\" this ROM would share.");
  return Text.append(" Close it there first; nothing has been changed");
}

} // namespace

TBackupInUseError::TBackupInUseError(const std::string& ROMPath, const std::string& BackupPath,
                                     const std::string& HolderROMPath)
    : TError(InUseText(ROMPath, BackupPath, HolderROMPath))
{
}

TBackupLock::TBackupLock(const std::string& BackupPath, const std::string& ROMPath) : LockPath(BackupPath + ".lock")
{
  for (int Attempt = 0; Attempt < LockAttempts; ++Attempt) {
    // O_NOFOLLOW makes the open fail when the lock path is a symbolic link; any failed open leaves
    // nothing held.
    TFileDescriptor Candidate(::open(LockPath.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!Candidate)
      return;
    // LOCK_NB: a held lock fails at once with EWOULDBLOCK instead of waiting; any other failure
    // leaves nothing held.
    if (::flock(Candidate.Get(), LOCK_EX | LOCK_NB) != 0) {
      if (errno == EWOULDBLOCK)
        throw TBackupInUseError(ROMPath, BackupPath, HolderOf(Candidate));
      return;
    }
    // A holder that released between the open and the flock has unlinked this file, so the lock is
    // on a file no one else will open; the loop opens the path afresh. After LockAttempts tries,
    // nothing is held.
    if (StillAtPath(Candidate, LockPath)) {
      File = std::move(Candidate);
      const std::string_view Holder = ROMPath;
      // Truncating first keeps a longer path written earlier from leaving a tail after this one; a
      // failed write is ignored.
      if (::ftruncate(File.Get(), 0) == 0)
        (void)!::pwrite(File.Get(), Holder.data(), Holder.size(), 0);
      return;
    }
  }
}

// The lock this object held is released before it takes over the other's.
TBackupLock& TBackupLock::operator=(TBackupLock&& Other) noexcept
{
  if (this != &Other) {
    Release();
    LockPath = std::move(Other.LockPath);
    File = std::move(Other.File);
  }
  return *this;
}

TBackupLock::~TBackupLock()
{
  Release();
}

void TBackupLock::Release()
{
  // Removed while still held, so that no one takes a lock on a file about to go.
  if (File)
    ::unlink(LockPath.c_str());
  File.Close();
}
