// Every mode of the table: the exact bytes each gives, and what each must do through the
// history, in windows, in recipes and in words.

#include "AnySteps.h"
#include "CorruptionHistory.h"
#include "RandomStream.h"
#include "Recipe.h"
#include "RecipeReader.h"
#include "RecipeWriter.h"
#include "ReferenceHistory.h"
#include "StepText.h"
#include "corruption/StepRequest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <random>
#include <vector>

namespace {

using TImage = std::vector<std::uint8_t>;

// The fixture mixes the edge values 0x00, 0x7F, 0x80 and 0xFF, and has 0x3C twice, at offsets 5
// and 7, so wrapping, sign-bit rotation and matching each show in the expected bytes.
const TImage Fixture = {0x00, 0x01, 0x7F, 0x80, 0xFF, 0x3C, 0xA5, 0x3C};

// Takes the image by value, so the caller's copy, including the shared Fixture, is never changed
// by the step.
TImage Applied(TImage Image, const TCorruptionStep& Step)
{
  ApplyStep(Step, Image);
  return Image;
}

// Bytes from a small alphabet half the time, so that matches happen.
TImage AnyImage(std::mt19937& Random, std::size_t Size)
{
  TImage Image(Size);
  // With 4 values, any two bytes are equal one time in four, so ReplaceMatching and similar steps
  // find matches often; with 256 values, matches are rare.
  const unsigned Alphabet = Random() % 2 ? 4 : 256;
  for (std::uint8_t& Byte : Image)
    Byte = static_cast<std::uint8_t>(Random() % Alphabet);
  return Image;
}

} // namespace

// Lets gtest print a parameter as its mode word in failure messages and parameter listings.
void PrintTo(const TModeFacts& Mode, std::ostream* Out)
{
  *Out << Mode.Word;
}

// Each case pins the exact bytes of one step on Fixture, and the second loop requires a case for
// every mode in CorruptionModes. A mode added to the table without a case fails here.
TEST(CorruptionModes, EachGivesTheseBytes)
{
  using enum TCorruptionMode;
  // What labels a failing case, Step is applied to a fresh copy of Fixture, and After is the full
  // 8-byte image expected.
  const struct {
    const char* What;
    TCorruptionStep Step;
    TImage After;
  } Cases[] = {
      {"replace", {.First = 1, .Last = 3, .Mode = Replace, .Value = 0xEE}, {0x00, 0xEE, 0xEE, 0xEE, 0xFF, 0x3C, 0xA5, 0x3C}},
      {"increase every 2nd, wrapping",
       {.First = 0, .Last = 7, .Stride = 2, .Mode = Increase, .Value = 0x81},
       {0x81, 0x01, 0x00, 0x80, 0x80, 0x3C, 0x26, 0x3C}},
      {"decrease", {.First = 3, .Last = 4, .Mode = Decrease, .Value = 1}, {0x00, 0x01, 0x7F, 0x7F, 0xFE, 0x3C, 0xA5, 0x3C}},
      {"random, 3 chosen bytes",
       {.First = 0, .Last = 7, .Seed = 0x5EED, .Count = 3, .Mode = Random},
       {0x00, 0xB4, 0xA9, 0xF0, 0xFF, 0x3C, 0xA5, 0x3C}},
      {"xor", {.First = 0, .Last = 7, .Mode = Xor, .Value = 0xFF}, {0xFF, 0xFE, 0x80, 0x7F, 0x00, 0xC3, 0x5A, 0xC3}},
      {"xor, 2 chosen bytes",
       {.First = 2, .Last = 7, .Seed = 9, .Count = 2, .Mode = Xor, .Value = 0xFF},
       {0x00, 0x01, 0x80, 0x80, 0xFF, 0x3C, 0xA5, 0xC3}},
      {"rotate left by 1",
       {.First = 0, .Last = 7, .Mode = RotateLeft, .Operand = 1},
       {0x00, 0x02, 0xFE, 0x01, 0xFF, 0x78, 0x4B, 0x78}},
      {"rotate right by 3",
       {.First = 0, .Last = 7, .Mode = RotateRight, .Operand = 3},
       {0x00, 0x20, 0xEF, 0x10, 0xFF, 0x87, 0xB4, 0x87}},
      {"replace matching",
       {.First = 0, .Last = 7, .Mode = ReplaceMatching, .Value = 0x00, .Match = 0x3C},
       {0x00, 0x01, 0x7F, 0x80, 0xFF, 0x00, 0xA5, 0x00}},
      {"replace matching, every 2nd byte misses them",
       {.First = 0, .Last = 7, .Stride = 2, .Mode = ReplaceMatching, .Value = 0x00, .Match = 0x3C},
       Fixture},
      {"nudge by up to 3",
       {.First = 0, .Last = 7, .Seed = 0x5EED, .Mode = Nudge, .Value = 3},
       {0x02, 0xFF, 0x7E, 0x80, 0xFF, 0x3A, 0xA5, 0x3B}},
      {"shift up by 2", {.First = 0, .Last = 7, .Mode = Shift, .Operand = 2}, {0x00, 0x01, 0x00, 0x01, 0x7F, 0x80, 0xFF, 0x3C}},
      {"shift down by 3",
       {.First = 0, .Last = 7, .Mode = Shift, .Operand = -3},
       {0x80, 0xFF, 0x3C, 0xA5, 0x3C, 0x3C, 0xA5, 0x3C}},
      {"shift by the range's length or more", {.First = 2, .Last = 5, .Mode = Shift, .Operand = -4}, Fixture},
      {"copy from its own range's start: old bytes, not the ones copied",
       {.First = 2, .Last = 5, .Mode = CopyFrom, .Operand = 0},
       {0x00, 0x01, 0x00, 0x01, 0x7F, 0x80, 0xA5, 0x3C}},
      {"copy from within its own range, further on",
       {.First = 0, .Last = 3, .Mode = CopyFrom, .Operand = 2},
       {0x7F, 0x80, 0xFF, 0x3C, 0xFF, 0x3C, 0xA5, 0x3C}},
      {"shuffle blocks of 2",
       {.First = 0, .Last = 7, .Seed = 1, .Mode = Shuffle, .Operand = 2},
       {0xA5, 0x3C, 0x7F, 0x80, 0x00, 0x01, 0xFF, 0x3C}},
      {"shuffle blocks of 3: the partial last block stays",
       {.First = 0, .Last = 7, .Seed = 1, .Mode = Shuffle, .Operand = 3},
       {0x80, 0xFF, 0x3C, 0x00, 0x01, 0x7F, 0xA5, 0x3C}},
  };
  // Worked example for the wrapping increase at stride 2: offsets 0, 2, 4 and 6 gain 0x81, so
  // 0x7F+0x81=0x100 keeps 0x00, 0xFF+0x81=0x180 keeps 0x80, and 0xA5+0x81=0x126 keeps 0x26. For
  // shift down by 3, offsets 3 to 7 move to 0 to 4, and the last three bytes keep their old
  // values. For shuffle in blocks of 3, offsets 6 and 7 form a partial block and stay in place.
  for (const auto& Case : Cases)
    EXPECT_EQ(Applied(Fixture, Case.Step), Case.After) << Case.What;
  // Matching is by mode only, so one case per mode is enough to satisfy this check.
  for (const TModeFacts& Mode : CorruptionModes)
    EXPECT_TRUE(std::ranges::any_of(Cases, [&](const auto& Case) { return Case.Step.Mode == Mode.Mode; })) << Mode.Word;
}

// A draw is floor(V(n) * Bound / 2^64): made without a 128-bit product, it must equal one at
// the largest bounds too, where a carry lost would show first.
TEST(RandomStream, ShuffleDrawsAreTheWideProductsUpToTheLargestBound)
{
  // unsigned __int128 is a GCC/Clang extension. __extension__ keeps pedantic builds quiet, and
  // only this test needs the exact wide product.
  __extension__ typedef unsigned __int128 TWide;
  constexpr std::uint64_t Seed = 0xFEEDFACECAFEBEEF, Trades = 64;
  std::vector<std::uint8_t> Stream(Trades * 8);
  // The test expects the shuffle's words to come from the stream seeded with the top bit of Seed
  // flipped, starting at byte 0, 8 bytes per trade.
  FillFromRandomStream(Seed ^ (std::uint64_t{1} << 63), 0, Stream);
  // The bounds run from small up to 2^32. 2^32-1 and 2^32 are the largest, where a lost carry in a
  // narrower product would first change a draw.
  for (const std::uint64_t Total : {Trades, std::uint64_t{1} << 31, (std::uint64_t{1} << 32) - 1, std::uint64_t{1} << 32}) {
    std::vector<std::uint64_t> Partners(Trades);
    FillShufflePartners(Seed, 0, Total, Partners);
    for (std::uint64_t Trade = 0; Trade < Trades; ++Trade) {
      std::uint64_t Word = 0;
      // Builds each 64-bit word little-endian: byte 7 of the trade's 8 is the most significant.
      for (int Byte = 7; Byte >= 0; --Byte)
        Word = Word << 8 | Stream[Trade * 8 + static_cast<std::uint64_t>(Byte)];
      // The partner is Trade plus floor(Word*(Total-Trade)/2^64), so it always lies in [Trade,
      // Total). For example, with Total 64 the first trade draws from all 64 places, and trade 63
      // can only pick itself.
      EXPECT_EQ(Partners[Trade], Trade + static_cast<std::uint64_t>(TWide{Word} * (Total - Trade) >> 64))
          << "of " << Total << ", trade " << Trade;
    }
  }
}

// Recipes store seeds: the draws of shuffles and of chosen bytes are a file format, as the
// stream's bytes are, and must never change.
TEST(RandomStream, ShufflesAndChoicesOfASeedAreThese)
{
  std::vector<std::uint64_t> Partners(8);
  FillShufflePartners(0x0123456789ABCDEF, 0, 1000, Partners);
  EXPECT_EQ(Partners, (std::vector<std::uint64_t>{735, 983, 929, 109, 388, 910, 647, 483}));
  std::vector<std::uint64_t> Later(3);
  // Starting at trade 5 must give exactly the last three of the eight partners above, so any part
  // of the draw sequence can be made on its own.
  FillShufflePartners(0x0123456789ABCDEF, 5, 1000, Later);
  EXPECT_EQ(Later, (std::vector<std::uint64_t>{910, 647, 483}));

  // Blocks of one byte: the shuffle itself, each place holding the number of what came there.
  const TImage Things = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9};
  // With 10 one-byte blocks and seed 1, the output lists where each original byte went, read off
  // place by place.
  EXPECT_EQ(Applied(Things, {.First = 0, .Last = 9, .Seed = 1, .Mode = TCorruptionMode::Shuffle, .Operand = 1}),
            (TImage{8, 1, 6, 2, 7, 3, 9, 5, 4, 0}));

  // Chosen offsets come back sorted ascending, as these 5 of 100 for seed 7 show.
  EXPECT_EQ(ChosenOffsets(7, 100, 5), (std::vector<std::uint32_t>{39, 58, 65, 96, 98}));
  // Few of many and many of few are kept apart, but choose alike.
  for (const std::uint32_t Count : {1u, 20u, 100u, 999u, 1000u}) {
    const std::vector<std::uint32_t> Chosen = ChosenOffsets(11, 1000, Count);
    ASSERT_EQ(Chosen.size(), Count);
    // greater_equal finds the first neighbouring pair that is not strictly rising, so finding none
    // proves the offsets are ascending with no repeats.
    EXPECT_TRUE(std::ranges::adjacent_find(Chosen, std::greater_equal()) == Chosen.end()) << "ascending, no repeats";
    EXPECT_LT(Chosen.back(), 1000u);
    // Asking for up to 100 more offsets must keep every offset chosen before. At Count 1000 both
    // calls take all 1000 offsets.
    const std::vector<std::uint32_t> More = ChosenOffsets(11, 1000, std::min(Count + 100, 1000u));
    EXPECT_TRUE(std::ranges::includes(More, Chosen)) << "the first trades are the same whatever the count";
  }
}

// Parameterised over the mode table, so each test below runs once per mode.
class EveryMode : public testing::TestWithParam<TModeFacts> {
protected:
  TCorruptionMode Mode() const { return GetParam().Mode; }
  // Seeding from the mode's number plus 100 gives each mode its own fixed, repeatable sequence of
  // sizes, images and steps.
  std::mt19937 Random{static_cast<unsigned>(GetParam().Mode) + 100};
  // Wraps the generator as the callback the step makers draw from, so they share the same sequence
  // as the rest of the test.
  std::function<std::uint32_t()> Next = [this] { return static_cast<std::uint32_t>(Random()); };
};

// Undo gives back the bytes before the step and redo those after it, whether the step keeps
// what it overwrote or (past a budget of 0) is replayed.
TEST_P(EveryMode, UndoAndRedoAreExactThroughTheHistory)
{
  for (const std::size_t Budget : {TCorruptionHistory::DefaultSavedBytesBudget, std::size_t{0}}) {
    for (int Trial = 0; Trial < 60; ++Trial) {
      const std::size_t Size = 1 + Random() % 300;
      TCorruptionHistory History(AnyImage(Random, Size), Budget);
      // Zero to three steps of any mode come first, so the step under test is undone on top of a
      // history that is not empty.
      for (int Before = Random() % 4; Before > 0; --Before)
        History.Apply(AnyStep(Next, Size, 80));
      const TImage Earlier = History.Image();
      const TCorruptionStep Step = AnyStepOf(Mode(), Next, Size, 120);
      History.Apply(Step);
      const TImage After = History.Image();
      // Applying through the history must give the same bytes as applying the step directly to the
      // earlier image.
      ASSERT_EQ(After, Applied(Earlier, Step));
      History.Undo();
      ASSERT_EQ(History.Image(), Earlier) << DescribeStep(Step) << ", budget " << Budget;
      History.Redo();
      ASSERT_EQ(History.Image(), After) << DescribeStep(Step);
    }
  }
}

// Switching the step off, or a step before it, gives what the reference gives: a step that
// reads other offsets takes what the earlier steps left there.
TEST_P(EveryMode, SwitchingStepsAroundItIsExact)
{
  for (int Trial = 0; Trial < 80; ++Trial) {
    const std::size_t Size = 1 + Random() % 300;
    TReferenceHistory Reference{.Base = AnyImage(Random, Size)};
    // Odd trials keep the default budget and even ones use 0, so both ways of restoring an image
    // are checked against the reference.
    TCorruptionHistory History(Reference.Base, Trial % 2 ? TCorruptionHistory::DefaultSavedBytesBudget : 0);
    for (int Step = 0; Step < 6; ++Step) {
      // Odd-numbered steps are of this mode and even ones of any mode, so the step under test sits
      // both after and before steps it may read from.
      const TCorruptionStep Made = Step % 2 ? AnyStepOf(Mode(), Next, Size, 120) : AnyStep(Next, Size, 120);
      History.Apply(Made);
      Reference.Apply(Made);
    }
    for (int Switch = 0; Switch < 6; ++Switch) {
      // About one switch in three undoes a step first, so switching is also checked while the top
      // step is undone.
      if (Random() % 3 == 0) {
        History.Undo();
        Reference.Undo();
      }
      // The index is chosen among all the reference's steps, so steps before, at and after this
      // mode's steps are switched.
      const std::size_t Index = Random() % Reference.Steps.size();
      const bool On = Random() % 2;
      History.SetOn(Index, On);
      Reference.SetOn(Index, On);
      ASSERT_EQ(History.Image(), Reference.Image()) << "trial " << Trial << ", switch " << Switch;
    }
    // Redo after the switches must also agree with the reference.
    History.Redo();
    Reference.Redo();
    ASSERT_EQ(History.Image(), Reference.Image()) << "trial " << Trial;
  }
}

// Byte-local steps applied window by window give the bytes of the whole; the others change a
// window only when it holds every byte they read, and then as they change the whole.
TEST_P(EveryMode, WindowsGiveTheBytesOfTheWhole)
{
  for (int Trial = 0; Trial < 200; ++Trial) {
    const std::size_t Size = 1 + Random() % 300;
    const TImage Before = AnyImage(Random, Size);
    const TCorruptionStep Step = AnyStepOf(Mode(), Next, Size, 300);
    const TImage Whole = Applied(Before, Step);
    TImage Pieces = Before;
    for (std::size_t First = 0; First < Size;) {
      // Windows are 1 to 40 bytes long and cut short at the end of the image, so the last window
      // may be shorter.
      const std::size_t Length = std::min<std::size_t>(1 + Random() % 40, Size - First);
      TImage Window(Before.begin() + First, Before.begin() + First + Length);
      // Each window is passed with its offset in the image, so the step knows which of its range
      // falls in the window.
      ApplyStep(Step, Window, static_cast<std::int64_t>(First));
      const TOffsetSpan Read = ReadSpan(Step);
      const bool HoldsRead = Read.First >= std::int64_t(First) && Read.Last < std::int64_t(First + Length);
      // A mode that reads other offsets must leave a window untouched unless the window holds its
      // whole read span. A byte-local mode must always match the whole image's bytes for that
      // window.
      const TImage Expected = GetParam().ReadsOtherOffsets && !HoldsRead
                                  ? TImage(Before.begin() + First, Before.begin() + First + Length)
                                  : TImage(Whole.begin() + First, Whole.begin() + First + Length);
      ASSERT_EQ(Window, Expected) << DescribeStep(Step) << ", window at " << First;
      std::ranges::copy(Window, Pieces.begin() + First);
      First += Length;
    }
    // Reassembling the windows rebuilds the whole image only for byte-local modes. Modes that read
    // elsewhere are checked only window by window above.
    if (!GetParam().ReadsOtherOffsets) {
      ASSERT_EQ(Pieces, Whole) << DescribeStep(Step);
    }
  }
}

TEST_P(EveryMode, RecipesWriteItsStepsAndReadThemBack)
{
  for (int Trial = 0; Trial < 100; ++Trial) {
    const TImage Base = AnyImage(Random, 1 + Random() % 400);
    const TCorruptionStep Step = AnyStepOf(Mode(), Next, Base.size(), 200);
    // The recipe holds the base image and a span of exactly this one step.
    const std::string Text = RecipeText(MakeRecipe(Base, {&Step, 1}));
    // The step line must name the mode by its table word, between a newline and a space.
    ASSERT_TRUE(Text.find("\nstep " + std::string(GetParam().Word) + " ") != std::string::npos) << Text;
    const TRecipe Read = ParseRecipe(Text);
    ASSERT_EQ(Read.Steps.size(), 1u);
    ASSERT_EQ(Read.Steps[0].Step, Step) << Text;
  }
}

// Descriptions and messages name every parameter, as the window and the command line read
// them back.
TEST_P(EveryMode, WordsNameEveryParameter)
{
  for (int Trial = 0; Trial < 50; ++Trial) {
    const TCorruptionStep Step = AnyStepOf(Mode(), Next, 1000, 200);
    const std::string Description = DescribeStep(Step);
    const std::string Message = DoneMessage(Step, "10", "1F");
    // The description must start with the same first three characters as the mode's description in
    // the table.
    EXPECT_TRUE(Description.starts_with(std::string(GetParam().Description.substr(0, 3)))) << Description;
    EXPECT_NE(Description.find(RangeText(Step)), std::string::npos) << Description;
    EXPECT_EQ(Description.find('{'), std::string::npos) << Description;
    // The range texts are passed in as given, so the message must repeat them exactly.
    EXPECT_TRUE(Message.starts_with("Bytes between 10 to 1F have been ")) << Message;
    EXPECT_EQ(Message.find('{'), std::string::npos) << Message;
    for (const TParameterRule& Rule : ParametersOf(Mode())) {
      const std::string Text = ParameterText(Step, Rule.Parameter);
      EXPECT_NE(Description.find(Text), std::string::npos) << Description << " lacks " << Text;
      EXPECT_NE(Message.find(Text), std::string::npos) << Message << " lacks " << Text;
      // Parsing starts from a step with only the mode set, so each parameter's text alone must
      // carry its value back.
      TCorruptionStep Read{.Mode = Mode()};
      ReadParameter(Rule, Text, "\"X\"", Read);
      EXPECT_EQ(ParameterText(Read, Rule.Parameter), Text);
    }
    EXPECT_EQ(ModeOfWord(GetParam().Word), Mode());
  }
}

// Each instance is named from the table's Name with spaces erased, as gtest parameter names must
// not contain spaces.
INSTANTIATE_TEST_SUITE_P(Table, EveryMode, testing::ValuesIn(CorruptionModes),
                         [](const testing::TestParamInfo<TModeFacts>& Info) {
                           std::string Name(Info.param.Name);
                           // For example, "rotate left" would name its instance "rotateleft".
                           std::erase(Name, ' ');
                           return Name;
                         });
