/*
 * Checks ParseInputScript on comma-separated presses of the form button@frame or
 * button@frame+frames, and ButtonsAt, which gives the bit-OR of the buttons held on a frame.
 * Refusals name the 1-based character where reading stopped.
 */
#include "InputScript.h"

#include "Errors.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

namespace {

const TButtons Start = ButtonNamed("start"), Right = ButtonNamed("right"), A = ButtonNamed("a");

TEST(InputScriptTest, HoldsEachButtonForItsFrames)
{
  // start@120+5 holds frames 120 to 124 and right@180+420 frames 180 to 599: the count after "+"
  // includes the first frame.
  const TInputScript Script = ParseInputScript("start@120+5,right@180+420,a@122");
  EXPECT_EQ(Script.ButtonsAt(119), 0);
  EXPECT_EQ(Script.ButtonsAt(120), Start);
  // Overlapping presses combine, so on frame 122 both start and a are held.
  EXPECT_EQ(Script.ButtonsAt(122), Start | A);
  EXPECT_EQ(Script.ButtonsAt(124), Start);
  EXPECT_EQ(Script.ButtonsAt(125), 0);
  EXPECT_EQ(Script.ButtonsAt(180), Right);
  EXPECT_EQ(Script.ButtonsAt(599), Right);
  EXPECT_EQ(Script.ButtonsAt(600), 0);
  EXPECT_TRUE(ParseInputScript("").Presses().empty());
  EXPECT_EQ(ParseInputScript(DefaultInputScript).ButtonsAt(242), Start);
  // libretro's joypad ids: B 0, Select 2, Start 3, Up 4 ... Right 7, A 8.
  EXPECT_EQ(ButtonNamed("b"), 1 << 0);
  EXPECT_EQ(A, 1 << 8);
}

TEST(InputScriptTest, RefusesWithThePlaceOfTheMistake)
{
  // Positions are 1-based and may point one past the text, as in "start@5+" (character 9); a frame
  // of 0 or above 1000000 is refused, and button names are case-sensitive.
  const std::pair<const char*, const char*> Cases[] = {
      {"jump@5", "Input script, character 1: \"jump\" is not a button (a, b, select, start, up, down, left, right)"},
      {"Start@5", "Input script, character 1: \"Start\" is not a button (a, b, select, start, up, down, left, right)"},
      {"start", "Input script, character 6: expected \"@\" and a frame after the button \"start\""},
      {"start@", "Input script, character 7: expected a frame number from 1 to 1000000"},
      {"start@0", "Input script, character 7: expected a frame number from 1 to 1000000"},
      {"start@x", "Input script, character 7: expected a frame number from 1 to 1000000"},
      {"start@1000001", "Input script, character 7: expected a frame number from 1 to 1000000"},
      {"start@5+", "Input script, character 9: expected a number of frames from 1 after \"+\" to 1000000"},
      {"start@5+-2", "Input script, character 9: expected a number of frames from 1 after \"+\" to 1000000"},
      {"start@5;a@6", "Input script, character 8: expected \",\" between two presses, found \";\""},
      {"start@5 ", "Input script, character 8: expected \",\" between two presses, found \" \""},
      {"start@5,", "Input script, character 9: \"\" is not a button (a, b, select, start, up, down, left, right)"},
      {"a@1,,b@2", "Input script, character 5: \"\" is not a button (a, b, select, start, up, down, left, right)"},
  };
  for (const auto& [Text, Message] : Cases)
    EXPECT_EQ(MessageOf<TError>([&] { ParseInputScript(Text); }), Message) << Text;
}

} // namespace
