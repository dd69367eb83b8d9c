#pragma once

#include "FileReplacement.h"

#include <cstdint>
#include <limits>
#include <span>
#include <string>
#include <vector>

// A whole ROM file in memory; index = ROM file offset, the 16-byte iNES header included.
using TROMImage = std::vector<std::uint8_t>;

// Offsets are signed 32-bit, so no larger ROM can be addressed.
inline constexpr std::int64_t MaxROMSize = std::numeric_limits<std::int32_t>::max();

TROMImage LoadROMImage(const std::string& Path);

// Writes the whole image over the file, keeping the file's identity (see FileReplacement.h).
void SaveROMImage(const std::string& Path, const TROMImage& Image);

struct TCopyResult {
  bool Succeeded = false;
  std::string Reason; // why it failed, in the system's words; empty on success
  explicit operator bool() const { return Succeeded; }
};

// Copies the regular file Source over Dest, as a save does. Never throws: the result says
// whether it worked, and why not.
TCopyResult CopyFileReplacing(const std::string& Source, const std::string& Dest) noexcept;
// Writes Bytes over the file at Path the same way, telling the result.
TCopyResult WriteFileReplacing(const std::string& Path, std::span<const std::uint8_t> Bytes,
                               TReplacedFile Kind = TReplacedFile::Document) noexcept;
