#pragma once

#include "CDLLayout.h"
#include "CDLObj.h"
#include "CDLParser.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

// What a read log was, beside its ranges.
struct TCDLLogSummary {
  TCDLLayout Layout = TCDLLayout::Headerless;
  std::int64_t Size = 0; // the whole log, header included
  // Whether the log fits the ROM it was read with: for a CDLv2 log, its stored CRC-32 equals
  // that of the ROM's PRG ROM; for a headerless log, its size is one the ROM's header calls
  // for. No value when no check was made: no ROM, or a ROM without iNES header.
  std::optional<bool> MatchesROM;
  // The file starts as an iNES ROM does ("NES" and 1A): a ROM opened as a log by mistake. Its
  // bytes are listed all the same, and a note says so.
  bool IsINESROM = false;
};

// The ranges of a log, what it was, and the notes worth telling about it (CDLMessages.h),
// in the order they were found.
struct TCDLReading {
  TCDLRangeList Ranges;
  TCDLLogSummary Log;
  std::vector<std::string> Notes;
};

// Reads a code/data log in any layout SplitCDL accepts (others raise TError), its header
// skipped. Log byte i describes ROM file offset 16 + i.
TCDLReading ReadCDL(std::span<const std::uint8_t> Log);

// The same for the log of the ROM file image ROMImage: log byte i describes offset
// FirstPRGOffset() + i of the ROM's header, 16 + 512 + i after a trainer. For an iNES image
// the log is checked against the ROM:
// - a CDLv2 log's stored CRC-32 against that of the PRG ROM, as far as the image holds it;
// - a headerless log's size against the PRG + CHR ROM sizes, those two sizes each rounded
//   up to a power of two, and the PRG ROM size alone.
// A mismatch adds a note; the ranges are given all the same.
TCDLReading ReadCDL(std::span<const std::uint8_t> Log, std::span<const std::uint8_t> ROMImage);

// The largest log file read: the largest log whose flags fit 32-bit offsets, behind the
// longest header.
inline constexpr std::int64_t MaxCDLFileSize = MaxCDLSize + CDLv2HeaderSize;

// Reads the log file whole (a larger one than MaxCDLFileSize is refused before it is read)
// and reads it as ReadCDL does.
TCDLReading ReadCDLFile(const std::string& Path);
TCDLReading ReadCDLFile(const std::string& Path, std::span<const std::uint8_t> ROMImage);
