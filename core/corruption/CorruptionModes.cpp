/*
 * Looks a word up in the mode table and gives the first mode whose recipe word matches.
 */
#include "CorruptionModes.h"

std::optional<TCorruptionMode> ModeOfWord(std::string_view Word)
{
  for (const TModeFacts& Facts : CorruptionModes)
    if (Word == Facts.Word)
      return Facts.Mode;
  return std::nullopt;
}
