/*
 * Tests how ReadCorruptionFields turns the typed start, end, per-mode value and "Every" texts into
 * a step and a message, and how ApplyStep changes an image by that step. The local Corrupt helper
 * runs the two in that order, so each test checks the message, the step and the image together.
 * The cases cover each mode's arithmetic and wrap-around, single bytes at the image's edges,
 * conversion errors that are thrown before any byte changes, ranges that are answered with no
 * step, the every-Nth-byte stride and its ordinals, and random bytes derived from a seed.
 */
#include "CorruptionFields.h"
#include "Errors.h"

#include <gtest/gtest.h>

#include <array>
#include <numeric>
#include <vector>

namespace {

using TImage = std::vector<std::uint8_t>;

// Byte i holds i modulo 256, because the uint8_t counter wraps after 0xFF.
TImage Counting(std::size_t Size)
{
  TImage Image(Size);
  std::iota(Image.begin(), Image.end(), std::uint8_t{0});
  return Image;
}

TCorruptionFields Range(std::string Start, std::string End)
{
  // The last three texts are the Replace, Increase and Decrease values. Each one is valid, so only
  // the range can make a request fail, whatever mode is chosen.
  return {std::move(Start), std::move(End), "00", "01", "01"};
}

// What Corrupt does with the fields: read them, and apply the step they give, if any.
TCorruptionRequest Corrupt(const TCorruptionFields& Fields, TCorruptionMode Mode, TImage& Image,
                           std::uint64_t Seed = 0x0123456789ABCDEF)
{
  // A request that is refused has no Step but still has a Message, so the image is left untouched.
  TCorruptionRequest Request = ReadCorruptionFields(Fields, Mode, Image.size(), Seed);
  if (Request.Step)
    ApplyStep(*Request.Step, Image);
  return Request;
}

} // namespace

TEST(CorruptionFields, IncreasesTheWorkedExample)
{
  TImage Image(0x20, 0x5A);
  // Increasing by 1 wraps 0xFF to 0x00 and carries 0x7F over to 0x80. The 0x5A bytes around them
  // show that nothing outside 10 to 13 changes.
  Image[0x10] = 0xFF, Image[0x11] = 0x00, Image[0x12] = 0x7F, Image[0x13] = 0x80;
  TImage Expected = Image;
  Expected[0x10] = 0x00, Expected[0x11] = 0x01, Expected[0x12] = 0x80, Expected[0x13] = 0x81;

  const TCorruptionRequest Request = Corrupt(Range("10", "13"), TCorruptionMode::Increase, Image);

  ASSERT_TRUE(Request.Step);
  EXPECT_EQ(*Request.Step, (TCorruptionStep{.First = 0x10, .Last = 0x13, .Mode = TCorruptionMode::Increase, .Value = 1}));
  EXPECT_EQ(Request.Message, "Bytes between 10 to 13 have been increased by 01.");
  EXPECT_EQ(Image, Expected);
}

TEST(CorruptionFields, EachModeChangesExactlyTheRangeAndQuotesTheTextsAsTyped)
{
  // Counting puts 0x0A at offset 0xA. Replace "Ab" gives 0xAB, 0x0A + 0x0F gives 0x19, and 0x0A -
  // 0x0B wraps to 0xFF. "102" keeps only its low byte 0x02, giving 0x0C. The messages repeat "00F"
  // and "0b" as typed.
  const struct {
    TCorruptionMode Mode;
    TCorruptionFields Fields;
    std::uint8_t FirstByteAfter; // the byte at the range's start, which held its own offset
    const char* Message;
  } Cases[] = {
      {TCorruptionMode::Replace, {"a", "f", "Ab", "", ""}, 0xAB, "Bytes between a to f have been replaced with Ab."},
      {TCorruptionMode::Increase, {"0a", "00F", "", "F", ""}, 0x19, "Bytes between 0a to 00F have been increased by F."},
      {TCorruptionMode::Decrease, {"A", "F", "", "", "0b"}, 0xFF, "Bytes between A to F have been decreased by 0b."},
      // Only the low eight bits of a value take part.
      {TCorruptionMode::Increase, {"a", "f", "", "102", ""}, 0x0C, "Bytes between a to f have been increased by 102."},
  };
  for (const auto& Case : Cases) {
    TImage Image = Counting(0x20);
    const TImage Before = Image;
    const TCorruptionRequest Request = Corrupt(Case.Fields, Case.Mode, Image);
    EXPECT_EQ(Request.Message, Case.Message);
    EXPECT_EQ(Image[0xA], Case.FirstByteAfter) << Case.Message;
    for (std::size_t Offset = 0; Offset < Image.size(); ++Offset) {
      // Offsets 0xA to 0xF are the range from "a" to "f". Every byte outside it must keep its
      // value.
      if (Offset < 0xA || Offset > 0xF) {
        EXPECT_EQ(Image[Offset], Before[Offset]) << Case.Message << " changed offset " << Offset;
      }
    }
  }
}

TEST(CorruptionFields, ArithmeticWrapsAroundInBothDirections)
{
  TImage Image{0xFF, 0x00, 0x80};
  // Adding 1 wraps 0xFF to 0x00. Subtracting 2 then wraps 0x00 to 0xFE and 0x01 to 0xFF, while
  // 0x81 goes to 0x7F.
  Corrupt({"0", "2", "", "01", ""}, TCorruptionMode::Increase, Image);
  EXPECT_EQ(Image, (TImage{0x00, 0x01, 0x81}));
  Corrupt({"0", "2", "", "", "02"}, TCorruptionMode::Decrease, Image);
  EXPECT_EQ(Image, (TImage{0xFE, 0xFF, 0x7F}));
  const TCorruptionRequest Unchanged = Corrupt({"0", "2", "", "00", ""}, TCorruptionMode::Increase, Image);
  EXPECT_TRUE(Unchanged.Step); // still a step, answered and saved, as the user asked
  EXPECT_EQ(Image, (TImage{0xFE, 0xFF, 0x7F}));
}

TEST(CorruptionFields, SingleBytesAtTheEdgesOfTheImage)
{
  TImage Image = Counting(16);
  // Offset 0 already holds 0, so replacing it with 00 changes nothing visible. "F" is the last
  // index of a 16-byte image.
  Corrupt({"0", "0", "00", "", ""}, TCorruptionMode::Replace, Image);
  Corrupt({"F", "F", "EE", "", ""}, TCorruptionMode::Replace, Image);
  TImage Expected = Counting(16);
  Expected.front() = 0x00, Expected.back() = 0xEE;
  EXPECT_EQ(Image, Expected);
}

TEST(CorruptionFields, MalformedTextsRaiseTheConversionErrorBeforeAnyByteChanges)
{
  const struct {
    TCorruptionFields Fields;
    TCorruptionMode Mode;
    const char* Message;
  } Cases[] = {
      // The end text is converted first, so it is the one named when both are malformed.
      {{"G", "", "00", "01", "01"}, TCorruptionMode::Replace, "'$' is not a valid integer value"},
      {{"", "G", "00", "01", "01"}, TCorruptionMode::Replace, "'$G' is not a valid integer value"},
      {{"x1", "10", "00", "01", "01"}, TCorruptionMode::Replace, "'$x1' is not a valid integer value"},
      {{"1", "100000000", "00", "01", "01"}, TCorruptionMode::Replace, "'$100000000' is not a valid integer value"},
      {{"1", "8", "", "01", "01"}, TCorruptionMode::Replace, "'$' is not a valid integer value"},
      {{"1", "8", "00", " 1", "01"}, TCorruptionMode::Increase, "'$ 1' is not a valid integer value"},
      {{"1", "8", "00", "01", "-1"}, TCorruptionMode::Decrease, "'$-1' is not a valid integer value"},
      // The value is converted before "Every" is looked at.
      {{"1", "8", "zz", "01", "01", "0"}, TCorruptionMode::Replace, "'$zz' is not a valid integer value"},
      {{"1", "8", "00", "01", "01"}, TCorruptionMode::Random, nullptr}, // control: this one works
  };
  for (const auto& Case : Cases) {
    TImage Image = Counting(16);
    try {
      Corrupt(Case.Fields, Case.Mode, Image);
      // Only the control case gets this far. Its random bytes over offsets 1 to 8 are expected to
      // differ from Counting's.
      EXPECT_EQ(Case.Message, nullptr) << "no error";
      EXPECT_NE(Image, Counting(16));
    } catch (const TConvertError& Error) {
      ASSERT_NE(Case.Message, nullptr) << Error.what();
      EXPECT_STREQ(Error.what(), Case.Message);
      // The error must be thrown before ApplyStep, so the image stays as Counting made it.
      EXPECT_EQ(Image, Counting(16)) << Case.Message;
    }
  }
}

TEST(CorruptionFields, OnlyTheSelectedModesValueTextIsRead)
{
  TImage Image = Counting(4);
  // Random ignores the bad "zz" Replace text, and Increase ignores the "?" Decrease text. The last
  // Replace writes 01 over offsets 0 to 3, so the whole image ends up as 0x01.
  EXPECT_TRUE(Corrupt({"0", "3", "zz", "", "?"}, TCorruptionMode::Random, Image).Step);
  EXPECT_TRUE(Corrupt({"0", "3", "", "01", "?"}, TCorruptionMode::Increase, Image).Step);
  EXPECT_TRUE(Corrupt({"0", "3", "01", "", ""}, TCorruptionMode::Replace, Image).Step);
  EXPECT_EQ(Image, TImage(4, 0x01));
}

TEST(CorruptionFields, RangesThatDoNotFitAreAnsweredAndChangeNothing)
{
  const char* const EndFirst = "The end range is less than the start range.";
  const char* const Outside = "The range must lie within the ROM, from 00000 to 0001F.";
  const struct {
    const char* Start;
    const char* End;
    std::size_t ImageSize;
    const char* Message;
  } Cases[] = {
      {"10", "F", 0x20, EndFirst},
      {"0", "FFFFFFFF", 0x20, EndFirst},  // an eight-digit text from 80000000 on is negative
      {"80000000", "10", 0x20, Outside},  // a negative start
      {"0", "20", 0x20, Outside},         // one past the last byte
      {"1F", "7FFFFFFF", 0x20, Outside},
      {"20", "20", 0x20, Outside},
      {"0", "0", 0, "The ROM is empty: there are no bytes to corrupt."},
      {"1", "0", 0, EndFirst},            // that test comes first
      {"0", "123456", 0x123456, "The range must lie within the ROM, from 00000 to 123455."},
  };
  for (const auto& Case : Cases) {
    TImage Image = Counting(Case.ImageSize);
    const TCorruptionRequest Request = Corrupt(Range(Case.Start, Case.End), TCorruptionMode::Replace, Image);
    EXPECT_FALSE(Request.Step);
    EXPECT_EQ(Request.Message, Case.Message) << Case.Start << " to " << Case.End;
    EXPECT_EQ(Image, Counting(Case.ImageSize));
  }
}

TEST(CorruptionFields, EveryNthByteChangesOnlyThoseBytesAndSaysSo)
{
  const struct {
    const char* Every;
    TCorruptionMode Mode;
    const char* Message;
  } Cases[] = {
      {"1", TCorruptionMode::Replace, "Bytes between 10 to 1F have been replaced with 00."},
      {"2", TCorruptionMode::Increase, "Bytes between 10 to 1F have been increased by 01 (every 2nd byte)."},
      {"03", TCorruptionMode::Decrease, "Bytes between 10 to 1F have been decreased by 01 (every 3rd byte)."},
      {"4", TCorruptionMode::Random, "Bytes between 10 to 1F have been randomised (every 4th byte)."},
      {"11", TCorruptionMode::Replace, "Bytes between 10 to 1F have been replaced with 00 (every 11th byte)."},
      {"65535", TCorruptionMode::Replace, "Bytes between 10 to 1F have been replaced with 00 (every 65535th byte)."},
  };
  for (const auto& Case : Cases) {
    TCorruptionFields Fields = Range("10", "1F");
    Fields.Every = Case.Every;
    TImage Image(0x30, 0x80);
    const TCorruptionRequest Request = Corrupt(Fields, Case.Mode, Image);
    EXPECT_EQ(Request.Message, Case.Message);
    const int Stride = std::stoi(Case.Every);
    for (int Offset = 0; Offset < 0x30; ++Offset) {
      const bool Changes = Offset >= 0x10 && Offset <= 0x1F && (Offset - 0x10) % Stride == 0;
      if (!Changes) {
        EXPECT_EQ(Image[Offset], 0x80) << Case.Every << " changed offset " << Offset;
      } else if (Case.Mode != TCorruptionMode::Random) {
        EXPECT_NE(Image[Offset], 0x80) << Case.Every << " left offset " << Offset;
      }
    }
  }
}

TEST(CorruptionFields, AnEveryThatIsNoCountFrom1To65535IsRefused)
{
  // This list refuses zero in any spelling, anything above 65535, and signs, spaces and
  // non-digits. The message quotes the text exactly as typed.
  for (const char* Every : {"", "0", "00000", "65536", "99999", "x", "-1", "+2", " 2"}) {
    TCorruptionFields Fields = Range("10", "1F");
    Fields.Every = Every;
    TImage Image = Counting(0x20);
    const TCorruptionRequest Request = Corrupt(Fields, TCorruptionMode::Replace, Image);
    EXPECT_FALSE(Request.Step) << Every;
    EXPECT_EQ(Request.Message, "\"Every\" takes a whole number of bytes from 1 to 65535, not \"" + std::string(Every) + "\".");
    EXPECT_EQ(Image, Counting(0x20));
  }
}

TEST(CorruptionFields, RandomBytesComeFromTheSeedAndAreUniform)
{
  TImage First(4096, 0), Second(4096, 0), Again(4096, 0);
  Corrupt(Range("0", "FFF"), TCorruptionMode::Random, First, 1);
  Corrupt(Range("0", "FFF"), TCorruptionMode::Random, Second, 2);
  Corrupt(Range("0", "FFF"), TCorruptionMode::Random, Again, 1);
  EXPECT_NE(First, Second);
  // The same seed must give the same bytes, and different seeds must give different ones.
  EXPECT_EQ(First, Again);

  TImage Large(1 << 20, 0);
  const TCorruptionRequest Request = Corrupt(Range("1", "FFFFE"), TCorruptionMode::Random, Large);
  EXPECT_EQ(Request.Message, "Bytes between 1 to FFFFE have been randomised.");
  EXPECT_EQ(Large.front(), 0);
  EXPECT_EQ(Large.back(), 0);
  std::array<double, 256> Counts{};
  // Offsets 0 and FFFFF lie outside the range and stay 0, so only the 1048574 bytes in between are
  // counted.
  for (std::size_t Offset = 1; Offset < Large.size() - 1; ++Offset)
    ++Counts[Large[Offset]];
  // Each of the 256 values is expected about 4096 times.
  const double Expected = double(Large.size() - 2) / 256;
  double ChiSquare = 0;
  for (const double Count : Counts)
    ChiSquare += (Count - Expected) * (Count - Expected) / Expected;
  // With 255 degrees of freedom the statistic averages 255, with a standard deviation near 22.6,
  // so 400 is more than six deviations above the mean.
  EXPECT_LT(ChiSquare, 400.0); // 255 degrees of freedom: a fair generator stays far below
}
