#pragma once

#include "safety/FileIdentity.h"

#include <cstdint>
#include <optional>
#include <string>

// What tells whether another program changed a file since it was last read or written: the
// file it is (device and inode: a program that saves by writing a new file gives it another),
// its size, its modification time and its change time (which moves on whenever the file's
// content or its attributes change, and which no program can set back).
struct TFileStamp {
  TFileIdentity File;
  std::int64_t Size = 0;
  std::int64_t ModifiedSeconds = 0;
  std::int64_t ModifiedNanoseconds = 0;
  std::int64_t ChangedSeconds = 0;
  std::int64_t ChangedNanoseconds = 0;
  // Where the path itself is a symbolic link, what it points to; empty otherwise.
  std::string LinkTarget;

  friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};

// The file's stamp now, through links, or none when there is no file to stamp.
std::optional<TFileStamp> StampOf(const std::string& Path);
