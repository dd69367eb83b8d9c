// The data runs of a log, found with vector instructions. Highway compiles the scan below once
// for each instruction set (AVX2, AVX-512 and a baseline for other processors; this file
// includes itself once per set), and the first call picks the best one the processor has. A
// gap or run that covers a whole block goes by with one test of the block; a block where the
// flag changes is read as words of 64 flag bits, whose changes are found by counting bits, not
// byte by byte.

#include "CDLDataRuns.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <vector>

// The scan needs none of the carry-less multiply, AES or half-float instructions, so the sets'
// code is built without them and a processor need not have them (see the lists at the end).
// SSSE3 and SSE4 are left out: processors without AVX2 use the baseline.
#define HWY_DISABLE_PCLMUL_AES
#define HWY_DISABLE_F16C
#define HWY_DISABLED_TARGETS (HWY_SSSE3 | HWY_SSE4)

#undef HWY_TARGET_INCLUDE
#define HWY_TARGET_INCLUDE "CDLDataRuns.cpp"
#include <hwy/foreach_target.h> // IWYU pragma: keep
#include <hwy/highway.h>

HWY_BEFORE_NAMESPACE();
namespace TavroxCDLScan::HWY_NAMESPACE {

namespace hn = hwy::HWY_NAMESPACE;

// The processor features this set's code is compiled for, as Highway names them.
#ifdef HWY_TARGET_STR
constexpr const char* CompiledFor = HWY_TARGET_STR;
#else
constexpr const char* CompiledFor = "";
#endif

constexpr std::uint8_t DataFlag = 0x02;
// The log bytes that give one word of flag bits.
constexpr std::size_t ChunkSize = 64;
// What a gap or a run skips with one test.
constexpr std::size_t BlockSize = 4 * ChunkSize;

// The data flags of a log, told in order, make ranges as the runs end.
class TRunTracker {
public:
  TRunTracker(std::int32_t OffsetOfFirstByte, TCDLRangeList& Found) : FirstOffset(OffsetOfFirstByte), Ranges(Found) {}

  bool InRun() const { return Running; }

  // The flags of Log[From] to Log[To - 1], one byte at a time.
  void ReadBytes(const std::uint8_t* Log, std::size_t From, std::size_t To)
  {
    for (std::size_t Index = From; Index < To; ++Index)
      if (((Log[Index] & DataFlag) != 0) != Running)
        ChangeAt(Index);
  }

  // The flags of the 64 bytes from log index At on, bit i for byte At + i.
  void ReadChunk(std::uint64_t Flags, std::size_t At)
  {
    // Bit i is set where byte i's flag differs from the one before it.
    for (std::uint64_t Changes = Flags ^ (Flags << 1 | std::uint64_t{Running}); Changes != 0; Changes &= Changes - 1)
      ChangeAt(At + static_cast<std::size_t>(std::countr_zero(Changes)));
  }

private:
  // The flag changes at Index: a run starts there, or the run ends just before it.
  void ChangeAt(std::size_t Index)
  {
    if (Running)
      Ranges.Add({OffsetOf(RunStart), OffsetOf(Index - 1)});
    else
      RunStart = Index;
    Running = !Running;
  }

  std::int32_t OffsetOf(std::size_t Index) const { return static_cast<std::int32_t>(Index) + FirstOffset; }

  const std::int32_t FirstOffset;
  TCDLRangeList& Ranges;
  bool Running = false;
  std::size_t RunStart = 0;
};

using TBytesTag = hn::CappedTag<std::uint8_t, ChunkSize>;

// Whether no byte of the block at Block (aligned to ChunkSize) has the flag.
bool NoneFlagged(TBytesTag Tag, const std::uint8_t* Block)
{
  auto Any = hn::Load(Tag, Block);
  for (std::size_t Offset = hn::Lanes(Tag); Offset < BlockSize; Offset += hn::Lanes(Tag))
    Any = hn::Or(Any, hn::Load(Tag, Block + Offset));
  return hn::AllFalse(Tag, hn::TestBit(Any, hn::Set(Tag, DataFlag)));
}

// Whether every byte of the block at Block (aligned to ChunkSize) has the flag.
bool AllFlagged(TBytesTag Tag, const std::uint8_t* Block)
{
  auto All = hn::Load(Tag, Block);
  for (std::size_t Offset = hn::Lanes(Tag); Offset < BlockSize; Offset += hn::Lanes(Tag))
    All = hn::And(All, hn::Load(Tag, Block + Offset));
  return hn::AllTrue(Tag, hn::TestBit(All, hn::Set(Tag, DataFlag)));
}

// The flags of the 64 bytes at Chunk (aligned to ChunkSize), bit i for byte i.
std::uint64_t FlagBits(TBytesTag Tag, const std::uint8_t* Chunk)
{
  std::uint64_t Flags = 0;
  for (std::size_t Offset = 0; Offset < ChunkSize; Offset += hn::Lanes(Tag)) {
    std::uint64_t VectorFlags = 0; // lane i in bit i of a little-endian number
    hn::StoreMaskBits(Tag, hn::TestBit(hn::Load(Tag, Chunk + Offset), hn::Set(Tag, DataFlag)),
                      reinterpret_cast<std::uint8_t*>(&VectorFlags));
    if constexpr (std::endian::native == std::endian::big)
      VectorFlags = __builtin_bswap64(VectorFlags);
    Flags |= VectorFlags << Offset;
  }
  return Flags;
}

void AppendDataRunsTo(std::span<const std::uint8_t> LogBytes, std::int32_t FirstOffset, TCDLRangeList& Ranges)
{
  const std::uint8_t* const Log = LogBytes.data();
  const std::size_t Size = LogBytes.size();
  const TBytesTag Tag;
  TRunTracker Runs(FirstOffset, Ranges);
  // Byte by byte up to the first chunk boundary in memory, so that every vector load is aligned.
  const std::size_t Misalignment = reinterpret_cast<std::uintptr_t>(Log) % ChunkSize;
  std::size_t At = std::min(Size, (ChunkSize - Misalignment) % ChunkSize);
  Runs.ReadBytes(Log, 0, At);
  for (; At + BlockSize <= Size; At += BlockSize) {
    if (Runs.InRun() ? AllFlagged(Tag, Log + At) : NoneFlagged(Tag, Log + At))
      continue;
    for (std::size_t Chunk = At; Chunk < At + BlockSize; Chunk += ChunkSize)
      Runs.ReadChunk(FlagBits(Tag, Log + Chunk), Chunk);
  }
  for (; At + ChunkSize <= Size; At += ChunkSize)
    Runs.ReadChunk(FlagBits(Tag, Log + At), At);
  Runs.ReadBytes(Log, At, Size);
}

} // namespace TavroxCDLScan::HWY_NAMESPACE
HWY_AFTER_NAMESPACE();

#if HWY_ONCE

// Which set to use is decided here with the compiler's own processor detection: Highway's
// (HWY_DYNAMIC_DISPATCH) lives in its shared library, which measures its timer for some
// 3 ms whenever a program linked to it starts, tripling the time of a short tavrox-cli run.
// Each set is used only on a processor with every feature its code is compiled for: the lists
// below are Highway's for AVX2 and AVX-512 without the instructions turned off above, and a
// test holds them against Highway's own (CompiledFor).
#define TAVROX_AVX2_FEATURES(Feature)                                                                             \
  Feature("sse2") Feature("ssse3") Feature("sse4.1") Feature("sse4.2") Feature("avx") Feature("avx2")             \
      Feature("bmi") Feature("bmi2") Feature("fma")
#define TAVROX_AVX3_FEATURES(Feature)                                                                             \
  TAVROX_AVX2_FEATURES(Feature) Feature("avx512f") Feature("avx512vl") Feature("avx512dq") Feature("avx512bw")
#define TAVROX_AND_PRESENT(Name) &&__builtin_cpu_supports(Name)
#define TAVROX_LISTED(Name) "," Name

namespace {

std::vector<TDataRunScanner> MakeScanners()
{
#if HWY_TARGETS & (HWY_AVX2 | HWY_AVX3)
  __builtin_cpu_init();
#endif
  return {
#if HWY_TARGETS & HWY_AVX3
      {"AVX-512", TavroxCDLScan::N_AVX3::CompiledFor, TAVROX_AVX3_FEATURES(TAVROX_LISTED),
       true TAVROX_AVX3_FEATURES(TAVROX_AND_PRESENT), &TavroxCDLScan::N_AVX3::AppendDataRunsTo},
#endif
#if HWY_TARGETS & HWY_AVX2
      {"AVX2", TavroxCDLScan::N_AVX2::CompiledFor, TAVROX_AVX2_FEATURES(TAVROX_LISTED),
       true TAVROX_AVX2_FEATURES(TAVROX_AND_PRESENT), &TavroxCDLScan::N_AVX2::AppendDataRunsTo},
#endif
      {"baseline", TavroxCDLScan::HWY_STATIC_DISPATCH(CompiledFor), "", true,
       &TavroxCDLScan::HWY_STATIC_DISPATCH(AppendDataRunsTo)},
  };
}

} // namespace

std::span<const TDataRunScanner> DataRunScanners()
{
  static const std::vector<TDataRunScanner> Scanners = MakeScanners();
  return Scanners;
}

void AppendDataRuns(std::span<const std::uint8_t> Log, std::int32_t FirstOffset, TCDLRangeList& Ranges)
{
  static const auto Scan = std::ranges::find_if(DataRunScanners(), &TDataRunScanner::Present)->Scan;
  Scan(Log, FirstOffset, Ranges);
}

#endif
