#pragma once

#include "CDLObj.h"

#include <cstdint>
#include <limits>
#include <span>
#include <string>

// A code/data log has one byte per byte of program data, which starts after the 16-byte
// iNES header: log index i describes ROM file offset i + 16. After a trainer, which comes
// between the header and the program data, the program data starts 512 bytes later.
inline constexpr std::int32_t CDLOffsetOfFirstByte = 16;

// The largest log whose every index still gives a signed 32-bit offset when its first byte
// describes FirstOffset (0 or more).
constexpr std::int64_t MaxCDLSizeFor(std::int32_t FirstOffset)
{
  return std::int64_t{std::numeric_limits<std::int32_t>::max()} - FirstOffset + 1;
}

inline constexpr std::int64_t MaxCDLSize = MaxCDLSizeFor(CDLOffsetOfFirstByte);

// The runs of bytes carrying the data flag (bit 0x02; every other bit is ignored), in
// order, as ROM file offsets: log index i is offset FirstOffset + i. A run still open when
// the log ends is not a range. A log larger than MaxCDLSizeFor(FirstOffset) raises TError.
TCDLRangeList ParseCDLRanges(std::span<const std::uint8_t> Log, std::int32_t FirstOffset = CDLOffsetOfFirstByte);

// Reads the log file whole and parses it as a log without header. A log too large for
// 32-bit offsets is refused before it is read.
TCDLRangeList LoadCDLRanges(const std::string& Path);
