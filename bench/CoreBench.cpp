// Speed and memory of the core, each figure against a baseline of the same run.

#include "AllocationCounter.h"
#include "CDLParser.h"
#include "CorruptionStep.h"
#include "ROMFile.h"
#include "RandomStream.h"
#include "RatioReporter.h"

#include <array>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <random>
#include <unistd.h>
#include <vector>

namespace {

// 64 MiB, which is 67,108,864 bytes.
constexpr std::size_t BufferSize = std::size_t{64} << 20;

using TBuffer = std::vector<std::uint8_t>;

TBuffer& Image()
{
  // Shared by Memset, Memcpy and every Corrupt benchmark, each of which overwrites it; it is
  // filled with 0x5A once, on the first call.
  static TBuffer Buffer(BufferSize, 0x5A);
  return Buffer;
}

void SetBytes(benchmark::State& State, std::size_t BytesPerIteration)
{
  // Throughput is iterations times the bytes each one covers; the Throughput ratios in main
  // compare these figures.
  State.SetBytesProcessed(static_cast<std::int64_t>(State.iterations() * BytesPerIteration));
}

void Memset(benchmark::State& State)
{
  TBuffer& Buffer = Image();
  for (auto _ : State) {
    std::memset(Buffer.data(), 0x42, Buffer.size());
    benchmark::ClobberMemory();
  }
  SetBytes(State, BufferSize);
}

void Memcpy(benchmark::State& State)
{
  // A source apart from the destination, so the copy reads one 64 MiB buffer and writes another.
  static const TBuffer Source(BufferSize, 0x17);
  TBuffer& Buffer = Image();
  for (auto _ : State) {
    std::memcpy(Buffer.data(), Source.data(), Buffer.size());
    benchmark::ClobberMemory();
  }
  SetBytes(State, BufferSize);
}

void ApplyOver(benchmark::State& State, const TCorruptionStep& Step, TBuffer& Buffer)
{
  // The step runs again over its own last output, so every iteration works on a buffer already
  // corrupted.
  for (auto _ : State) {
    ApplyStep(Step, Buffer);
    benchmark::ClobberMemory();
  }
  SetBytes(State, BufferSize);
}

void Corrupt(benchmark::State& State, TCorruptionMode Mode, std::int32_t Operand = 0)
{
  // The step covers the whole buffer from its first to its last byte, with a fixed seed and the
  // same Value that Memset writes.
  ApplyOver(State,
            {.First = 0, .Last = static_cast<std::int32_t>(BufferSize - 1), .Seed = 2026, .Mode = Mode, .Value = 0x42,
             .Operand = Operand},
            Image());
}

// The moving modes over 64 MiB of a buffer twice that size, so that a copy has a source apart
// from its range; the baseline moves as many bytes within it.
constexpr std::int32_t MoveDistance = 4096;

TBuffer& TwoImages()
{
  // 128 MiB, so a range of 64 MiB that starts 4096 bytes in leaves room around it.
  static TBuffer Buffer(2 * BufferSize, 0x5A);
  return Buffer;
}

void Memmove(benchmark::State& State)
{
  TBuffer& Buffer = TwoImages();
  for (auto _ : State) {
    // The destination overlaps the source, 4096 bytes ahead of it.
    std::memmove(Buffer.data() + MoveDistance, Buffer.data(), BufferSize);
    benchmark::ClobberMemory();
  }
  SetBytes(State, BufferSize);
}

void Move(benchmark::State& State, TCorruptionMode Mode, std::int32_t Operand)
{
  // The range runs from 4096 to 4096 + 64 MiB - 1, inside the doubled buffer, with 4096 bytes in
  // front of it.
  ApplyOver(State,
            {.First = MoveDistance, .Last = static_cast<std::int32_t>(MoveDistance + BufferSize - 1), .Seed = 2026,
             .Mode = Mode, .Operand = Operand},
            TwoImages());
}

void Mode0_ReplaceByte(benchmark::State& State) { Corrupt(State, TCorruptionMode::Replace); }
void Mode1_IncreaseBy(benchmark::State& State) { Corrupt(State, TCorruptionMode::Increase); }
void Mode2_DecreaseBy(benchmark::State& State) { Corrupt(State, TCorruptionMode::Decrease); }
void Mode3_RandomBytes(benchmark::State& State) { Corrupt(State, TCorruptionMode::Random); }
void Xor(benchmark::State& State) { Corrupt(State, TCorruptionMode::Xor); }
// Both rotations use an operand of 3.
void RotateLeft(benchmark::State& State) { Corrupt(State, TCorruptionMode::RotateLeft, 3); }
void RotateRight(benchmark::State& State) { Corrupt(State, TCorruptionMode::RotateRight, 3); }
void ReplaceMatching(benchmark::State& State) { Corrupt(State, TCorruptionMode::ReplaceMatching); }
void Nudge(benchmark::State& State) { Corrupt(State, TCorruptionMode::Nudge, 0); }
void Shift(benchmark::State& State) { Move(State, TCorruptionMode::Shift, 1); }
void CopyFrom(benchmark::State& State) { Move(State, TCorruptionMode::CopyFrom, 0); }
// The operand 16 matches the 16-byte blocks that ReadAtShufflePartners reads.
void ShuffleTiles(benchmark::State& State) { Corrupt(State, TCorruptionMode::Shuffle, 16); }

// The floor under the shuffle: the same draws and the same fetches ahead, but a read of one
// word of each partner block where the shuffle swaps two blocks. The partners lie anywhere in
// the 64 MiB, so each one is a cache line fetched from memory, whatever the shuffle does with it.
void ReadAtShufflePartners(benchmark::State& State)
{
  // Partners are drawn 64 at a time, one batch ahead of the reads.
  constexpr std::size_t Batch = 64;
  const TBuffer& Buffer = Image();
  // 64 MiB / 16 gives 4,194,304 blocks and 4,194,303 trades.
  const std::uint64_t Blocks = BufferSize / 16, Trades = Blocks - 1;
  std::array<std::uint64_t, Batch> Now, Next;
  for (auto _ : State) {
    std::uint64_t Sum = 0;
    // The first batch is drawn before the loop; each round then draws the next batch while it
    // reads the current one, prefetching the next batch's blocks.
    FillShufflePartners(2026, 0, Blocks, Now);
    for (std::uint64_t FirstTrade = 0; FirstTrade < Trades; FirstTrade += Batch) {
      const std::uint64_t NextTrade = FirstTrade + Batch;
      const auto Count = static_cast<std::size_t>(std::min<std::uint64_t>(Batch, Trades - FirstTrade));
      // At the end of the trades, the last batch starts at 4,194,240 and holds 63 trades, and
      // NextCount is 0, so nothing more is drawn or prefetched.
      const auto NextCount = static_cast<std::size_t>(NextTrade < Trades ? std::min(Batch, Trades - NextTrade) : 0);
      FillShufflePartners(2026, NextTrade, Blocks, std::span(Next.data(), NextCount));
      for (std::size_t Index = 0; Index < Count; ++Index) {
        if (Index < NextCount)
          __builtin_prefetch(Buffer.data() + Next[Index] * 16);
        std::uint64_t Word;
        std::memcpy(&Word, Buffer.data() + Now[Index] * 16, sizeof Word);
        Sum += Word;
      }
      // The batch just drawn becomes the one to read in the next round.
      std::swap(Now, Next);
    }
    benchmark::DoNotOptimize(Sum);
  }
  SetBytes(State, BufferSize);
}

// Runs and gaps of 64 to 4159 bytes, with other flag bits mixed in as real logs have them.
const TBuffer& SparseLog()
{
  // Built once, on the first call.
  static const TBuffer Log = [] {
    TBuffer Bytes;
    Bytes.reserve(BufferSize);
    std::mt19937 Random(2026);
    // Every Data byte has bit 0x02 set, and no Other byte has it.
    const std::uint8_t Data[] = {0x02, 0x03, 0x06, 0x0E}, Other[] = {0x00, 0x01, 0x04, 0x0C};
    // The log starts with a gap and alternates gap and run, each 64 to 4159 bytes long; the last
    // one is cut to the bytes left.
    for (bool InRun = false; Bytes.size() < BufferSize; InRun = !InRun) {
      const std::size_t Length = std::min<std::size_t>(64 + Random() % 4096, BufferSize - Bytes.size());
      for (std::size_t Index = 0; Index < Length; ++Index)
        Bytes.push_back(InRun ? Data[Random() % 4] : Other[Random() % 4]);
    }
    return Bytes;
  }();
  return Log;
}

void Memchr(benchmark::State& State)
{
  const TBuffer& Log = SparseLog();
  for (auto _ : State)
    benchmark::DoNotOptimize(std::memchr(Log.data(), 0xFF, Log.size())); // absent: scans it all
  SetBytes(State, BufferSize);
}

void ReportListMemory(benchmark::State& State, const TAllocationWatch& Watch, int Ranges)
{
  State.counters["ranges"] = Ranges;
  // Peak bytes over 8 bytes a range: 32 M ranges with a 256 MiB peak give 1.0; main checks this
  // figure against 1.25.
  State.counters["memory_vs_8_bytes_a_range"] = double(Watch.PeakBytes()) / (8.0 * Ranges);
}

void ScanSparseLog(benchmark::State& State)
{
  const TBuffer& Log = SparseLog();
  int Ranges = 0;
  // Only the last iteration's count is reported.
  for (auto _ : State)
    Ranges = ParseCDLRanges(Log).Count();
  State.counters["ranges"] = Ranges;
  SetBytes(State, BufferSize);
}

// The data flag on every other byte: one range per two log bytes, 32 M in all.
void ScanWorstCaseLog(benchmark::State& State)
{
  // Built once per run of the benchmark, before the timed loop.
  TBuffer Log(BufferSize);
  for (std::size_t Index = 0; Index < Log.size(); ++Index)
    Log[Index] = Index % 2 == 0 ? 0x02 : 0x00;
  for (auto _ : State) {
    // The watch is made just before the parse and read just after it.
    const TAllocationWatch Watch;
    const TCDLRangeList Ranges = ParseCDLRanges(Log);
    // Timing is paused, so reporting the counters does not count in the parse time.
    State.PauseTiming();
    ReportListMemory(State, Watch, Ranges.Count());
    State.ResumeTiming();
  }
  SetBytes(State, BufferSize);
}

constexpr int MillionRanges = 1'000'000;

void VectorOfAMillionRanges(benchmark::State& State)
{
  for (auto _ : State) {
    std::vector<TCDLRange> Ranges;
    // The baseline reserves every range up front; range i is {16 + 4i, 17 + 4i}, so i = 0 gives
    // {16, 17} and i = 1 gives {20, 21}.
    Ranges.reserve(MillionRanges);
    for (std::int32_t Index = 0; Index < MillionRanges; ++Index)
      Ranges.push_back({Index * 4 + 16, Index * 4 + 17});
    benchmark::DoNotOptimize(Ranges.data());
  }
}

void RangeListOfAMillionRanges(benchmark::State& State)
{
  for (auto _ : State) {
    const TAllocationWatch Watch;
    TCDLRangeList Ranges;
    for (std::int32_t Index = 0; Index < MillionRanges; ++Index)
      Ranges.Add({Index * 4 + 16, Index * 4 + 17});
    benchmark::DoNotOptimize(Ranges.Last());
    State.PauseTiming();
    ReportListMemory(State, Watch, Ranges.Count());
    State.ResumeTiming();
  }
}

// 4 MiB.
constexpr std::size_t ROMSize = std::size_t{4} << 20;

std::filesystem::path BenchFolder()
{
  static const std::filesystem::path Folder = [] {
    const auto Path = std::filesystem::current_path() / "tavrox-bench-files";
    std::filesystem::create_directories(Path);
    return Path;
  }();
  return Folder;
}

void WriteAndFsyncNewFile(benchmark::State& State)
{
  const TBuffer Bytes(ROMSize, 0x33);
  const std::string Path = (BenchFolder() / "plain.bin").string();
  for (auto _ : State) {
    const int File = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // Each iteration flushes the file to disk, then removes it, so the next iteration writes a new
    // file.
    if (File < 0 || ::write(File, Bytes.data(), Bytes.size()) != ssize_t(Bytes.size()) || ::fsync(File) != 0)
      State.SkipWithError("the plain write failed");
    ::close(File);
    ::unlink(Path.c_str());
  }
  SetBytes(State, ROMSize);
}

void SaveROM(benchmark::State& State)
{
  const TROMImage Bytes(ROMSize, 0x33);
  const std::string Path = (BenchFolder() / "game.nes").string();
  // One save before the loop, so the timed saves find the file already there.
  SaveROMImage(Path, Bytes);
  for (auto _ : State)
    SaveROMImage(Path, Bytes);
  // The file is removed once all the timed saves are done.
  std::filesystem::remove(Path);
  SetBytes(State, ROMSize);
}

} // namespace

BENCHMARK(Memset)->Unit(benchmark::kMillisecond);
BENCHMARK(Mode0_ReplaceByte)->Unit(benchmark::kMillisecond);
BENCHMARK(Memcpy)->Unit(benchmark::kMillisecond);
BENCHMARK(Mode1_IncreaseBy)->Unit(benchmark::kMillisecond);
BENCHMARK(Mode2_DecreaseBy)->Unit(benchmark::kMillisecond);
BENCHMARK(Mode3_RandomBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(Xor)->Unit(benchmark::kMillisecond);
BENCHMARK(RotateLeft)->Unit(benchmark::kMillisecond);
BENCHMARK(RotateRight)->Unit(benchmark::kMillisecond);
BENCHMARK(ReplaceMatching)->Unit(benchmark::kMillisecond);
BENCHMARK(Nudge)->Unit(benchmark::kMillisecond);
BENCHMARK(Memmove)->Unit(benchmark::kMillisecond);
BENCHMARK(Shift)->Unit(benchmark::kMillisecond);
BENCHMARK(CopyFrom)->Unit(benchmark::kMillisecond);
BENCHMARK(ShuffleTiles)->Unit(benchmark::kMillisecond);
BENCHMARK(ReadAtShufflePartners)->Unit(benchmark::kMillisecond);
BENCHMARK(Memchr)->Unit(benchmark::kMillisecond);
BENCHMARK(ScanSparseLog)->Unit(benchmark::kMillisecond);
// One iteration only, over 32 M ranges.
BENCHMARK(ScanWorstCaseLog)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(VectorOfAMillionRanges)->Unit(benchmark::kMillisecond);
BENCHMARK(RangeListOfAMillionRanges)->Unit(benchmark::kMillisecond);
// A fixed count: the repetitions keep the count of the first, which a slow first save (the
// file made anew) could otherwise hold at one.
BENCHMARK(WriteAndFsyncNewFile)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(16);
BENCHMARK(SaveROM)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(16);

int main(int argc, char** argv)
{
  // Each entry pairs a figure with its baseline benchmark, or a Counter entry with a counter name;
  // entries that carry std::nullopt have no limit given.
  return RunBenchmarksWithRatios(
      argc, argv,
      {
          {TRatioKind::Throughput, "Mode0_ReplaceByte", "Memset", 0.8, true},
          {TRatioKind::Throughput, "Mode1_IncreaseBy", "Memcpy", 0.8, true},
          {TRatioKind::Throughput, "Mode2_DecreaseBy", "Memcpy", 0.8, true},
          {TRatioKind::Throughput, "Mode3_RandomBytes", "Memset", 0.2, true},
          {TRatioKind::Throughput, "Xor", "Memcpy", 0.8, true},
          {TRatioKind::Throughput, "RotateLeft", "Memcpy", 0.8, true},
          {TRatioKind::Throughput, "RotateRight", "Memcpy", 0.8, true},
          {TRatioKind::Throughput, "ReplaceMatching", "Memcpy", std::nullopt},
          {TRatioKind::Throughput, "Nudge", "Memset", 0.2, true},
          {TRatioKind::Throughput, "Shift", "Memmove", 0.5, true},
          {TRatioKind::Throughput, "CopyFrom", "Memmove", 0.5, true},
          {TRatioKind::Throughput, "ShuffleTiles", "Memcpy", 0.3, true},
          {TRatioKind::Throughput, "ShuffleTiles", "ReadAtShufflePartners", std::nullopt},
          {TRatioKind::Throughput, "ReadAtShufflePartners", "Memcpy", std::nullopt},
          {TRatioKind::Throughput, "ScanSparseLog", "Memchr", 0.8, true},
          {TRatioKind::Throughput, "ScanWorstCaseLog", "Memchr", std::nullopt},
          {TRatioKind::Counter, "ScanWorstCaseLog", "memory_vs_8_bytes_a_range", 1.25, false},
          {TRatioKind::TimeTaken, "RangeListOfAMillionRanges", "VectorOfAMillionRanges", std::nullopt},
          {TRatioKind::Counter, "RangeListOfAMillionRanges", "memory_vs_8_bytes_a_range", 1.25, false},
          {TRatioKind::TimeTaken, "SaveROM", "WriteAndFsyncNewFile", 1.5, false},
      });
}
