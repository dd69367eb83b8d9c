#include "AnySteps.h"
#include "Errors.h"
#include "PlainStepLine.h"
#include "Recipe.h"
#include "RecipeWriter.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

// Enough blank lines after a text that the fast way reads its last line too.
const std::string Padding(300, '\n');

// The step lines of the recipe Tavrox writes for Steps on an image of ImageSize bytes.
std::string WrittenStepLines(const std::vector<TCorruptionStep>& Steps, std::size_t ImageSize)
{
  const std::string Text = RecipeText(MakeRecipe(std::vector<std::uint8_t>(ImageSize), Steps));
  std::size_t HeaderEnd = 0;
  for (int Line = 0; Line < 3; ++Line)
    HeaderEnd = Text.find('\n', HeaderEnd) + 1;
  return Text.substr(HeaderEnd);
}

} // namespace

// Every mode with every intensity, with offsets of five digits (as most ROMs have) and more.
TEST(PlainStepLine, ReadsEveryStepLineTavroxWrites)
{
  std::mt19937 Random(7);
  for (const std::size_t ImageSize : {std::size_t{0x20000}, std::size_t{0x3000000}}) {
    std::vector<TCorruptionStep> Steps;
    for (int Index = 0; Index < 600; ++Index)
      Steps.push_back(AnyStep(Random, ImageSize, 300));
    const std::string Text = WrittenStepLines(Steps, ImageSize) + Padding;

    std::vector<TRecipeStep> Read;
    std::int64_t LineNumber = 3;
    const std::string_view Rest = ReadPlainStepLines(Text, LineNumber, static_cast<std::int64_t>(ImageSize), Read);

    EXPECT_EQ(Rest, Padding);
    EXPECT_EQ(LineNumber, 3 + 600);
    ASSERT_EQ(Read.size(), Steps.size());
    for (std::size_t Index = 0; Index < Steps.size(); ++Index) {
      EXPECT_EQ(Read[Index].Step, Steps[Index]) << "line " << Read[Index].Line;
      EXPECT_EQ(Read[Index].Line, 4 + static_cast<std::int64_t>(Index));
    }
  }
}

// Lines in any other form, whether the exact reader takes or refuses them, are left to it
// whole: nothing of them is read.
TEST(PlainStepLine, LeavesEveryOtherLineToTheExactReader)
{
  const char* const Lines[] = {
      "",
      "# step replace 10 1F value 00",
      " step replace 10 1F value 00",
      "step  replace 10 1F value 00",
      "step replace 10 1F value 00 ",
      "Step replace 10 1F value 00",
      "step replace 10 1F",
      "step replaced 10 1F value 00",
      "step replace-matchingg 10 1F match 00 value 00",
      "step replace 123456789 1F value 00",
      "step replace 10 1G value 00",
      "step replace 10 1F value 100",
      "step replace 10 1F value 00 every 000000004",
      "step replace 10 1F value 00 every 0",
      "step replace 10 1F value 00 bytes 3",
      "step replace 10 1F value 00 # four bytes",
      "step random 10 1F seed 0123456789ABCDEF0",
      "step random 10 1F",
      "step nudge 10 1F value 80 seed 1",
      "step rotate-left 10 1F by 8",
      "step shift 10 1F by -0",
      "step shift 10 1F by --3",
      "step shift 10 1F by +3",
      "step shuffle 10 1F block 16 seed 1 every 2",
      "step xor 10 1F value 1 seed 5 every 2",
  };
  for (const std::string Line : Lines) {
    const std::string Text = Line + "\n" + Padding;
    std::vector<TRecipeStep> Read;
    std::int64_t LineNumber = 3;
    EXPECT_EQ(ReadPlainStepLines(Text, LineNumber, 0x10000, Read), Text) << Line;
    EXPECT_TRUE(Read.empty()) << Line;
    EXPECT_EQ(LineNumber, 3) << Line;
  }
}

TEST(PlainStepLine, LeavesTheLinesNearTheEndOfTheText)
{
  const std::string Text = WrittenStepLines({{.First = 0x10, .Last = 0x1F, .Value = 0x3C}}, 0x10000);
  std::vector<TRecipeStep> Read;
  std::int64_t LineNumber = 3;
  EXPECT_EQ(ReadPlainStepLines(Text, LineNumber, 0x10000, Read), Text);
  EXPECT_TRUE(Read.empty());
}

// A line in the form read the fast way is checked against the ROM's size as the exact reader
// checks it, with the same message.
TEST(PlainStepLine, RefusesAStepOutsideTheROMAsTheExactReaderDoes)
{
  const std::string Text = "step replace 10 1F value 00\nstep replace 00995 0098D value 00\n" + Padding;
  std::vector<TRecipeStep> Read;
  std::int64_t LineNumber = 3;
  try {
    ReadPlainStepLines(Text, LineNumber, 0x10000, Read);
    FAIL() << "not refused";
  } catch (const TError& Error) {
    EXPECT_STREQ(Error.what(), "Line 5 of the recipe: the first offset 00995 lies after the last offset 0098D.");
  }
}
