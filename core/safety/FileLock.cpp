/*
 * Sets and probes whole-file open file description locks through fcntl; the two ways of locking
 * share Lock and differ only in whether fcntl waits.
 */
#include "safety/FileLock.h"

#include <cerrno>
#include <fcntl.h>

namespace {

struct flock WholeFile(short Type)
{
  struct flock Lock {};
  Lock.l_type = Type;
  Lock.l_whence = SEEK_SET;
  return Lock; // l_start 0 and l_len 0: the whole file, however long it grows
}

int Lock(int Descriptor, TLockKind Kind, int Command) noexcept
{
  struct flock Request = WholeFile(Kind == TLockKind::Exclusive ? F_WRLCK : F_RDLCK);
  // A call cut short by a signal is tried again. A conflicting lock comes back as EACCES or
  // EAGAIN, and both are returned as EAGAIN.
  while (::fcntl(Descriptor, Command, &Request) != 0) {
    if (errno != EINTR)
      return errno == EACCES ? EAGAIN : errno;
  }
  return 0;
}

} // namespace

int TryLockFile(int Descriptor, TLockKind Kind) noexcept
{
  return Lock(Descriptor, Kind, F_OFD_SETLK);
}

int WaitToLockFile(int Descriptor, TLockKind Kind) noexcept
{
  return Lock(Descriptor, Kind, F_OFD_SETLKW);
}

bool IsFileLockedElsewhere(int Descriptor) noexcept
{
  struct flock Probe = WholeFile(F_WRLCK);
  // A write probe conflicts with any lock another open holds, so anything but F_UNLCK coming back
  // means one is held.
  return ::fcntl(Descriptor, F_OFD_GETLK, &Probe) == 0 && Probe.l_type != F_UNLCK;
}
