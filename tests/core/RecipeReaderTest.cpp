/*
 * Tests the reader of recipe text. A well-formed recipe must parse into a ROM identity and an
 * ordered list of steps, each step keeping the number of its source line. Texts that differ only
 * in line ends, comments, blanks, letter case, leading zeros or a byte order mark must read to the
 * same recipe. Each malformed input must be refused with one exact message that names the line and
 * what was expected. Most cases also read the padded text both the fast way and the exact way, and
 * require the same outcome from each.
 */
#include "Errors.h"
#include "RecipeReader.h"
#include "RecipeWriter.h"

#include <gtest/gtest.h>

#include <string>

namespace {

const std::string ExampleRecipe = "tavrox-recipe 1\n"
                                  "rom-size 65552\n"
                                  "rom-crc32 1A2B3C4D\n"
                                  "step replace 0098D 00995 value 00\n"
                                  "step increase 00010 00013 value 01 every 4\n"
                                  "step random 00020 0002F seed 0123456789ABCDEF\n";

const std::string RecipeHeader = "tavrox-recipe 1\nrom-size 65552\nrom-crc32 1A2B3C4D\n";

// "expected the mode after "step" ("replace", "increase", ... or "shuffle")": every mode's word.
const std::string ExpectedMode = [] {
  std::string Words;
  // Joins the words as the message lists them: the first is only quoted, the middle ones follow a
  // comma and the last follows "or". For three words A, B and C this gives "A", "B" or "C".
  for (std::size_t Index = 0; Index < CorruptionModes.size(); ++Index)
    Words += (Index == 0 ? "\"" : Index + 1 < CorruptionModes.size() ? ", \"" : " or \"") +
             std::string(CorruptionModes[Index].Word) + "\"";
  // Built from CorruptionModes, so the expected message follows the mode table whenever a mode is
  // added or renamed.
  return "expected the mode after \"step\" (" + Words + ")";
}();

// Turns a refusal into its text so a test can compare messages. If the text parses, it returns "no
// error", so a case that should have been refused fails with a readable difference. Exceptions of
// any type other than TError pass through.
std::string RefusalOf(const std::string& Text)
{
  try {
    ParseRecipe(Text);
  } catch (const TError& Error) {
    return Error.what();
  }
  return "no error";
}

// What reading the text one way gives: the refusal, or the recipe written again with its
// steps' line numbers.
std::string OutcomeOf(const std::string& Text, TRecipeReading Way)
{
  try {
    const TRecipe Recipe = ReadRecipe(Text, Way);
    std::string Outcome = RecipeText(Recipe) + "lines";
    for (const TRecipeStep& Step : Recipe.Steps)
      Outcome += " " + std::to_string(Step.Line);
    return Outcome;
  } catch (const TError& Error) {
    return Error.what();
  }
}

// The fast way for plain step lines gives what the exact way gives, for the text followed by
// enough blank lines that the fast way reads its last line too.
void ExpectBothWaysAgree(const std::string& Text)
{
  // The padding adds only blank lines, which the reader skips, so neither the steps nor their line
  // numbers change. A refusal that reports the end of the file moves to a later line, but both
  // ways read the same padded text, so they still must agree.
  const std::string Padded = Text + std::string(300, '\n');
  // The unpadded text is streamed as the failure note, so a failing case shows its input without
  // 300 blank lines.
  EXPECT_EQ(OutcomeOf(Padded, TRecipeReading::FastWhereItCan), OutcomeOf(Padded, TRecipeReading::Exactly)) << Text;
}

} // namespace

TEST(RecipeReader, ReadsTheExampleRecipe)
{
  const TRecipe Recipe = ParseRecipe(ExampleRecipe);
  // The identity is the size, then the CRC-32: rom-size is read as decimal and rom-crc32 as
  // hexadecimal.
  EXPECT_EQ(Recipe.ROM, (TROMIdentity{65552, 0x1A2B3C4D}));
  ASSERT_EQ(Recipe.Steps.size(), 3u);
  // Steps are compared whole, so every field a line does not give must stay at its TCorruptionStep
  // default; for the replace step that means no stride and no seed set.
  EXPECT_EQ(Recipe.Steps[0].Step,
            (TCorruptionStep{.First = 0x98D, .Last = 0x995, .Mode = TCorruptionMode::Replace, .Value = 0}));
  EXPECT_EQ(Recipe.Steps[1].Step, (TCorruptionStep{.First = 0x10, .Last = 0x13, .Stride = 4,
                                                   .Mode = TCorruptionMode::Increase, .Value = 1}));
  EXPECT_EQ(Recipe.Steps[2].Step, (TCorruptionStep{.First = 0x20, .Last = 0x2F, .Seed = 0x0123456789ABCDEF,
                                                   .Mode = TCorruptionMode::Random}));
  EXPECT_EQ(Recipe.Steps[0].Line, 4);
  EXPECT_EQ(Recipe.Steps[2].Line, 6);
  // The exact round trip also shows that the writer leaves out a stride of 1 and pads offsets to
  // five digits, values to two and seeds to sixteen.
  EXPECT_EQ(RecipeText(Recipe), ExampleRecipe);
}

TEST(RecipeReader, AHeaderWithoutStepsIsAnEmptyRecipe)
{
  // Neither the missing line end after the CRC nor a size of zero is refused.
  const TRecipe Recipe = ParseRecipe("tavrox-recipe 1\nrom-size 0\nrom-crc32 00000000");
  EXPECT_EQ(Recipe.ROM, (TROMIdentity{0, 0}));
  // A header followed by no step lines is accepted as a recipe with an empty step list.
  EXPECT_TRUE(Recipe.Steps.empty());
}

// What editors and people do to a recipe's text without changing what it says.
TEST(RecipeReader, TakesTheLibertiesEditorsTake)
{
  // The comment variant shows that a comment may be indented and may hold any valid UTF-8, and
  // that a line holding only a tab counts as blank. The leading-zero variant shows that each
  // number may use any count of digits up to its limit, such as the eight-digit offset 00000013 or
  // "every 04".
  const std::pair<const char*, std::string> Variants[] = {
      {"CR LF line ends",
       "tavrox-recipe 1\r\nrom-size 65552\r\nrom-crc32 1A2B3C4D\r\nstep replace 0098D 00995 value 00\r\n"
       "step increase 00010 00013 value 01 every 4\r\nstep random 00020 0002F seed 0123456789ABCDEF\r\n"},
      {"no line end at the end", ExampleRecipe.substr(0, ExampleRecipe.size() - 1)},
      {"comments and blank lines anywhere",
       "# Zelda, with green skies\n\ntavrox-recipe 1\n  # the ROM\nrom-size 65552\nrom-crc32 1A2B3C4D\n\n\t\n"
       "step replace 0098D 00995 value 00\n#step replace 0 0 value FF\nstep increase 00010 00013 value 01 every 4\n"
       "step random 00020 0002F seed 0123456789ABCDEF\n\n# café ☕ 🎮\n"},
      {"a byte order mark", "\xEF\xBB\xBF" + ExampleRecipe},
      {"runs of blanks and tabs",
       "  tavrox-recipe\t1 \nrom-size   65552\t\nrom-crc32 1A2B3C4D\nstep\treplace 0098D  00995 value 00\n"
       "\tstep increase 00010 00013 value 01 every\t4  \nstep random 00020 0002F seed 0123456789ABCDEF\n"},
      {"lower case and leading zeros left out",
       "tavrox-recipe 01\nrom-size 0065552\nrom-crc32 1a2b3c4d\nstep replace 98d 995 value 0\n"
       "step increase 10 00000013 value 1 every 04\nstep random 20 2f seed 123456789abcdef\n"},
      {"every 1 written out",
       "tavrox-recipe 1\nrom-size 65552\nrom-crc32 1A2B3C4D\nstep replace 0098D 00995 value 00 every 1\n"
       "step increase 00010 00013 value 01 every 4\nstep random 00020 0002F seed 0123456789ABCDEF\n"},
  };
  for (const auto& [Name, Text] : Variants) {
    // The name goes into the failure note because every variant expects the same text.
    EXPECT_EQ(RecipeText(ParseRecipe(Text)), ExampleRecipe) << Name;
    ExpectBothWaysAgree(Text);
  }
}

TEST(RecipeReader, StepsKeepTheNumbersOfTheirLines)
{
  const TRecipe Recipe = ParseRecipe("# note\n" + RecipeHeader + "\nstep replace 0 0 value 00\r\n# x\n"
                                                                 "step replace 1 1 value 00\n");
  ASSERT_EQ(Recipe.Steps.size(), 2u);
  EXPECT_EQ(Recipe.Steps[0].Line, 6);
  EXPECT_EQ(Recipe.Steps[1].Line, 8);
}

// One refusal case: the input text and the whole message its reading must raise, compared exactly.
struct TRefusedRecipe {
  std::string Text;
  std::string Message;
};

// The suite is parameterized over TRefusedRecipe so that each instantiation below groups the cases
// for one part of the format.
class RecipeReaderRefuses : public testing::TestWithParam<TRefusedRecipe> {};

TEST_P(RecipeReaderRefuses, NamingTheLineAndWhatWasExpected)
{
  EXPECT_EQ(RefusalOf(GetParam().Text), GetParam().Message);
  // The fast way must give the same refusal, because OutcomeOf returns the message whichever way
  // reads the text.
  ExpectBothWaysAgree(GetParam().Text);
}

INSTANTIATE_TEST_SUITE_P(
    Header, RecipeReaderRefuses,
    testing::Values(
        TRefusedRecipe{"", "Line 1 of the recipe: expected \"tavrox-recipe 1\", found the end of the file."},
        TRefusedRecipe{"# only a comment\n\n",
                       "Line 3 of the recipe: expected \"tavrox-recipe 1\", found the end of the file."},
        TRefusedRecipe{"tavrox-recipes 1\n", "Line 1 of the recipe: expected \"tavrox-recipe 1\", found \"tavrox-recipes\"."},
        TRefusedRecipe{"rom-size 65552\n", "Line 1 of the recipe: expected \"tavrox-recipe 1\", found \"rom-size\"."},
        TRefusedRecipe{"tavrox-recipe\n", "Line 1 of the recipe: expected the format version, a decimal number, after "
                                          "\"tavrox-recipe\", found the end of the line."},
        TRefusedRecipe{"tavrox-recipe 1.0\n", "Line 1 of the recipe: expected the format version, a decimal number, "
                                              "after \"tavrox-recipe\", found \"1.0\"."},
        TRefusedRecipe{"tavrox-recipe 2\nrom-size 65552\n", "Line 1 of the recipe: the recipe is in version 2 of the "
                                                            "format, but this version of Tavrox reads version 1 only."},
        TRefusedRecipe{"tavrox-recipe 1 2\n", "Line 1 of the recipe: expected the end of the line, found \"2\"."},
        TRefusedRecipe{"tavrox-recipe 1\n", "Line 2 of the recipe: expected \"rom-size\", found the end of the file."},
        TRefusedRecipe{"tavrox-recipe 1\nrom-crc32 1A2B3C4D\nrom-size 65552\n",
                       "Line 2 of the recipe: expected \"rom-size\", found \"rom-crc32\"."},
        TRefusedRecipe{"tavrox-recipe 1\nrom-size\n", "Line 2 of the recipe: expected a decimal number from 0 to "
                                                      "2147483647 after \"rom-size\", found the end of the line."},
        TRefusedRecipe{"tavrox-recipe 1\nrom-size -1\n", "Line 2 of the recipe: expected a decimal number from 0 to "
                                                         "2147483647 after \"rom-size\", found \"-1\"."},
        TRefusedRecipe{"tavrox-recipe 1\nrom-size 2147483648\n", "Line 2 of the recipe: expected a decimal number "
                                                                 "from 0 to 2147483647 after \"rom-size\", found "
                                                                 "\"2147483648\"."},
        TRefusedRecipe{"tavrox-recipe 1\nrom-size 99999999999999999999999\n",
                       "Line 2 of the recipe: expected a decimal number from 0 to 2147483647 after \"rom-size\", "
                       "found \"99999999999999999999999\"."},
        TRefusedRecipe{"tavrox-recipe 1\nrom-size 65552 bytes\n",
                       "Line 2 of the recipe: expected the end of the line, found \"bytes\"."},
        TRefusedRecipe{"tavrox-recipe 1\nrom-size 65552\n",
                       "Line 3 of the recipe: expected \"rom-crc32\", found the end of the file."},
        TRefusedRecipe{"tavrox-recipe 1\nrom-size 65552\nrom-size 65552\n",
                       "Line 3 of the recipe: expected \"rom-crc32\", found \"rom-size\"."},
        TRefusedRecipe{"tavrox-recipe 1\nrom-size 65552\nrom-crc32 1A2B3C4D0\n",
                       "Line 3 of the recipe: expected one to eight hexadecimal digits after \"rom-crc32\", found "
                       "\"1A2B3C4D0\"."},
        TRefusedRecipe{"tavrox-recipe 1\nrom-size 65552\nrom-crc32 0x1A2B3C\n",
                       "Line 3 of the recipe: expected one to eight hexadecimal digits after \"rom-crc32\", found "
                       "\"0x1A2B3C\"."},
        TRefusedRecipe{RecipeHeader + "rom-crc32 1A2B3C4D\n",
                       "Line 4 of the recipe: expected \"step\", found \"rom-crc32\"."},
        TRefusedRecipe{RecipeHeader + "tavrox-recipe 1\n",
                       "Line 4 of the recipe: expected \"step\", found \"tavrox-recipe\"."}));

// Each step line must run mode, first offset, last offset, then the mode's parameters, and the
// message names the first word that breaks that order. Offsets are one to eight hex digits and are
// checked against rom-size: with 65552 bytes, which is 10010 in hex, offset 10010 is the first
// past the end, and with rom-size 0 even offset 0 is. A "#" after a step is not a comment, and a
// long found word is cut short with "...".
INSTANTIATE_TEST_SUITE_P(
    Steps, RecipeReaderRefuses,
    testing::Values(
        TRefusedRecipe{RecipeHeader + "Step replace 0098D 00995 value 00\n",
                       "Line 4 of the recipe: expected \"step\", found \"Step\"."},
        TRefusedRecipe{RecipeHeader + "step replace 0 0 value 00\nstepreplace 0 0 value 00\n",
                       "Line 5 of the recipe: expected \"step\", found \"stepreplace\"."},
        TRefusedRecipe{RecipeHeader + "step replac 0098D 00995 value 00\n",
                       "Line 4 of the recipe: " + ExpectedMode + ", found \"replac\"."},
        TRefusedRecipe{RecipeHeader + "step\n", "Line 4 of the recipe: " + ExpectedMode + ", found the end of the line."},
        TRefusedRecipe{RecipeHeader + "step replace\n", "Line 4 of the recipe: expected the first offset, one to eight "
                                                        "hexadecimal digits, after the mode, found the end of the line."},
        TRefusedRecipe{RecipeHeader + "step replace $98D 00995 value 00\n",
                       "Line 4 of the recipe: expected the first offset, one to eight hexadecimal digits, after the "
                       "mode, found \"$98D\"."},
        TRefusedRecipe{RecipeHeader + "step replace -1 00995 value 00\n",
                       "Line 4 of the recipe: expected the first offset, one to eight hexadecimal digits, after the "
                       "mode, found \"-1\"."},
        TRefusedRecipe{RecipeHeader + "step replace 0098D 000000995 value 00\n",
                       "Line 4 of the recipe: expected the last offset, one to eight hexadecimal digits, after the "
                       "first, found \"000000995\"."},
        TRefusedRecipe{RecipeHeader + "step replace 0098D\n",
                       "Line 4 of the recipe: expected the last offset, one to eight hexadecimal digits, after the "
                       "first, found the end of the line."},
        TRefusedRecipe{RecipeHeader + "step replace 00995 0098D value 00\n",
                       "Line 4 of the recipe: the first offset 00995 lies after the last offset 0098D."},
        TRefusedRecipe{RecipeHeader + "step replace 00010 10010 value 00\n",
                       "Line 4 of the recipe: offset 10010 lies past the end of the ROM (rom-size 65552, that is "
                       "10010 in hexadecimal)."},
        TRefusedRecipe{RecipeHeader + "step replace 00010 FFFFFFFF value 00\n",
                       "Line 4 of the recipe: offset FFFFFFFF lies past the end of the ROM (rom-size 65552, that is "
                       "10010 in hexadecimal)."},
        TRefusedRecipe{"tavrox-recipe 1\nrom-size 0\nrom-crc32 0\nstep replace 0 0 value 00\n",
                       "Line 4 of the recipe: offset 00000 lies past the end of the ROM (rom-size 0, that is 00000 "
                       "in hexadecimal)."},
        TRefusedRecipe{RecipeHeader + "step replace 0098D 00995 valu 00\n",
                       "Line 4 of the recipe: expected \"value\" after the offsets, found \"valu\"."},
        TRefusedRecipe{RecipeHeader + "step decrease 0098D 00995 seed 0123456789ABCDEF\n",
                       "Line 4 of the recipe: expected \"value\" after the offsets, found \"seed\"."},
        TRefusedRecipe{RecipeHeader + "step random 00020 0002F value 00\n",
                       "Line 4 of the recipe: expected \"seed\" after the offsets of a random step, found \"value\"."},
        TRefusedRecipe{RecipeHeader + "step random 00020 0002F\n", "Line 4 of the recipe: expected \"seed\" after the "
                                                                   "offsets of a random step, found the end of the line."},
        TRefusedRecipe{RecipeHeader + "step replace 0098D 00995 value 100\n",
                       "Line 4 of the recipe: expected one or two hexadecimal digits after \"value\", found \"100\"."},
        TRefusedRecipe{RecipeHeader + "step replace 0098D 00995 value\n", "Line 4 of the recipe: expected one or two "
                                                                          "hexadecimal digits after \"value\", found "
                                                                          "the end of the line."},
        TRefusedRecipe{RecipeHeader + "step random 00020 0002F seed 0123456789ABCDEF0\n",
                       "Line 4 of the recipe: expected one to sixteen hexadecimal digits after \"seed\", found "
                       "\"0123456789ABCDEF0\"."},
        TRefusedRecipe{RecipeHeader + "step random 00020 0002F seed 01234567 89ABCDEF\n",
                       "Line 4 of the recipe: expected \"every\", \"bytes\" or the end of the line, found \"89ABCDEF\"."},
        TRefusedRecipe{RecipeHeader + "step increase 00010 00013 value 01 # four bytes\n",
                       "Line 4 of the recipe: expected \"every\", \"bytes\" or the end of the line, found \"#\"."},
        TRefusedRecipe{RecipeHeader + "step increase 00010 00013 value 01 every\n",
                       "Line 4 of the recipe: expected a decimal number from 1 to 65535 after \"every\", found the "
                       "end of the line."},
        TRefusedRecipe{RecipeHeader + "step increase 00010 00013 value 01 every 0\n",
                       "Line 4 of the recipe: expected a decimal number from 1 to 65535 after \"every\", found \"0\"."},
        TRefusedRecipe{RecipeHeader + "step increase 00010 00013 value 01 every 65536\n",
                       "Line 4 of the recipe: expected a decimal number from 1 to 65535 after \"every\", found "
                       "\"65536\"."},
        TRefusedRecipe{RecipeHeader + "step increase 00010 00013 value 01 every 4 4\n",
                       "Line 4 of the recipe: expected the end of the line, found \"4\"."},
        TRefusedRecipe{RecipeHeader + "step " + std::string(50, 'x') + "\n",
                       "Line 4 of the recipe: " + ExpectedMode + ", found \"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx...\"."}));

// These cases cover the parameters of particular modes. Replace-matching takes "match" before
// "value"; nudge takes a value from 01 to 7F and then a seed; the rotations take 1 to 7 bits;
// shift takes a nonzero count without a "+" sign and no stride; and shuffle takes a block size,
// then a seed. For copy-from 10 1F from 10005, the source's last byte is 10005 + (1F - 10) =
// 10014, which lies past 10010 and is the offset named.
INSTANTIATE_TEST_SUITE_P(
    ModesParameters, RecipeReaderRefuses,
    testing::Values(
        TRefusedRecipe{RecipeHeader + "step xor 10 1F\n",
                       "Line 4 of the recipe: expected \"value\" after the offsets, found the end of the line."},
        TRefusedRecipe{RecipeHeader + "step replace-matching 10 1F value 00\n",
                       "Line 4 of the recipe: expected \"match\" after the offsets, found \"value\"."},
        TRefusedRecipe{RecipeHeader + "step replace-matching 10 1F match 3C\n",
                       "Line 4 of the recipe: expected \"value\" after the match, found the end of the line."},
        TRefusedRecipe{RecipeHeader + "step nudge 10 1F value 80 seed 1\n",
                       "Line 4 of the recipe: expected a hexadecimal byte from 01 to 7F after the \"value\" of a nudge, "
                       "found \"80\"."},
        TRefusedRecipe{RecipeHeader + "step nudge 10 1F value 7F\n",
                       "Line 4 of the recipe: expected \"seed\" after the parameters of a step that draws from a seed, "
                       "found the end of the line."},
        TRefusedRecipe{RecipeHeader + "step rotate-left 10 1F by 8\n",
                       "Line 4 of the recipe: expected a decimal number of bits from 1 to 7 after \"by\", found \"8\"."},
        TRefusedRecipe{RecipeHeader + "step shift 10 1F by 0\n",
                       "Line 4 of the recipe: expected a decimal number of bytes from -2147483647 to 2147483647, other "
                       "than 0, after \"by\", found \"0\"."},
        TRefusedRecipe{RecipeHeader + "step shift 10 1F by +3\n",
                       "Line 4 of the recipe: expected a decimal number of bytes from -2147483647 to 2147483647, other "
                       "than 0, after \"by\", found \"+3\"."},
        TRefusedRecipe{RecipeHeader + "step shift 10 1F by 2 every 2\n",
                       "Line 4 of the recipe: expected the end of the line, found \"every\"."},
        TRefusedRecipe{RecipeHeader + "step copy-from 10 1F from 10005\n",
                       "Line 4 of the recipe: offset 10014 lies past the end of the ROM (rom-size 65552, that is 10010 "
                       "in hexadecimal)."},
        TRefusedRecipe{RecipeHeader + "step copy-from 10 1F from FFFFFFFF\n",
                       "Line 4 of the recipe: offset FFFFFFFF lies past the end of the ROM (rom-size 65552, that is "
                       "10010 in hexadecimal)."},
        TRefusedRecipe{RecipeHeader + "step shuffle 10 1F block 0 seed 1\n",
                       "Line 4 of the recipe: expected a decimal number from 1 to 65535 after \"block\", found \"0\"."},
        TRefusedRecipe{RecipeHeader + "step shuffle 10 1F block 16\n",
                       "Line 4 of the recipe: expected \"seed\" after the parameters of a step that draws from a seed, "
                       "found the end of the line."}));

// "seed S bytes N" makes a step change N bytes chosen from its range. Modes that draw nothing of
// their own, such as replace and xor, take a seed only for this, so a seed without "bytes" is
// refused, and so is "bytes" without a seed. N starts at 1 and may not exceed the range: 10 to 1F
// holds 16 bytes, so 17 is refused. "every" may not follow "bytes".
INSTANTIATE_TEST_SUITE_P(
    ChosenBytes, RecipeReaderRefuses,
    testing::Values(
        TRefusedRecipe{RecipeHeader + "step replace 10 1F value 00 bytes 3\n",
                       "Line 4 of the recipe: expected \"seed\" before \"bytes\", since the seed chooses the bytes, "
                       "found \"bytes\"."},
        TRefusedRecipe{RecipeHeader + "step replace 10 1F value 00 seed 5\n",
                       "Line 4 of the recipe: expected \"bytes\" after the seed, which this mode takes only to choose "
                       "the bytes it changes, found the end of the line."},
        TRefusedRecipe{RecipeHeader + "step replace 10 1F value 00 seed 5 every 2\n",
                       "Line 4 of the recipe: expected \"bytes\" after the seed, which this mode takes only to choose "
                       "the bytes it changes, found \"every\"."},
        TRefusedRecipe{RecipeHeader + "step random 10 1F seed 5 bytes 17\n",
                       "Line 4 of the recipe: the step changes 17 chosen bytes, but its range holds only 16."},
        TRefusedRecipe{RecipeHeader + "step random 10 1F seed 5 bytes 3 every 2\n",
                       "Line 4 of the recipe: expected the end of the line, found \"every\"."},
        TRefusedRecipe{RecipeHeader + "step xor 10 1F value 1 seed 5 bytes 0\n",
                       "Line 4 of the recipe: expected a decimal number from 1 to 2147483647 after \"bytes\", found "
                       "\"0\"."}));

INSTANTIATE_TEST_SUITE_P(
    Characters, RecipeReaderRefuses,
    testing::Values(
        TRefusedRecipe{RecipeHeader + std::string("step replace 0 0 value 00\0\n", 27),
                       "Line 4 of the recipe: the line holds the control character 0x00, which recipes do not use."},
        TRefusedRecipe{RecipeHeader + "step replace 0 0 value 00\r\r\n",
                       "Line 4 of the recipe: the line holds the control character 0x0D, which recipes do not use."},
        TRefusedRecipe{"tavrox-recipe 1\rrom-size 65552\r",
                       "Line 1 of the recipe: the line holds the control character 0x0D, which recipes do not use."},
        TRefusedRecipe{"# page one\f\n" + RecipeHeader,
                       "Line 1 of the recipe: the line holds the control character 0x0C, which recipes do not use."},
        TRefusedRecipe{"NES\x1A\x02\x01", "Line 1 of the recipe: the line holds the control character 0x1A, which "
                                          "recipes do not use."},
        TRefusedRecipe{RecipeHeader + "# caf\xE9\n", "Line 4 of the recipe: the line is not valid UTF-8 text."},
        TRefusedRecipe{RecipeHeader + "# overlong \xC0\xAF\n", "Line 4 of the recipe: the line is not valid UTF-8 text."},
        TRefusedRecipe{RecipeHeader + "# surrogate \xED\xA0\x80\n",
                       "Line 4 of the recipe: the line is not valid UTF-8 text."},
        TRefusedRecipe{RecipeHeader + "# beyond U+10FFFF \xF4\x90\x80\x80\n",
                       "Line 4 of the recipe: the line is not valid UTF-8 text."},
        TRefusedRecipe{RecipeHeader + "# cut short \xE2\x82", "Line 4 of the recipe: the line is not valid UTF-8 text."},
        TRefusedRecipe{"\xEF\xBB\xBF\xEF\xBB\xBFtavrox-recipe 1\n",
                       "Line 1 of the recipe: expected \"tavrox-recipe 1\", found \"\xEF\xBB\xBFtavrox-recipe\"."}));

TEST(RecipeReader, RefusesLinesOverFourThousandAndNinetySixCharactersBeforeSplittingThem)
{
  // "#" plus 4,095 blanks is exactly 4,096 characters. It is allowed with a CR LF end, which is
  // not counted, and refused with one blank more, even though the blanks would vanish when the
  // line is split into words.
  const std::string Longest = "#" + std::string(4095, ' ');
  EXPECT_NO_THROW(ParseRecipe(RecipeHeader + Longest + "\r\n"));
  EXPECT_EQ(RefusalOf(RecipeHeader + Longest + " \n"), "Line 4 of the recipe: the line is longer than 4,096 characters.");
  // Characters, not bytes: 4,096 two-byte letters fit.
  std::string Accented = "#";
  for (int Letter = 1; Letter < 4096; ++Letter)
    Accented += "\xC3\xA9";
  // One "#" plus 4,095 letters of two bytes each is 4,096 characters but 8,191 bytes, and it has
  // no line end at all.
  EXPECT_NO_THROW(ParseRecipe(RecipeHeader + Accented));
  // A step line padded with 5,000 blanks is refused for its length; it is not read as a step with
  // "every 4".
  EXPECT_EQ(RefusalOf(RecipeHeader + "step replace 0 0 value 00" + std::string(5000, ' ') + "every 4\n"),
            "Line 4 of the recipe: the line is longer than 4,096 characters.");
}
