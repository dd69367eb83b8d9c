/*
 * These tests pin the bytes the seeded random stream gives and show that any part of it can be
 * filled on its own. They also check that Random steps with a stride take stream bytes in order
 * and how ChangedByteCount counts the bytes a stride touches. Further tests pin the undo-item
 * descriptions, done messages and seed text, and the English ordinals used in them.
 */
#include "CorruptionStep.h"
#include "RandomStream.h"
#include "StepText.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using TImage = std::vector<std::uint8_t>;

} // namespace

// Recipes store seeds, so the bytes a seed gives are a file format: these must never change.
TEST(RandomStream, ASeedGivesTheseBytes)
{
  // Each vector pairs a seed with the first 32 stream bytes it must give, starting at stream
  // offset 0.
  const struct {
    std::uint64_t Seed;
    TImage First32;
  } Vectors[] = {
      {0x0123456789ABCDEF, {0x9D, 0xAA, 0x8F, 0xA4, 0x07, 0x38, 0x7A, 0x15, 0x93, 0xD0, 0xA1, 0x34, 0x9B, 0x52, 0x73, 0xD5,
                            0xBE, 0xCC, 0x6D, 0x99, 0x2E, 0xB7, 0x90, 0x2F, 0xEC, 0x67, 0x46, 0x4C, 0x33, 0x19, 0xD4, 0xA2}},
      {0, {0xAF, 0xCD, 0x1D, 0x7B, 0x39, 0xA8, 0x20, 0xE2, 0xF4, 0x65, 0xB9, 0xA1, 0x6A, 0x9E, 0x78, 0x6E,
           0x4F, 0x45, 0x09, 0x80, 0x18, 0x5D, 0xC4, 0x06, 0xEC, 0x81, 0x4C, 0x72, 0xA8, 0xB8, 0x8B, 0xF8}},
  };
  for (const auto& Vector : Vectors) {
    TImage Bytes(32);
    FillFromRandomStream(Vector.Seed, 0, Bytes);
    EXPECT_EQ(Bytes, Vector.First32) << std::hex << Vector.Seed;
    // Any part of the stream on its own gives the same bytes, whatever its alignment.
    for (std::size_t First = 0; First < 32; ++First) {
      // Size starts at 0, so an empty fill is covered, and every start and length inside the 32
      // bytes is tried.
      for (std::size_t Size = 0; First + Size <= 32; ++Size) {
        TImage Part(Size);
        FillFromRandomStream(Vector.Seed, First, Part);
        ASSERT_TRUE(std::equal(Part.begin(), Part.end(), Vector.First32.begin() + First)) << First << "+" << Size;
      }
    }
  }
}

TEST(RandomStream, TwoClockSeedsAMomentApartDiffer)
{
  // Two calls in immediate succession must still give different seeds.
  EXPECT_NE(ClockSeed(), ClockSeed());
}

TEST(CorruptionStep, RandomStepsWithAStrideTakeTheStreamInOrder)
{
  TImage Image(64, 0);
  // With stride 5 from 3 to 40, the changed offsets are 3, 8, …, 38. Stream byte k lands at offset
  // 3+5k, so the k-th changed byte takes the k-th stream byte whatever the offset.
  ApplyStep({.First = 3, .Last = 40, .Seed = 0x0123456789ABCDEF, .Stride = 5, .Mode = TCorruptionMode::Random}, Image);
  TImage Stream(8);
  FillFromRandomStream(0x0123456789ABCDEF, 0, Stream);
  for (std::size_t Change = 0; Change < 8; ++Change)
    EXPECT_EQ(Image[3 + Change * 5], Stream[Change]) << Change;
  // Stride 5 from 3 reaches 38 as its 8th byte. Last 40 and 38 both give 8 changed bytes, and Last
  // 37 stops at 33, giving 7.
  EXPECT_EQ(ChangedByteCount({.First = 3, .Last = 40, .Stride = 5}), 8u);
  EXPECT_EQ(ChangedByteCount({.First = 3, .Last = 38, .Stride = 5}), 8u);
  EXPECT_EQ(ChangedByteCount({.First = 3, .Last = 37, .Stride = 5}), 7u);
  // A stride wider than the range still changes the range's first byte.
  EXPECT_EQ(ChangedByteCount({.First = 9, .Last = 9, .Stride = 65535}), 1u);
}

TEST(StepText, StepsAreNamedForTheUndoItem)
{
  const struct {
    TCorruptionStep Step;
    const char* Text;
  } Cases[] = {
      {{.First = 0x98D, .Last = 0x995, .Mode = TCorruptionMode::Increase, .Value = 1}, "Increase 0098D-00995 by 01"},
      {{.First = 0x10, .Last = 0x10, .Mode = TCorruptionMode::Decrease, .Value = 0xFE}, "Decrease 00010-00010 by FE"},
      {{.First = 0, .Last = 0x123456, .Mode = TCorruptionMode::Replace, .Value = 0}, "Replace 00000-123456 with 00"},
      {{.First = 0x20, .Last = 0x2F, .Seed = 5, .Stride = 4, .Mode = TCorruptionMode::Random},
       "Randomise 00020-0002F (every 4th byte)"},
      {{.First = 0x10, .Last = 0x1F, .Seed = 5, .Count = 3, .Mode = TCorruptionMode::Xor, .Value = 0x5A},
       "XOR 00010-0001F with 5A (3 random bytes)"},
      {{.First = 0x10, .Last = 0x1F, .Seed = 5, .Count = 1, .Mode = TCorruptionMode::Replace, .Value = 0x5A},
       "Replace 00010-0001F with 5A (1 random byte)"},
      {{.First = 0x10, .Last = 0x1F, .Mode = TCorruptionMode::RotateLeft, .Operand = 3}, "Rotate 00010-0001F left by 3"},
      {{.First = 0x10, .Last = 0x1F, .Stride = 2, .Mode = TCorruptionMode::RotateRight, .Operand = 7},
       "Rotate 00010-0001F right by 7 (every 2nd byte)"},
      {{.First = 0x10, .Last = 0x1F, .Mode = TCorruptionMode::ReplaceMatching, .Value = 0xEA, .Match = 0x3C},
       "Replace 3C with EA in 00010-0001F"},
      {{.First = 0x10, .Last = 0x1F, .Seed = 5, .Mode = TCorruptionMode::Nudge, .Value = 0x7F},
       "Nudge 00010-0001F by up to 7F"},
      {{.First = 0x10, .Last = 0x1F, .Mode = TCorruptionMode::Shift, .Operand = -3}, "Shift 00010-0001F by -3"},
      {{.First = 0x10, .Last = 0x1F, .Mode = TCorruptionMode::CopyFrom, .Operand = 0x8000}, "Copy 08000 to 00010-0001F"},
      {{.First = 0x10, .Last = 0x100F, .Seed = 5, .Stride = 4, .Mode = TCorruptionMode::Shuffle, .Operand = 16},
       "Shuffle 00010-0100F in blocks of 16"},
  };
  for (const auto& Case : Cases)
    EXPECT_EQ(DescribeStep(Case.Step), Case.Text);
  // The value is left unset and the message shows 00. The range texts are kept as passed, lower
  // case included.
  EXPECT_EQ(DoneMessage({.First = 0x10, .Last = 0x1F, .Stride = 2, .Mode = TCorruptionMode::ReplaceMatching, .Match = 0x3C},
                        "10", "1f"),
            "Bytes between 10 to 1f have been replaced with 00 where they were 3C (every 2nd byte).");
  // First is left unset, so the range starts at 0.
  EXPECT_EQ(DoneMessage({.Last = 0x1F, .Mode = TCorruptionMode::RotateRight, .Operand = 2}, "00000", "0001F"),
            "Bytes between 00000 to 0001F have been rotated right by 2 bits.");
  // Seeds print as 16 uppercase hex digits, zero-padded.
  EXPECT_EQ(SeedText(0x0123456789ABCDEF), "0123456789ABCDEF");
  EXPECT_EQ(SeedText(10), "000000000000000A");
}

TEST(StepText, EnglishOrdinals)
{
  // Numbers ending in 11, 12 or 13 take "th" at any size (111th, 112th, 65513th). Otherwise the
  // last digit decides, as 21st, 1002nd and 65521st show.
  const std::pair<unsigned, const char*> Cases[] = {
      {1, "1st"},    {2, "2nd"},     {3, "3rd"},     {4, "4th"},     {10, "10th"},   {11, "11th"},
      {12, "12th"},  {13, "13th"},   {21, "21st"},   {22, "22nd"},   {23, "23rd"},   {101, "101st"},
      {111, "111th"}, {112, "112th"}, {1002, "1002nd"}, {65535, "65535th"}, {65513, "65513th"}, {65521, "65521st"},
  };
  for (const auto& [Number, Text] : Cases)
    EXPECT_EQ(EnglishOrdinal(Number), Text);
}
