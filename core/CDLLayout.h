#pragma once

#include <cstdint>
#include <optional>
#include <span>

// The layouts of code/data log that hold one flag byte per ROM byte, PRG ROM first, then
// CHR ROM if the game has any; bit 0x02 is the data flag in both.
enum class TCDLLayout {
  Headerless, // the flag bytes from the first byte of the file on
  CDLv2,      // "CDLv2", the CRC-32 of the PRG ROM (little-endian), then the flag bytes
};

inline constexpr std::size_t CDLv2HeaderSize = 9;

// A log split into its header's facts and its flag bytes.
struct TCDLParts {
  TCDLLayout Layout = TCDLLayout::Headerless;
  std::span<const std::uint8_t> Flags;
  // CDLv2 only: the CRC-32 of the PRG ROM the log was made with.
  std::optional<std::uint32_t> PRGCRC;
};

// Tells the layout from the log's first bytes. A log that starts with "CDLv2" and has at
// least 9 bytes is a CDLv2 log; any other log is headerless. Two kinds of log are refused
// with TError, as they give no ranges:
// - one that starts with the length-prefixed string "BIZHAWK-CDL-..." (a length byte of 12
//   to 127, then the string): for NES games it holds RAM blocks, no ROM bytes;
// - one that starts with "CDLv2" but ends inside the 9-byte header: a damaged log, whose
//   bytes would otherwise be read as flags of a log without header.
TCDLParts SplitCDL(std::span<const std::uint8_t> Log);

// "headerless" or "CDLv2", as the ROM's facts name it.
const char* CDLLayoutName(TCDLLayout Layout);
