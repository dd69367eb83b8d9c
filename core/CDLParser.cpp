/*
 * Refuses a log too large for signed 32-bit offsets, then collects its data runs with
 * AppendDataRuns.
 */
#include "CDLParser.h"

#include "CDLDataRuns.h"
#include "Errors.h"
#include "WholeFile.h"

TCDLRangeList ParseCDLRanges(std::span<const std::uint8_t> Log, std::int32_t FirstOffset)
{
  const std::int64_t MaxSize = MaxCDLSizeFor(FirstOffset);
  // With FirstOffset 16, MaxSize is 2^31 − 16, so the last index still maps to 2^31 − 1.
  if (static_cast<std::int64_t>(Log.size()) > MaxSize)
    throw TError("The code/data log is too large: at most " + std::to_string(MaxSize) +
                 " bytes can be read, so that every offset fits in 32 bits");
  TCDLRangeList Ranges;
  AppendDataRuns(Log, FirstOffset, Ranges);
  return Ranges;
}

TCDLRangeList LoadCDLRanges(const std::string& Path)
{
  return ParseCDLRanges(ReadWholeFile(Path, MaxCDLSize));
}
