#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

// The file a path names, as the system knows it: its device and inode. Two paths name the
// same file when their identities are equal, however they reach it (symbolic or hard links,
// "." and ".." parts, doubled separators).
struct TFileIdentity {
  dev_t Device = 0;
  ino_t Inode = 0;

  friend bool operator==(const TFileIdentity&, const TFileIdentity&) = default;
};

// The identity of the file at Path, through links; none when there is no file there.
std::optional<TFileIdentity> FileIdentityOf(const std::string& Path);
// The identity of an open file.
std::optional<TFileIdentity> FileIdentityOf(int Descriptor);

// The path in full, without "." and ".." parts, its links not followed: what a file that
// is not there yet will be known by.
std::string FullPathOf(const std::string& Path);

// The path a write to Path reaches: in full, its links followed, a link to a file that is
// not there yet too.
std::string WrittenPathOf(const std::string& Path);
