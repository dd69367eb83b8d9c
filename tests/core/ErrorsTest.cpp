/*
 * Checks that WithFullStop appends a full stop only when a message's last character sorts after
 * '.', so digits, letters and a curly quote get one while ')', '"', '!' and '.' do not.
 */
#include "Errors.h"

#include <gtest/gtest.h>

TEST(Errors, AFullStopIsAddedAfterCharactersThatSortAfterIt)
{
  const std::pair<const char*, const char*> Cases[] = {
      {"No such file or directory", "No such file or directory."},
      {"List index out of bounds (1)", "List index out of bounds (1)"},
      {"'$G' is not a valid integer value", "'$G' is not a valid integer value."},
      {"Cannot open \"x\"", "Cannot open \"x\""}, // '"' sorts before '.'
      {"Cannot open \u201Cx\u201D", "Cannot open \u201Cx\u201D."},
      {"size 1", "size 1."},
      {"done.", "done."},
      {"stop!", "stop!"},
      {"", ""},
  };
  for (const auto& [Message, Shown] : Cases)
    EXPECT_EQ(WithFullStop(Message), Shown);
}
