/*
 * Tests recipes as a whole. It checks the writer's exact text for every mode, and a recipe made
 * from a base image together with the check of whether an image is that base. Random corruption
 * histories are saved, parsed and replayed on the base to match their images. A step past the open
 * ROM must be refused before any byte changes, and recipe files are written, read and refused.
 * CorruptionStepsOf strips line numbers so that parsed steps compare with plain TCorruptionStep
 * lists.
 */
#include "AnySteps.h"
#include "CorruptionHistory.h"
#include "CRC32.h"
#include "Errors.h"
#include "Recipe.h"
#include "RecipeMessages.h"
#include "RecipeReader.h"
#include "RecipeWriter.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <random>

namespace {

TBytes CountingImage(std::size_t Size)
{
  TBytes Image(Size);
  for (std::size_t Index = 0; Index < Size; ++Index)
    Image[Index] = static_cast<std::uint8_t>(Index * 13 + 5);
  return Image;
}

// Drops each step's line number so a recipe's steps compare with a plain step list.
std::vector<TCorruptionStep> CorruptionStepsOf(const TRecipe& Recipe)
{
  std::vector<TCorruptionStep> Steps;
  for (const TRecipeStep& Step : Recipe.Steps)
    Steps.push_back(Step.Step);
  return Steps;
}

} // namespace

TEST(Recipe, WritesTheDocumentedText)
{
  const TRecipe Recipe{{65552, 0x1A2B3C4D},
                       {{{.First = 0x98D, .Last = 0x995, .Mode = TCorruptionMode::Replace, .Value = 0}, 4},
                        {{.First = 0x10, .Last = 0x13, .Stride = 4, .Mode = TCorruptionMode::Increase, .Value = 1}, 5},
                        {{.First = 0x20, .Last = 0x2F, .Seed = 0x0123456789ABCDEF, .Mode = TCorruptionMode::Random}, 6},
                        {{.First = 0x10000, .Last = 0x1000F, .Mode = TCorruptionMode::Decrease, .Value = 0xA0}, 7},
                        {{.First = 0, .Last = 0, .Seed = 0xFF, .Stride = 65535, .Mode = TCorruptionMode::Random}, 8},
                        {{.First = 0x10, .Last = 0x1F, .Seed = 1, .Count = 3, .Mode = TCorruptionMode::Xor, .Value = 0x5A}, 9},
                        {{.First = 0x10, .Last = 0x1F, .Stride = 2, .Mode = TCorruptionMode::ReplaceMatching, .Match = 0x3C}, 10},
                        {{.First = 0x10, .Last = 0x1F, .Mode = TCorruptionMode::RotateLeft, .Operand = 3}, 11},
                        {{.First = 0x10, .Last = 0x1F, .Mode = TCorruptionMode::RotateRight, .Operand = 7}, 12},
                        {{.First = 0x10, .Last = 0x1F, .Seed = 0xFF, .Mode = TCorruptionMode::Nudge, .Value = 7}, 13},
                        {{.First = 0x10, .Last = 0x1F, .Mode = TCorruptionMode::Shift, .Operand = -3}, 14},
                        {{.First = 0x10, .Last = 0x1F, .Mode = TCorruptionMode::CopyFrom, .Operand = 0x8000}, 15},
                        {{.First = 0x8010, .Last = 0xA00F, .Seed = 5, .Mode = TCorruptionMode::Shuffle, .Operand = 16}, 16}}};
  // One step per mode, with edge values such as a stride of 65535, an offset above FFFF and a
  // negative shift. The expected text shows each mode's order of parameters: match before value,
  // value before seed and bytes, block before seed. A replace-matching step writes "value 00" when
  // no Value was set.
  EXPECT_EQ(RecipeText(Recipe), "tavrox-recipe 1\n"
                                "rom-size 65552\n"
                                "rom-crc32 1A2B3C4D\n"
                                "step replace 0098D 00995 value 00\n"
                                "step increase 00010 00013 value 01 every 4\n"
                                "step random 00020 0002F seed 0123456789ABCDEF\n"
                                "step decrease 10000 1000F value A0\n"
                                "step random 00000 00000 seed 00000000000000FF every 65535\n"
                                "step xor 00010 0001F value 5A seed 0000000000000001 bytes 3\n"
                                "step replace-matching 00010 0001F match 3C value 00 every 2\n"
                                "step rotate-left 00010 0001F by 3\n"
                                "step rotate-right 00010 0001F by 7\n"
                                "step nudge 00010 0001F value 07 seed 00000000000000FF\n"
                                "step shift 00010 0001F by -3\n"
                                "step copy-from 00010 0001F from 08000\n"
                                "step shuffle 08010 0A00F block 16 seed 0000000000000005\n");
}

TEST(Recipe, IsMadeForTheBaseItsSizeAndCRCName)
{
  const TBytes Base = CountingImage(40976);
  const std::vector<TCorruptionStep> Steps = {{.First = 1, .Last = 2}, {.First = 3, .Last = 3}};
  const TRecipe Recipe = MakeRecipe(Base, Steps);
  EXPECT_EQ(Recipe.ROM, (TROMIdentity{40976, CRC32(Base)}));
  EXPECT_EQ(CorruptionStepsOf(Recipe), Steps);
  EXPECT_EQ(Recipe.Steps[0].Line, 4);
  EXPECT_EQ(Recipe.Steps[1].Line, 5);

  EXPECT_TRUE(IsMadeFor(Recipe, Base));
  TBytes OneByteChanged = Base;
  OneByteChanged[100] ^= 1;
  // A one-bit change keeps the size but changes the CRC-32, and the shorter image below changes
  // the size; either one must fail IsMadeFor.
  EXPECT_FALSE(IsMadeFor(Recipe, OneByteChanged));
  EXPECT_FALSE(IsMadeFor(Recipe, TBytes(Base.begin(), Base.end() - 1)));

  EXPECT_EQ(OtherROMQuestion(Recipe.ROM, IdentityOf(TBytes(16, 0))),
            "This recipe was made for another ROM (size 40976, CRC-32 " + CRC32Text(CRC32(Base)) +
                "); the open ROM has size 16, CRC-32 " + CRC32Text(CRC32(TBytes(16, 0))) + ". Apply it anyway?");
  // The CRC is written as eight upper-case hex digits, so 0xBC appears as 000000BC.
  EXPECT_EQ(OtherROMQuestion({65552, 0x1A2B3C4D}, {24592, 0xBC}),
            "This recipe was made for another ROM (size 65552, CRC-32 1A2B3C4D); the open ROM has size 24592, "
            "CRC-32 000000BC. Apply it anyway?");
}

// The promise of recipes: the steps in effect of any history, saved and applied to the clean
// base, give the history's image byte for byte.
TEST(Recipe, ReplayingTheSavedStepsOfAnyHistoryGivesItsImage)
{
  // The fixed seed keeps the 60 trials repeatable; image sizes run from 1 to 2000 bytes.
  std::mt19937 Random(11);
  for (int Trial = 0; Trial < 60; ++Trial) {
    const std::size_t Size = 1 + Random() % 2000;
    TBytes Base(Size);
    for (std::uint8_t& Byte : Base)
      Byte = static_cast<std::uint8_t>(Random());
    TCorruptionHistory History(Base);
    for (int Operation = 0; Operation < 40; ++Operation) {
      // Of the eight outcomes, five apply a random step and one undoes. The last two call SetOn
      // with true for 6 and false for 7 when a step exists, so histories mix undone and
      // switched-off steps.
      const unsigned What = Random() % 8;
      if (What < 5)
        History.Apply(AnyStep(Random, Size, 300));
      else if (What == 5)
        History.Undo();
      else if (History.Count() > 0)
        History.SetOn(Random() % History.Count(), What == 6);
    }

    // Only the steps in effect are saved. Replaying them on the clean base must give the history's
    // image, and writing the parsed recipe again must reproduce the same text.
    const std::string Text = RecipeText(MakeRecipe(History.Base(), History.StepsInEffect()));
    const TRecipe Read = ParseRecipe(Text);
    EXPECT_EQ(CorruptionStepsOf(Read), History.StepsInEffect()) << "trial " << Trial;
    EXPECT_TRUE(IsMadeFor(Read, Base));
    EXPECT_EQ(RecipeText(Read), Text);
    TBytes Replayed = Base;
    ApplyRecipe(Read, Replayed);
    // ASSERT stops at the first failing trial and prints its recipe text.
    ASSERT_EQ(Replayed, History.Image()) << "trial " << Trial << "\n" << Text;
  }
}

TEST(Recipe, AStepPastTheOpenROMIsRefusedBeforeAnyIsApplied)
{
  const TRecipe Recipe = ParseRecipe("tavrox-recipe 1\nrom-size 65552\nrom-crc32 1A2B3C4D\n"
                                     "step replace 00000 0000F value 00\n\n"
                                     "step replace 0A00F 0A010 value 00\n");
  TBytes Image = CountingImage(0xA010);
  const std::string Message = "Line 6 of the recipe: offset 0A010 lies past the end of the open ROM (size 40976, "
                              "that is 0A010 in hexadecimal).";
  EXPECT_EQ(MessageOf<TError>([&] { CheckRecipeFits(Recipe, std::ssize(Image)); }), Message);
  EXPECT_EQ(MessageOf<TError>([&] { ApplyRecipe(Recipe, Image); }), Message);
  // The first step fits, yet the image is unchanged, because every step is checked before any is
  // applied.
  EXPECT_EQ(Image, CountingImage(0xA010));

  // One more byte makes 0A010 the last offset, so both steps apply.
  Image.push_back(0);
  ApplyRecipe(Recipe, Image);
  EXPECT_EQ(Image[0], 0);
  EXPECT_EQ(Image[0xA010], 0);
}

// A text the reader would refuse is never written: it could not be applied again.
TEST(Recipe, WritingRefusesAStepOutsideTheRecipesROM)
{
  const auto RefusalOfWriting = [](std::vector<TCorruptionStep> Steps) {
    return MessageOf<TError>([&] { RecipeText(MakeRecipe(CountingImage(32), Steps)); });
  };
  EXPECT_EQ(RefusalOfWriting({{.First = 0, .Last = 1}, {.First = 30, .Last = 32}}),
            "Line 5 of the recipe: offset 00020 lies past the end of the ROM (rom-size 32, that is 00020 in "
            "hexadecimal).");
  EXPECT_EQ(RefusalOfWriting({{.First = 5, .Last = 4}}),
            "Line 4 of the recipe: the first offset 00005 lies after the last offset 00004.");
  // A First of -1 is written as FFFFFFFF and then refused as lying after the last offset.
  EXPECT_EQ(RefusalOfWriting({{.First = -1, .Last = 4}}),
            "Line 4 of the recipe: the first offset FFFFFFFF lies after the last offset 00004.");
}

TEST(RecipeFile, WritesAndReadsBack)
{
  const TTempFolder Folder;
  const TBytes Base = CountingImage(100);
  const std::vector<TCorruptionStep> Steps = {
      {.First = 2, .Last = 90, .Seed = 42, .Stride = 3, .Mode = TCorruptionMode::Random}};
  WriteRecipeFile(Folder / "game.tavrox", MakeRecipe(Base, Steps));
  EXPECT_EQ(ReadText(Folder / "game.tavrox"), "tavrox-recipe 1\nrom-size 100\nrom-crc32 " + CRC32Text(CRC32(Base)) +
                                                  "\nstep random 00002 0005A seed 000000000000002A every 3\n");
  const TRecipe Read = ReadRecipeFile(Folder / "game.tavrox");
  EXPECT_EQ(CorruptionStepsOf(Read), Steps);
  EXPECT_TRUE(IsMadeFor(Read, Base));
  // The recipe file is the only file left in the folder after writing.
  EXPECT_EQ(FileNamesIn(Folder.Path()), std::vector<std::string>{"game.tavrox"});
}

TEST(RecipeFile, RefusesWhatIsNoRecipeFile)
{
  const TTempFolder Folder;
  const std::string Large = Folder / "large.tavrox";
  WriteBytes(Large, {});
  // resize_file makes the file one byte over MaxRecipeFileSize without writing any content, and
  // the refusal names the limit.
  std::filesystem::resize_file(Large, MaxRecipeFileSize + 1);
  EXPECT_EQ(MessageOf<TError>([&] { ReadRecipeFile(Large); }),
            "The file \"" + Large + "\" is too large for a recipe: a recipe may have at most 67108864 bytes (64 MiB).");
  // A missing file must raise TFileOpenError; only the type is checked, not the message.
  EXPECT_NE(MessageOf<TFileOpenError>([&] { ReadRecipeFile(Folder / "missing.tavrox"); }), "no error");
  // Reading a folder path must raise TNotRegularFileError with the quoted path in its message.
  EXPECT_EQ(MessageOf<TNotRegularFileError>([&] { ReadRecipeFile(Folder.Path().string()); }),
            "\"" + Folder.Path().string() + "\" is not a regular file");
}
