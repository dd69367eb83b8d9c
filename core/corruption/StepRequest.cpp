/*
 * Turns the texts typed for a step's parameters, its count of chosen bytes and its seed into
 * numbers, and checks a range and then a step against the image's size. Each reader throws TError
 * through Refuse, with a message built from the field's Name and what it takes. RangeRefusal and
 * StepRefusal return their message, or none, instead of throwing. StepRefusal expects a range that
 * RangeRefusal has already passed.
 */
#include "StepRequest.h"

#include "Errors.h"
#include "HexFieldValue.h"
#include "HexOffsetText.h"
#include "StepText.h"

#include <charconv>
#include <limits>

namespace {

// Digit limits: two for a byte, eight for an offset, and sixteen for a seed, which is the most a
// 64-bit value holds.
constexpr std::size_t MaxByteDigits = 2;
constexpr std::size_t MaxOffsetDigits = 8;
constexpr std::size_t MaxSeedDigits = 16;

[[noreturn]] void Refuse(std::string_view Name, const std::string& Takes, std::string_view Text)
{
  throw TError(std::string(Name) + " takes " + Takes + ", not \"" + std::string(Text) + "\".");
}

std::int64_t ReadDecimal(std::string_view Text, std::int64_t Low, std::int64_t High, bool ExceptZero,
                         std::string_view Name, std::string_view Unit)
{
  std::int64_t Value = 0;
  const char* const End = Text.data() + Text.size();
  const auto [Stop, Error] = std::from_chars(Text.data(), End, Value);
  // The whole text must be consumed, so "12x" stops at 'x' and is refused. from_chars takes no
  // leading space or '+', and a value too large for int64 fails with an error. With Low -8, High 8
  // and ExceptZero, the text "0" is refused as "a whole number of bytes from -8 to 8, other than
  // 0".
  if (Text.empty() || Error != std::errc() || Stop != End || Value < Low || Value > High || (ExceptZero && Value == 0))
    Refuse(Name, "a whole number of " + std::string(Unit) + " from " + std::to_string(Low) + " to " +
                     std::to_string(High) + (ExceptZero ? ", other than 0" : ""),
           Text);
  return Value;
}

// A hexadecimal text of at most MaxDigits digits, converted as the window's hex fields are.
std::int32_t ReadHex(std::string_view Text, std::size_t MaxDigits, std::string_view Name, const std::string& Takes)
{
  // The length is refused before conversion, so a byte field given "1FF" says what the field takes
  // instead of reporting an out-of-range value.
  if (Text.size() > MaxDigits)
    Refuse(Name, Takes, Text);
  return HexFieldValue(Text);
}

std::uint8_t ReadByte(const TParameterRule& Rule, std::string_view Text, std::string_view Name)
{
  const std::int32_t Value = ReadHex(Text, MaxByteDigits, Name, "one or two hexadecimal digits");
  // The bounds come from the mode's rule, so a mode may take only part of 00 to FF; the message
  // prints them as hex bytes.
  if (Value < Rule.Low || Value > Rule.High)
    Refuse(Name, "a hexadecimal byte from " + ByteText(static_cast<std::uint8_t>(Rule.Low)) + " to " +
                     ByteText(static_cast<std::uint8_t>(Rule.High)) + " in this mode",
           Text);
  return static_cast<std::uint8_t>(Value);
}

} // namespace

void ReadParameter(const TParameterRule& Rule, std::string_view Text, std::string_view Name, TCorruptionStep& Step)
{
  // Value and Match each have a field of their own, but From, By and Block all write Operand, so a
  // step keeps only the last of these that was read. None leaves the step as it was.
  switch (Rule.Parameter) {
  case TParameter::Value:
    Step.Value = ReadByte(Rule, Text, Name);
    return;
  case TParameter::Match:
    Step.Match = ReadByte(Rule, Text, Name);
    return;
  case TParameter::From:
    Step.Operand = ReadHex(Text, MaxOffsetDigits, Name, "an offset of 1 to 8 hexadecimal digits");
    return;
  case TParameter::By:
    Step.Operand = static_cast<std::int32_t>(
        ReadDecimal(Text, Rule.Low, Rule.High, Rule.ExceptZero, Name, Rule.Low < 0 ? "bytes" : "bits"));
    return;
  case TParameter::Block:
    Step.Operand = static_cast<std::int32_t>(ReadDecimal(Text, Rule.Low, Rule.High, Rule.ExceptZero, Name, "bytes"));
    return;
  case TParameter::None:
    return;
  }
}

std::uint32_t ReadChosenCount(std::string_view Text, std::string_view Name)
{
  return static_cast<std::uint32_t>(ReadDecimal(Text, 1, std::numeric_limits<std::int32_t>::max(), false, Name, "bytes"));
}

std::uint64_t ReadSeed(std::string_view Text, std::string_view Name)
{
  std::uint64_t Seed = 0;
  const char* const End = Text.data() + Text.size();
  // Base 16 takes either case and no "0x" prefix, so "0x1F" stops at 'x' and is refused. Sixteen
  // digits always fit in 64 bits, and a seventeenth is refused by length.
  const auto [Stop, Error] = std::from_chars(Text.data(), End, Seed, 16);
  if (Text.empty() || Text.size() > MaxSeedDigits || Error != std::errc() || Stop != End)
    Refuse(Name, "1 to 16 hexadecimal digits", Text);
  return Seed;
}

std::optional<std::string> RangeRefusal(std::int32_t Start, std::int32_t End, std::size_t ImageSize)
{
  // The order matters. End before start comes first, then an empty image, where ImageSize - 1
  // would mean nothing, then the bounds. End is cast to size_t only once Start < 0 has failed, and
  // End >= Start then keeps it non-negative. In a 0x8010-byte image, End 0x8010 is refused, and
  // the message ends at 0x800F.
  if (End < Start)
    return "The end range is less than the start range.";
  if (ImageSize == 0)
    return "The ROM is empty: there are no bytes to corrupt.";
  if (Start < 0 || static_cast<std::size_t>(End) >= ImageSize)
    return "The range must lie within the ROM, from 00000 to " + HexOffsetText(static_cast<std::int32_t>(ImageSize - 1)) +
           ".";
  return std::nullopt;
}

std::optional<std::string> StepRefusal(const TCorruptionStep& Step, std::size_t ImageSize)
{
  // Computed in 64 bits, so a range from 0 to the largest int32 cannot overflow. First 0x10 and
  // Last 0x1F give 16.
  const std::int64_t RangeSize = std::int64_t{Step.Last} - Step.First + 1;
  // ReadSpan gives the offsets the step reads. If any of them lie outside the image, the step is
  // refused.
  if (const TOffsetSpan Read = ReadSpan(Step); Read.First < 0 || Read.Last >= static_cast<std::int64_t>(ImageSize))
    return "The source, " + HexOffsetText(static_cast<std::int32_t>(Read.First)) + " to " +
           HexOffsetText(static_cast<std::int32_t>(Read.Last)) + ", must lie within the ROM, from 00000 to " +
           HexOffsetText(static_cast<std::int32_t>(ImageSize - 1)) + ".";
  // Only modes that read just their own range compare Count with it; for example, 20 bytes to
  // change in a 16-byte range is refused.
  if (!ModeFacts(Step.Mode).ReadsOtherOffsets && Step.Count > RangeSize)
    return "The range " + RangeText(Step) + " holds only " + std::to_string(RangeSize) + " bytes, fewer than the " +
           std::to_string(Step.Count) + " to change.";
  return std::nullopt;
}
