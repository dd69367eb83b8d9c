/*
 * Builds the text of a report listing CDL data ranges and derives the report's path from the ROM's
 * path. The header, the empty line after it and every range line each end in LineEnd.
 */
#include "RangeReport.h"

#include "FileNames.h"
#include "HexOffsetText.h"

namespace {

constexpr const char* LineEnd = "\r\n";

} // namespace

std::string ReportPathFor(const std::string& ROMPath)
{
  return ChangeFileExt(ROMPath, ".txt");
}

std::string RangeLine(const TCDLRange& Range)
{
  return HexOffsetText(Range.StartOffset) + " - " + HexOffsetText(Range.EndOffset);
}

std::string ReportText(const std::string& ROMPath, const TCDLRangeList& Ranges)
{
  std::string Text = std::string("Tavrox CDL Data Ranges for:") + LineEnd + ROMPath + LineEnd + LineEnd;
  for (int Index = 0; Index < Ranges.Count(); ++Index)
    Text += RangeLine(Ranges.Items(Index)) + LineEnd;
  return Text;
}
