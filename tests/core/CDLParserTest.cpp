#include "CDLDataRuns.h"
#include "CDLParser.h"
#include "Errors.h"
#include "RangeLists.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <optional>
#include <random>
#include <ranges>
#include <set>
#include <string_view>
#include <filesystem>
#include <sys/mman.h>

namespace fs = std::filesystem;

namespace {

std::vector<TCDLRange> Parsed(const TBytes& Log)
{
  return RangesOf(ParseCDLRanges(Log));
}

// The scan told byte by byte, to check the fast one against.
std::vector<TCDLRange> ReferenceScan(std::span<const std::uint8_t> Log)
{
  std::vector<TCDLRange> Ranges;
  bool InRun = false;
  std::int32_t RunStart = 0, Extra = 0;
  for (std::size_t Index = 0; Index < Log.size(); ++Index) {
    if ((Log[Index] & 0x02) == 0x02) {
      if (!InRun)
        RunStart = static_cast<std::int32_t>(Index), Extra = 0, InRun = true;
      else
        ++Extra;
    } else if (InRun) {
      Ranges.push_back({RunStart + 16, RunStart + Extra + 16});
      InRun = false;
    }
  }
  return Ranges;
}

// Zero bytes in pages that are only reserved: the ones never written cost no memory, so a
// log as large as 32-bit offsets allow can be scanned.
class TReservedZeros {
public:
  explicit TReservedZeros(std::size_t ByteCount)
      : Bytes(static_cast<std::uint8_t*>(
            ::mmap(nullptr, ByteCount, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS | MAP_NORESERVE, -1, 0))),
        Size(ByteCount)
  {
    if (Bytes == MAP_FAILED)
      throw std::runtime_error("cannot reserve the pages");
  }
  TReservedZeros(const TReservedZeros&) = delete;
  TReservedZeros& operator=(const TReservedZeros&) = delete;
  ~TReservedZeros() { ::munmap(Bytes, Size); }

  std::uint8_t* const Bytes;
  const std::size_t Size;
};

// The ranges the scan on Scanner finds in Log (log index 0 at offset 16), or none when this
// processor lacks the instruction set.
std::optional<std::vector<TCDLRange>> ScannedWith(const TDataRunScanner& Scanner, std::span<const std::uint8_t> Log)
{
  if (!Scanner.Present)
    return std::nullopt;
  TCDLRangeList Ranges;
  Scanner.Scan(Log, CDLOffsetOfFirstByte, Ranges);
  return RangesOf(Ranges);
}

// Runs Check once with the scan on each instruction set this processor has, naming the set in
// any failure: the parser itself uses only the widest.
void ForEveryInstructionSet(const std::function<void(const TDataRunScanner&)>& Check)
{
  for (const TDataRunScanner& Scanner : DataRunScanners()) {
    SCOPED_TRACE(Scanner.InstructionSet);
    if (Scanner.Present)
      Check(Scanner);
  }
}

std::set<std::string> FeatureNames(std::string_view List)
{
  std::set<std::string> Names;
  for (const auto Name : std::views::split(List, ','))
    if (!Name.empty())
      Names.emplace(Name.begin(), Name.end());
  return Names;
}

} // namespace

TEST(CDLParser, FindsTheClosedDataRunsOfTheWorkedExample)
{
  EXPECT_EQ(Parsed({0x00, 0x02, 0x02, 0x03, 0x00, 0x02, 0x01, 0x02}),
            (std::vector<TCDLRange>{{0x11, 0x13}, {0x15, 0x15}}));
}

TEST(CDLParser, EdgeCasesOfRunsAndLogs)
{
  EXPECT_TRUE(Parsed({}).empty());
  EXPECT_TRUE(Parsed(TBytes(100, 0x02)).empty()) << "a run open at the end is no range";
  EXPECT_TRUE(Parsed(TBytes(100, 0x01)).empty());
  EXPECT_EQ(Parsed({0x02, 0x00}), (std::vector<TCDLRange>{{0x10, 0x10}}));
  TBytes Long(1000, 0x00);
  std::fill(Long.begin() + 37, Long.begin() + 900, 0x02);
  EXPECT_EQ(Parsed(Long), (std::vector<TCDLRange>{{37 + 16, 899 + 16}}));
}

TEST(CDLParser, OnlyBitTwoIsTheDataFlag)
{
  for (const std::uint8_t Data : {0x02, 0x03, 0x06, 0x07, 0xFF})
    EXPECT_EQ(Parsed({0x00, Data, 0x00}), (std::vector<TCDLRange>{{0x11, 0x11}})) << int(Data);
  for (const std::uint8_t NotData : {0x01, 0x04, 0x05, 0xFD})
    EXPECT_TRUE(Parsed({0x02, NotData, 0x02, NotData}).size() == 2) << int(NotData);
}

TEST(CDLParser, CountsFromTheFirstOffsetUpToTheLargest32BitOffset)
{
  constexpr std::int32_t AfterTrainer = 16 + 512;
  EXPECT_EQ(RangesOf(ParseCDLRanges(TBytes{0x00, 0x02, 0x02, 0x00}, AfterTrainer)),
            (std::vector<TCDLRange>{{529, 530}}));

  const auto Largest = static_cast<std::size_t>(MaxCDLSizeFor(AfterTrainer));
  ASSERT_EQ(Largest, 2147483120u);
  const TReservedZeros Log(Largest + 1);
  Log.Bytes[Largest - 2] = 0x02; // closed by the last byte, whose offset is the largest
  EXPECT_EQ(RangesOf(ParseCDLRanges({Log.Bytes, Largest}, AfterTrainer)),
            (std::vector<TCDLRange>{{INT32_MAX - 1, INT32_MAX - 1}}));
  EXPECT_EQ(MessageOf<TError>([&] { ParseCDLRanges({Log.Bytes, Largest + 1}, AfterTrainer); }),
            "The code/data log is too large: at most 2147483120 bytes can be read, so that every offset fits in 32 "
            "bits");
}

TEST(CDLParser, AgreesWithTheByteByByteScanAtEveryAlignment)
{
  // Runs and gaps of 1 to 70 bytes, and now and then of up to 700, start and end at every
  // place of the scan's 64-byte words and 256-byte blocks, and span whole blocks; the log
  // starts at every place of a word in memory too.
  TBytes Log;
  const std::uint8_t Flags[] = {0x02, 0x00, 0x0E, 0x01, 0xFF, 0xFD};
  std::mt19937 Random(22);
  for (std::size_t Kind = 0; Log.size() < 40000; ++Kind) {
    const std::size_t Length = 1 + Random() % (Kind % 7 == 0 ? 700 : 70);
    Log.insert(Log.end(), Length, Flags[Kind % std::size(Flags)]);
  }
  ForEveryInstructionSet([&](const TDataRunScanner& Scanner) {
    for (std::size_t Start = 0; Start < 64; ++Start) {
      const std::span<const std::uint8_t> Shifted = std::span(Log).subspan(Start);
      ASSERT_EQ(ScannedWith(Scanner, Shifted), ReferenceScan(Shifted)) << Start;
    }
  });
}

TEST(CDLParser, UsesAnInstructionSetOnlyWhereTheProcessorHasEveryFeatureItsCodeIsBuiltFor)
{
  const std::span<const TDataRunScanner> Scanners = DataRunScanners();
  ASSERT_FALSE(Scanners.empty());
  EXPECT_TRUE(Scanners.back().Present) << "the baseline runs everywhere";
  for (const TDataRunScanner& Scanner : Scanners) {
    const std::set<std::string> Checked = FeatureNames(Scanner.Checked);
    for (const std::string& Feature : FeatureNames(Scanner.CompiledFor))
      EXPECT_TRUE(Checked.contains(Feature)) << Scanner.InstructionSet << " is built for " << Feature;
  }
}

TEST(CDLParser, AgreesWithTheByteByByteScanOnRealLogs)
{
  const auto RealData = RealDataFolder();
  if (!RealData)
    GTEST_SKIP() << "the real code/data logs are not there";
  int Logs = 0;
  for (const auto& Entry : fs::recursive_directory_iterator(*RealData / "cdl")) {
    if (Entry.path().extension() != ".cdl")
      continue;
    const TBytes Log = ReadBytes(Entry.path().string());
    EXPECT_EQ(RangesOf(LoadCDLRanges(Entry.path().string())), ReferenceScan(Log)) << Entry.path();
    ForEveryInstructionSet(
        [&](const TDataRunScanner& Scanner) { EXPECT_EQ(ScannedWith(Scanner, Log), ReferenceScan(Log)) << Entry.path(); });
    ++Logs;
  }
  EXPECT_GT(Logs, 0);
}

TEST(CDLParser, FindsAsManyRangesAsTheRealLogsHaveDataRuns)
{
  const auto RealData = RealDataFolder();
  if (!RealData)
    GTEST_SKIP() << "the real code/data logs are not there";
  // Counted by the data's own notes; none of these logs ends inside a run.
  const std::pair<const char*, int> Cases[] = {
      {"cdl/emulator-a/smb1-w.cdl", 207},
      {"cdl/emulator-a/quantum.cdl", 147},
      {"cdl/emulator-a/fukkireta.cdl", 4},
      {"cdl/emulator-a/tbd-nes-project-94e17df-allzero.cdl", 0},
      {"cdl/emulator-b/crystalis.cdl", 2749},
  };
  for (const auto& [Name, Runs] : Cases)
    EXPECT_EQ(LoadCDLRanges((*RealData / Name).string()).Count(), Runs) << Name;
}

TEST(CDLParser, ALogThatCannotBeReadOrIsTooLargeIsRefused)
{
  const TTempFolder Folder;
  const std::string Missing = Folder / "missing.cdl";
  EXPECT_EQ(MessageOf<TFileOpenError>([&] { LoadCDLRanges(Missing); }),
            "Cannot open file \"" + Missing + "\". No such file or directory");

  const std::string Huge = Folder / "huge.cdl";
  WriteBytes(Huge, {});
  fs::resize_file(Huge, std::uintmax_t{MaxCDLSize} + 1); // sparse: costs no disk space
  EXPECT_EQ(MessageOf<TFileTooLargeError>([&] { LoadCDLRanges(Huge); }),
            "The file \"" + Huge + "\" is too large: at most 2147483632 bytes can be read, so that every offset fits in 32 bits");
}
