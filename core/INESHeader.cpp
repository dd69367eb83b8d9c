/*
 * Reads the 16-byte header at the start of a ROM image into TINESHeader, then cuts PRG and CHR
 * data out of the image by those fields. The format, found first, decides whether byte 7 adds
 * mapper bits and whether sizes come from NES 2.0 fields; sizes too large saturate, and cut spans
 * stop at the image's end.
 */
#include "INESHeader.h"

#include <algorithm>
#include <array>

namespace {

constexpr std::array<std::uint8_t, 4> Magic = {'N', 'E', 'S', 0x1A};
constexpr std::uint64_t PRGUnit = 16384;
constexpr std::uint64_t CHRUnit = 8192;

TROMFormat FormatOf(std::span<const std::uint8_t, INESHeaderSize> Header)
{
  if (!std::equal(Magic.begin(), Magic.end(), Header.begin()))
    return TROMFormat::NotINES;
  // Bits 2-3 of byte 7: 0x08 is NES 2.0, while 0x04 or 0x0C is archaic.
  switch (Header[7] & 0x0C) {
  case 0x08:
    return TROMFormat::NES20;
  case 0x00:
    return std::all_of(Header.begin() + 12, Header.end(), [](std::uint8_t Byte) { return Byte == 0; })
               ? TROMFormat::INES
               : TROMFormat::ArchaicINES;
  default:
    return TROMFormat::ArchaicINES;
  }
}

// A NES 2.0 size field: the low byte from bytes 4 or 5, the high nibble from byte 9. A high
// nibble of 0xF turns the low byte into an exponent and multiplier, 2^E * (MM * 2 + 1) bytes,
// for sizes that are no multiple of the unit.
std::uint64_t NES20Size(std::uint8_t LowByte, std::uint8_t HighNibble, std::uint64_t Unit)
{
  if (HighNibble != 0x0F)
    return ((std::uint64_t{HighNibble} << 8) | LowByte) * Unit;
  // Example: low byte 0x07 gives exponent 1 and multiplier 3 * 2 + 1 = 7, so 14 bytes.
  const int Exponent = LowByte >> 2;
  const std::uint64_t Multiplier = (LowByte & 0x03) * 2 + 1;
  // Shifting the limit right, instead of the multiplier left, tests for overflow without
  // overflowing: exponent 63 with multiplier 3 exceeds it and saturates.
  if (Multiplier > (ROMSizeBeyond64Bits >> Exponent))
    return ROMSizeBeyond64Bits;
  return Multiplier << Exponent;
}

TMirroring MirroringOf(std::uint8_t Flags6)
{
  if (Flags6 & 0x08)
    return TMirroring::FourScreen;
  return (Flags6 & 0x01) ? TMirroring::Vertical : TMirroring::Horizontal;
}

std::span<const std::uint8_t> ClippedPart(std::span<const std::uint8_t> Image, std::size_t Offset, std::uint64_t Size)
{
  if (Offset >= Image.size())
    return {};
  // Size is clamped before narrowing, so a saturated size gives the rest of the image.
  return Image.subspan(Offset, static_cast<std::size_t>(std::min<std::uint64_t>(Size, Image.size() - Offset)));
}

} // namespace

TINESHeader ReadINESHeader(std::span<const std::uint8_t> Image)
{
  TINESHeader Fields;
  // A short image leaves every field at its default.
  if (Image.size() < INESHeaderSize)
    return Fields;
  const std::span<const std::uint8_t, INESHeaderSize> Header = Image.first<INESHeaderSize>();
  Fields.Format = FormatOf(Header);
  if (Fields.Format == TROMFormat::NotINES)
    return Fields;

  Fields.HasBattery = (Header[6] & 0x02) != 0;
  Fields.HasTrainer = (Header[6] & 0x04) != 0;
  Fields.Mirroring = MirroringOf(Header[6]);
  Fields.Mapper = Header[6] >> 4;
  // Archaic headers keep only the low nibble from byte 6.
  if (Fields.Format != TROMFormat::ArchaicINES)
    Fields.Mapper |= Header[7] & 0xF0;
  if (Fields.Format != TROMFormat::NES20) {
    // Example: byte 4 = 2 gives 32768 bytes of PRG ROM.
    Fields.PRGROMSize = Header[4] * PRGUnit;
    Fields.CHRROMSize = Header[5] * CHRUnit;
    return Fields;
  }
  Fields.Mapper |= (Header[8] & 0x0F) << 8;
  Fields.Submapper = Header[8] >> 4;
  Fields.PRGROMSize = NES20Size(Header[4], Header[9] & 0x0F, PRGUnit);
  Fields.CHRROMSize = NES20Size(Header[5], Header[9] >> 4, CHRUnit);
  return Fields;
}

std::uint64_t ROMSizeSum(std::uint64_t First, std::uint64_t Second)
{
  // Comparing with the room First leaves avoids wrapping: ROMSizeBeyond64Bits plus anything stays
  // ROMSizeBeyond64Bits.
  return Second > ROMSizeBeyond64Bits - First ? ROMSizeBeyond64Bits : First + Second;
}

std::span<const std::uint8_t> PRGROMOf(std::span<const std::uint8_t> Image, const TINESHeader& Header)
{
  return ClippedPart(Image, static_cast<std::size_t>(Header.FirstPRGOffset()), Header.PRGROMSize);
}

std::span<const std::uint8_t> PRGAndCHRROMOf(std::span<const std::uint8_t> Image, const TINESHeader& Header)
{
  return ClippedPart(Image, static_cast<std::size_t>(Header.FirstPRGOffset()),
                     ROMSizeSum(Header.PRGROMSize, Header.CHRROMSize));
}
