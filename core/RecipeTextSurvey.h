#pragma once

#include <cstddef>
#include <string_view>

// What the recipe reader learns of a whole text in one pass before reading it.
struct TRecipeTextSurvey {
  // Only printable ASCII and line feeds, as in the recipes Tavrox writes: no line can then
  // fail the checks for UTF-8 and control characters, and lines may be read the fast way.
  bool PlainASCII = true;
  std::size_t LineFeeds = 0; // for the room to reserve for the steps
};

TRecipeTextSurvey SurveyRecipeText(std::string_view Text);
