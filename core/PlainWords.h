#pragma once

#include <bit>
#include <cstdint>
#include <cstring>

// Eight characters of plain ASCII text (bytes 0x0A and 0x20 to 0x7E) looked at as one 64-bit
// number, the first character in the lowest byte: words found and hexadecimal numbers read a
// word at a time instead of a character at a time (SWAR). The recipe reader takes this way
// for texts it has found plain; every other text it reads character by character. Each
// function is exact for bytes below 0x80, whatever they are.
namespace PlainWords {

inline constexpr std::uint64_t EachByte = 0x0101010101010101u;
inline constexpr std::uint64_t HighBits = EachByte * 0x80;

// The eight bytes at At, the first in the lowest byte on every machine.
inline std::uint64_t Load(const char* At)
{
  std::uint64_t Bytes;
  std::memcpy(&Bytes, At, sizeof Bytes);
  if constexpr (std::endian::native == std::endian::big)
    Bytes = __builtin_bswap64(Bytes);
  return Bytes;
}

// The high bit of each byte of Bytes from Low to High; the other bits 0. Adding to a byte
// below 0x80 at most 0x80 never carries into the next byte.
inline constexpr std::uint64_t InRange(std::uint64_t Bytes, std::uint8_t Low, std::uint8_t High)
{
  return (Bytes + EachByte * (0x80 - Low)) & ~(Bytes + EachByte * (0x7F - High)) & HighBits;
}

// The word at the start of eight bytes: the bytes before the first space or line feed (the
// bytes of plain text that end a word), the others cleared, their mask and their count; all
// eight when none of them ends the word.
struct TFirstWord {
  std::uint64_t Bytes = 0;
  std::uint64_t Mask = 0;
  int Length = 0;
};

inline TFirstWord FirstWord(std::uint64_t Bytes)
{
  const std::uint64_t Blanks = ~InRange(Bytes, 0x21, 0x7F) & HighBits;
  const std::uint64_t FirstBlank = Blanks & (0 - Blanks);
  const std::uint64_t Mask = (FirstBlank >> 7) - 1; // all ones when there is no blank
  return {Bytes & Mask, Mask, std::countr_zero(Blanks) / 8};
}

// A word of up to eight characters as FirstWord gives it, to compare a word with in one step.
inline constexpr std::uint64_t WordCode(const char* Word, std::size_t Length)
{
  std::uint64_t Code = 0;
  for (std::size_t Index = Length; Index-- > 0;)
    Code = Code << 8 | static_cast<std::uint8_t>(Word[Index]);
  return Code;
}

// The high bit of each byte of Bytes that is not a hexadecimal digit of either case.
inline constexpr std::uint64_t NotHexDigits(std::uint64_t Bytes)
{
  const std::uint64_t Lower = Bytes | EachByte * 0x20; // 'A'-'F' as 'a'-'f'; digits stay digits
  return ~(InRange(Bytes, '0', '9') | InRange(Lower, 'a', 'f')) & HighBits;
}

// The high bit of each byte of Bytes that is not a decimal digit.
inline constexpr std::uint64_t NotDecimalDigits(std::uint64_t Bytes)
{
  return ~InRange(Bytes, '0', '9') & HighBits;
}

// The number that digit values of Base (up to 16), one in each of the first Length (1 to 8)
// bytes, the first the most significant, stand for: the digits are moved to the top, the
// bytes below them standing for leading zeros, then pairs, fours and eights of digits are
// combined by one multiplication each, none carrying into the next.
inline constexpr std::uint32_t CombineDigits(std::uint64_t Values, int Length, std::uint64_t Base)
{
  Values <<= 8 * (8 - Length);
  Values = (Values * (Base * 0x100 + 1)) >> 8;
  Values = ((Values & 0x00FF00FF00FF00FFu) * (Base * Base * 0x10000 + 1)) >> 16;
  const std::uint64_t FourDigits = Base * Base * Base * Base;
  return static_cast<std::uint32_t>(((Values & 0x0000FFFF0000FFFFu) * (FourDigits * 0x100000000u + 1)) >> 32);
}

// The number the first Length (1 to 8) bytes of Bytes spell as hexadecimal digits, which
// they must be: each digit's value is its low four bits, plus 9 for a letter (bit 6 set).
inline constexpr std::uint32_t HexValue(std::uint64_t Bytes, int Length)
{
  return CombineDigits((Bytes & EachByte * 0x0F) + ((Bytes >> 6) & EachByte) * 9, Length, 16);
}

// The number the first Length (1 to 8) bytes of Bytes spell as decimal digits, which they
// must be.
inline constexpr std::uint32_t DecimalValue(std::uint64_t Bytes, int Length)
{
  return CombineDigits(Bytes & EachByte * 0x0F, Length, 10);
}

} // namespace PlainWords
