#include "StepText.h"

#include "HexOffsetText.h"

#include <cinttypes>
#include <cstdio>

std::string ModeName(TCorruptionMode Mode)
{
  switch (Mode) {
  case TCorruptionMode::Replace:
    return "Replace";
  case TCorruptionMode::Increase:
    return "Increase";
  case TCorruptionMode::Decrease:
    return "Decrease";
  case TCorruptionMode::Random:
    break;
  }
  return "Random";
}

std::string RangeText(const TCorruptionStep& Step)
{
  return HexOffsetText(Step.First) + "-" + HexOffsetText(Step.Last);
}

std::string DescribeStep(const TCorruptionStep& Step)
{
  std::string Text;
  switch (Step.Mode) {
  case TCorruptionMode::Replace:
    Text = "Replace " + RangeText(Step) + " with " + ByteText(Step.Value);
    break;
  case TCorruptionMode::Increase:
  case TCorruptionMode::Decrease:
    Text = ModeName(Step.Mode) + " " + RangeText(Step) + " by " + ByteText(Step.Value);
    break;
  case TCorruptionMode::Random:
    Text = "Randomise " + RangeText(Step);
    break;
  }
  if (Step.Stride > 1)
    Text += " (every " + EnglishOrdinal(Step.Stride) + " byte)";
  return Text;
}

std::string ByteText(std::uint8_t Value)
{
  char Text[4];
  std::snprintf(Text, sizeof Text, "%02X", Value);
  return Text;
}

std::string SeedText(std::uint64_t Seed)
{
  char Text[20];
  std::snprintf(Text, sizeof Text, "%016" PRIX64, Seed);
  return Text;
}

std::string EnglishOrdinal(unsigned Number)
{
  const unsigned LastTwo = Number % 100, Last = Number % 10;
  const char* Suffix = "th";
  if (LastTwo < 11 || LastTwo > 13)
    Suffix = Last == 1 ? "st" : Last == 2 ? "nd" : Last == 3 ? "rd" : "th";
  return std::to_string(Number) + Suffix;
}
