// The fast scan must give exactly the ranges of the byte-by-byte scan, for any log: the input
// itself, and the input read as runs, so that a short input makes runs and gaps long enough
// to cover the scan's whole blocks, at any place in memory. Read
// through the layout detection, with and without a ROM, the log must give the ranges of its
// flag bytes, counted from the ROM's first PRG offset, or be refused when its layout says so.
// The input is the log; with a ROM, the ROM is the input with the iNES magic put in front,
// and the log what follows the ROM's 16-byte header.

#include "CDLMessages.h"
#include "CDLReading.h"
#include "Errors.h"

#include <cstdlib>
#include <cstring>
#include <span>
#include <vector>

namespace {

void Check(bool Condition)
{
  if (!Condition)
    std::abort();
}

std::vector<TCDLRange> ReferenceRanges(std::span<const std::uint8_t> Log, std::int32_t FirstOffset)
{
  std::vector<TCDLRange> Ranges;
  bool InRun = false;
  std::size_t RunStart = 0;
  for (std::size_t Index = 0; Index < Log.size(); ++Index) {
    const bool Flagged = (Log[Index] & 0x02) != 0;
    if (Flagged && !InRun)
      RunStart = Index, InRun = true;
    if (!Flagged && InRun) {
      Ranges.push_back({std::int32_t(RunStart) + FirstOffset, std::int32_t(Index - 1) + FirstOffset});
      InRun = false;
    }
  }
  return Ranges;
}

bool SameRanges(const TCDLRangeList& List, const std::vector<TCDLRange>& Expected)
{
  if (List.Count() != int(Expected.size()))
    return false;
  for (int Index = 0; Index < List.Count(); ++Index)
    if (!(List.Items(Index) == Expected[std::size_t(Index)]))
      return false;
  return true;
}

// Each pair of input bytes (n, b) gives 4n + 1 bytes of value b. The log starts Shift bytes
// into its buffer.
struct TRunLengthLog {
  std::vector<std::uint8_t> Buffer;
  std::size_t Shift = 0;

  std::span<const std::uint8_t> Log() const { return std::span(Buffer).subspan(Shift); }
};

TRunLengthLog RunLengthLog(std::span<const std::uint8_t> Input)
{
  TRunLengthLog Made{std::vector<std::uint8_t>(Input.size() % 64), Input.size() % 64};
  for (std::size_t Pair = 0; Pair + 1 < Input.size(); Pair += 2)
    Made.Buffer.insert(Made.Buffer.end(), 4 * std::size_t{Input[Pair]} + 1, Input[Pair + 1]);
  return Made;
}

bool StartsWith(std::span<const std::uint8_t> Bytes, const char* Text)
{
  const std::size_t Length = std::strlen(Text);
  return Bytes.size() >= Length && std::memcmp(Bytes.data(), Text, Length) == 0;
}

// The reading the log should give, told plainly: the refusal's text, or the layout and
// the flag bytes.
struct TExpected {
  std::string Refusal;
  TCDLLayout Layout = TCDLLayout::Headerless;
  std::span<const std::uint8_t> Flags;
};

TExpected Expected(std::span<const std::uint8_t> Log)
{
  if (!Log.empty() && Log[0] >= 12 && Log[0] < 128 && StartsWith(Log.subspan(1), "BIZHAWK-CDL-"))
    return {NoROMBytesRefusal(), {}, {}};
  if (!StartsWith(Log, "CDLv2"))
    return {{}, TCDLLayout::Headerless, Log};
  if (Log.size() < 9)
    return {TruncatedCDLv2HeaderRefusal(), {}, {}};
  return {{}, TCDLLayout::CDLv2, Log.subspan(9)};
}

// ROM is null for a log read without ROM.
void CheckReading(std::span<const std::uint8_t> Log, const std::vector<std::uint8_t>* ROM)
{
  const TExpected Want = Expected(Log);
  try {
    const TCDLReading Reading = ROM ? ReadCDL(Log, *ROM) : ReadCDL(Log);
    Check(Want.Refusal.empty());
    const std::int32_t FirstOffset = ROM && ((*ROM)[6] & 0x04) ? 16 + 512 : 16;
    Check(SameRanges(Reading.Ranges, ReferenceRanges(Want.Flags, FirstOffset)));
    Check(Reading.Log.Layout == Want.Layout && Reading.Log.Size == std::int64_t(Log.size()));
    // A log that is an iNES ROM (at least a header's 16 bytes, starting "NES" 1A) says so first.
    const bool IsROM = Log.size() >= 16 && Log[0] == 'N' && Log[1] == 'E' && Log[2] == 'S' && Log[3] == 0x1A;
    Check(Reading.Log.IsINESROM == IsROM);
    Check(IsROM == (!Reading.Notes.empty() && Reading.Notes.front() == INESROMAsLogNote()));
    const bool Skipped = Want.Layout == TCDLLayout::CDLv2;
    Check(Skipped == (Reading.Notes.size() > std::size_t(IsROM) && Reading.Notes[IsROM] == CDLv2HeaderSkippedNote()));
    // The ROM always has the magic, so it is always checked; a mismatch is one more note.
    Check(Reading.Log.MatchesROM.has_value() == (ROM != nullptr));
    const bool Mismatch = ROM && !*Reading.Log.MatchesROM;
    Check(Reading.Notes.size() == std::size_t(IsROM) + std::size_t(Skipped) + std::size_t(Mismatch));
  } catch (const TError& Error) {
    Check(!Want.Refusal.empty() && Want.Refusal == Error.what());
  }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
  const std::span<const std::uint8_t> Input(Data, Size);
  Check(SameRanges(ParseCDLRanges(Input), ReferenceRanges(Input, 16)));
  const TRunLengthLog Runs = RunLengthLog(Input);
  Check(SameRanges(ParseCDLRanges(Runs.Log()), ReferenceRanges(Runs.Log(), 16)));
  CheckReading(Input, nullptr);
  if (Size >= 16) {
    std::vector<std::uint8_t> ROM(Input.begin(), Input.end());
    std::memcpy(ROM.data(), "NES\x1A", 4);
    CheckReading(Input.subspan(16), &ROM);
  }
  return 0;
}
