#pragma once

#include "CDLReading.h"

#include <optional>
#include <span>
#include <string>
#include <vector>

// One fact about a ROM: a short lower-case key with dashes, and its value as plain text.
struct TROMFact {
  std::string Key;
  std::string Value;

  friend bool operator==(const TROMFact&, const TROMFact&) = default;
};

// What there is to know about the ROM file at ROMPath whose content is Image, in this order:
//   file, size, crc32                         always
//   format                                    always: "iNES", "NES 2.0", "archaic iNES" or
//                                             "not an iNES image"
//   prg-chr-crc32, mapper, submapper (NES 2.0 only), prg-rom, chr-rom, trainer, battery,
//   mirroring                                 only for an iNES image
//   log-layout, log-size, log-matches         only with LastLog, the log last read with it
// prg-chr-crc32 is the CRC-32 of the PRG and CHR ROM without header and trainer, as far as
// the image holds them; a file that ends before them says so in the value.
std::vector<TROMFact> ROMFacts(const std::string& ROMPath, std::span<const std::uint8_t> Image,
                               const std::optional<TCDLLogSummary>& LastLog = std::nullopt);
