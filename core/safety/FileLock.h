#pragma once

// Locks on whole files that belong to an open file, not to a process (Linux's open file
// description locks): two opens of one file conflict even within one process, a lock goes
// when its file is closed, and the system lets every lock go when its holder ends, by a
// crash or a kill too. A lock left by no living holder therefore blocks no one.

enum class TLockKind { Shared, Exclusive };

// Takes the lock at once if no other open holds a conflicting one: 0, or the error number
// (EAGAIN when another holds it). An exclusive lock needs the file open for writing.
int TryLockFile(int Descriptor, TLockKind Kind) noexcept;
// Takes the lock, waiting for a conflicting one to go: 0, or the error number.
int WaitToLockFile(int Descriptor, TLockKind Kind) noexcept;
// Whether another open of the file holds a lock on it; the file may be open for reading only.
bool IsFileLockedElsewhere(int Descriptor) noexcept;
