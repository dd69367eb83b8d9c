#pragma once

#include <cstdint>
#include <limits>
#include <span>

// The kinds of 16-byte header a ROM file may start with.
enum class TROMFormat {
  NotINES,     // shorter than 16 bytes, or without the "NES" 0x1A magic
  ArchaicINES, // bytes 7 to 15 hold no header fields (often a ripper's name): they are ignored
  INES,
  NES20,
};

enum class TMirroring { Horizontal, Vertical, FourScreen };

// The trainer, when the header announces one, lies between the header and the PRG ROM.
inline constexpr std::int32_t INESHeaderSize = 16;
inline constexpr std::int32_t TrainerSize = 512;

// A size the NES 2.0 exponent form puts beyond 64 bits (2^64 to 7 * 2^63 bytes) is held as
// this value, which no size the header can give exactly equals.
inline constexpr std::uint64_t ROMSizeBeyond64Bits = std::numeric_limits<std::uint64_t>::max();

// The fields of a ROM file's header. For a file that is not an iNES image every field keeps
// its default, so that its PRG data is taken to start at offset 16, as for an iNES image
// without trainer.
struct TINESHeader {
  TROMFormat Format = TROMFormat::NotINES;
  std::uint64_t PRGROMSize = 0; // bytes
  std::uint64_t CHRROMSize = 0; // bytes; 0 when the board has CHR RAM instead
  int Mapper = 0;
  int Submapper = 0; // NES 2.0 only
  bool HasTrainer = false;
  bool HasBattery = false;
  TMirroring Mirroring = TMirroring::Horizontal;

  // The file offset of the first PRG ROM byte, which is also the byte a code/data log's
  // first byte describes: 16, or 16 + 512 after a trainer.
  std::int32_t FirstPRGOffset() const { return INESHeaderSize + (HasTrainer ? TrainerSize : 0); }

  friend bool operator==(const TINESHeader&, const TINESHeader&) = default;
};

// Reads the header at the start of a ROM file image.
//
// The format follows the detection most emulators use: byte 7 bits 2-3 = 10 is NES 2.0;
// 01 or 11 is an archaic header; 00 is iNES, unless bytes 12 to 15 are not all zero, which
// iNES leaves zero: such a header was written by an old tool that filled bytes 7 to 15 with
// text, so it too is read as archaic. Reading it so drops a mapper's high nibble that byte 7
// might really hold, rather than take one from text.
TINESHeader ReadINESHeader(std::span<const std::uint8_t> Image);

// The sum of two sizes of the header, or ROMSizeBeyond64Bits when it is.
std::uint64_t ROMSizeSum(std::uint64_t First, std::uint64_t Second);

// The PRG ROM, and the PRG and CHR ROM together (everything the header describes after
// itself and the trainer), as far as Image holds them.
std::span<const std::uint8_t> PRGROMOf(std::span<const std::uint8_t> Image, const TINESHeader& Header);
std::span<const std::uint8_t> PRGAndCHRROMOf(std::span<const std::uint8_t> Image, const TINESHeader& Header);
