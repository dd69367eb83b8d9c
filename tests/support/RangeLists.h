#pragma once

#include "CDLObj.h"

#include <ostream>
#include <vector>

// A range list as a vector, so that tests can compare it whole and print what differs.
inline std::vector<TCDLRange> RangesOf(const TCDLRangeList& List)
{
  std::vector<TCDLRange> Ranges;
  for (int Index = 0; Index < List.Count(); ++Index)
    Ranges.push_back(List.Items(Index));
  return Ranges;
}

inline void PrintTo(const TCDLRange& Range, std::ostream* Out)
{
  *Out << "{" << Range.StartOffset << ", " << Range.EndOffset << "}";
}
