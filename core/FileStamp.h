#pragma once

#include <cstdint>
#include <optional>
#include <string>

// What tells whether another program changed a file since it was last read or written: its
// size and modification time.
struct TFileStamp {
  std::int64_t Size = 0;
  std::int64_t ModifiedSeconds = 0;
  std::int64_t ModifiedNanoseconds = 0;

  friend bool operator==(const TFileStamp&, const TFileStamp&) = default;
};

// The file's stamp now, or none when there is no file to stamp.
std::optional<TFileStamp> StampOf(const std::string& Path);
