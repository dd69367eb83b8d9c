// tavrox-cli timed as a whole process, as a script runs it, against a baseline of the same run:
// a batch of 1,000 variants of a 512 KiB ROM against writing the same files with plain
// write() and fsync(), and listing the ranges of the largest real log against wc -c.

#include "QuietRun.h"
#include "RatioReporter.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

constexpr std::size_t ROMSize = 512 * 1024;
constexpr int VariantCount = 1000;

using TBytes = std::vector<std::uint8_t>;

fs::path BenchFolder()
{
  static const fs::path Folder = [] {
    const fs::path Path = fs::current_path() / "tavrox-cli-bench-files";
    fs::create_directories(Path);
    return Path;
  }();
  return Folder;
}

// A new folder for one run's files. No run's files are removed before the last run is over:
// where ext4 runs without a journal (as on this project's machine), a file made within a
// minute of others' removal costs a search past their inodes, as much as the write itself,
// and more after more removals, which would time the removals rather than the writes.
fs::path NewOutputFolder()
{
  static int Runs = 0;
  const fs::path Folder = BenchFolder() / ("out-" + std::to_string(++Runs));
  fs::create_directories(Folder);
  ::sync(); // the last run's writes are all on disk before this one starts
  return Folder;
}

void RemoveOutputFolders()
{
  for (const auto& Entry : fs::directory_iterator(BenchFolder()))
    if (Entry.path().filename().string().starts_with("out-"))
      fs::remove_all(Entry.path());
}

const std::string& ROMPath()
{
  static const std::string Path = [] {
    TBytes Image(ROMSize);
    std::mt19937 Random(1);
    for (std::uint8_t& Byte : Image)
      Byte = static_cast<std::uint8_t>(Random());
    const std::string File = (BenchFolder() / "game.nes").string();
    const int Handle = ::open(File.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (Handle < 0 || ::write(Handle, Image.data(), Image.size()) != ssize_t(Image.size()))
      throw std::runtime_error("cannot write " + File);
    ::close(Handle);
    return File;
  }();
  return Path;
}

// The baseline: the same 1,000 new files of 512 KiB, each written whole and flushed to disk.
// Like the variants, each file's blocks differ from every other file's: a disk that finds
// blocks it holds already (as virtual disks may) writes files of one repeated content faster.
void WriteAndFsyncFiles(benchmark::State& State)
{
  TBytes Bytes(ROMSize);
  std::mt19937 Random(2);
  for (std::uint8_t& Byte : Bytes)
    Byte = static_cast<std::uint8_t>(Random());
  constexpr std::size_t DiskBlock = 4096;
  for (auto _ : State) {
    State.PauseTiming();
    const fs::path Folder = NewOutputFolder();
    State.ResumeTiming();
    for (int Number = 1; Number <= VariantCount; ++Number) {
      for (std::size_t Block = 0; Block < ROMSize; Block += DiskBlock)
        std::memcpy(&Bytes[Block], &Number, sizeof Number);
      const std::string Path = (Folder / "v").string().append(std::to_string(Number)).append(".nes");
      const int File = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      if (File < 0 || ::write(File, Bytes.data(), Bytes.size()) != ssize_t(Bytes.size()) || ::fsync(File) != 0)
        State.SkipWithError("the plain write failed");
      ::close(File);
    }
  }
}

// Every byte after the header random, so that each variant is made anew in full.
void CorruptThousandVariants(benchmark::State& State)
{
  const std::string ROM = ROMPath();
  for (auto _ : State) {
    State.PauseTiming();
    const fs::path Folder = NewOutputFolder();
    State.ResumeTiming();
    if (!RunQuietly({TAVROX_CLI, "corrupt", ROM, "--range", "10-7FFFF", "--mode", "random", "--seed", "1", "--count",
                     std::to_string(VariantCount), "-o", (Folder / "v{n}.nes").string()}))
      State.SkipWithError("tavrox-cli corrupt failed");
  }
}

// The largest code/data log of the real data beside the project, or none.
std::optional<fs::path> LargestRealLog()
{
  std::optional<fs::path> Largest;
  std::error_code Error;
  for (const auto& Entry : fs::recursive_directory_iterator(TAVROX_REALDATA_DIR "/cdl", Error))
    if (Entry.path().extension() == ".cdl" && (!Largest || Entry.file_size() > fs::file_size(*Largest)))
      Largest = Entry.path();
  return Largest;
}

void TimeProgramOnLargestLog(benchmark::State& State, const std::vector<std::string>& Program)
{
  const std::optional<fs::path> Log = LargestRealLog();
  if (!Log) {
    State.SkipWithError("no real logs beside the project");
    return;
  }
  std::vector<std::string> Arguments = Program;
  Arguments.push_back(Log->string());
  for (auto _ : State)
    if (!RunQuietly(Arguments))
      State.SkipWithError("the program failed");
  State.SetLabel(Log->filename().string() + ", " + std::to_string(fs::file_size(*Log)) + " bytes");
}

void WcOfLargestLog(benchmark::State& State) { TimeProgramOnLargestLog(State, {"wc", "-c"}); }
void RangesOfLargestLog(benchmark::State& State) { TimeProgramOnLargestLog(State, {TAVROX_CLI, "ranges"}); }

} // namespace

BENCHMARK(WriteAndFsyncFiles)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(CorruptThousandVariants)->Unit(benchmark::kMillisecond)->Iterations(1)->UseRealTime();
BENCHMARK(WcOfLargestLog)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(RangesOfLargestLog)->Unit(benchmark::kMillisecond)->UseRealTime();

int main(int argc, char** argv)
{
  RemoveOutputFolders(); // of a run that was stopped
  const int Status = RunBenchmarksWithRatios(argc, argv,
                                 {
                                     {TRatioKind::TimeTaken, "CorruptThousandVariants", "WriteAndFsyncFiles", 1.5, false},
                                     {TRatioKind::TimeTaken, "RangesOfLargestLog", "WcOfLargestLog", std::nullopt},
                                 });
  RemoveOutputFolders();
  return Status;
}
