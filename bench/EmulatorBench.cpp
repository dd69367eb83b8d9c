// The emulator through its worker against the same frames run in this process, with the real
// Nestopia core and the 64 KiB demo of the real data (skipped when either is missing):
// a shot, a triage of 50 variants by tavrox-cli with one worker and with two, the worker's
// memory over many loads, and a search for the bytes of a change with each oracle.

#include "DemoROM.h"
#include "InProcessRun.h"
#include "PictureBisect.h"
#include "QuietRun.h"
#include "RatioReporter.h"
#include "Runner.h"

#include <filesystem>
#include <fstream>
#include <optional>

namespace fs = std::filesystem;

namespace {

constexpr std::int32_t Frames = 600;
constexpr int VariantCount = 50;

using TBytes = std::vector<std::uint8_t>;

TRunnerSettings Settings()
{
  return {TAVROX_RUNNER, *DemoCore(), std::chrono::milliseconds(5000), TRunnerSettings().LoadsPerWorker};
}

fs::path BenchFolder()
{
  static const fs::path Folder = [] {
    const fs::path Path = fs::current_path() / "emulator-bench-files";
    fs::create_directories(Path / "system");
    fs::create_directories(Path / "save");
    return Path;
  }();
  return Folder;
}

// Variant n: one CHR byte of the demo inverted, a different one each.
TBytes Variant(int Number)
{
  TBytes Bytes = DemoROM();
  Bytes[16 + 32768 + static_cast<std::size_t>(Number) * 409] ^= 0xFF;
  return Bytes;
}

const std::vector<std::string>& VariantFiles()
{
  static const std::vector<std::string> Files = [] {
    std::vector<std::string> Paths;
    for (int Number = 1; Number <= VariantCount; ++Number) {
      std::string Name = "v";
      Name.append(std::to_string(Number)).append(".nes");
      Paths.push_back((BenchFolder() / Name).string());
      const TBytes Bytes = Variant(Number);
      std::ofstream(Paths.back(), std::ios::binary).write(reinterpret_cast<const char*>(Bytes.data()),
                                                          static_cast<std::streamsize>(Bytes.size()));
    }
    std::ofstream(BenchFolder() / "clean.nes", std::ios::binary)
        .write(reinterpret_cast<const char*>(DemoROM().data()), static_cast<std::streamsize>(DemoROM().size()));
    return Paths;
  }();
  return Files;
}

// The baseline: power-on and 600 frames, in this process, Runs times.
void InProcessRuns(benchmark::State& State, int Runs)
{
  if (!DemoReady(State))
    return;
  TLibretroCore Emulator(*DemoCore(), (BenchFolder() / "system").string(), (BenchFolder() / "save").string());
  const TInputScript Script = ParseInputScript(DefaultInputScript);
  for (auto _ : State)
    for (int Run = 1; Run <= Runs; ++Run)
      RunInProcess(Emulator, Run == 1 ? DemoROM() : Variant(Run - 1), Frames, Script);
}

void InProcess600Frames(benchmark::State& State) { InProcessRuns(State, 1); }
void InProcess50Runs(benchmark::State& State) { InProcessRuns(State, VariantCount); }

void Shot600Frames(benchmark::State& State)
{
  if (!DemoReady(State))
    return;
  TRunner Runner(Settings());
  const TRunJob Job{DemoROM(), Frames, ParseInputScript(DefaultInputScript), {}, ReplyLastPicture};
  Runner.Run(Job); // the worker's start is not part of a shot's time
  for (auto _ : State)
    if (Runner.Run(Job).Status != TRunStatus::Completed)
      State.SkipWithError("the run did not complete");
}

// tavrox-cli triage as a whole process: its workers' starts, the clean ROM's run and 50 more.
void Triage(benchmark::State& State, int Jobs)
{
  if (!DemoReady(State))
    return;
  std::vector<std::string> Arguments = {TAVROX_CLI, "triage", (BenchFolder() / "clean.nes").string()};
  Arguments.insert(Arguments.end(), VariantFiles().begin(), VariantFiles().end());
  Arguments.insert(Arguments.end(), {"--jobs", std::to_string(Jobs)});
  for (auto _ : State)
    if (!RunQuietly(Arguments))
      State.SkipWithError("tavrox-cli triage failed");
}

void Triage50OneJob(benchmark::State& State) { Triage(State, 1); }
void Triage50TwoJobs(benchmark::State& State) { Triage(State, 2); }

// The resident memory of a process, in MiB, from the kernel's account of it.
double ResidentMiB(pid_t Process)
{
  std::ifstream Status("/proc/" + std::to_string(Process) + "/status");
  for (std::string Line; std::getline(Status, Line);)
    if (Line.rfind("VmRSS:", 0) == 0)
      return std::stod(Line.substr(6)) / 1024;
  return 0;
}

// 200 loads in one TRunner: the worker is replaced after every 32, so what it holds stops
// growing there, whatever the core leaks a load.
void WorkerMemory(benchmark::State& State)
{
  if (!DemoReady(State))
    return;
  double Peak = 0, AfterOne = 0;
  for (auto _ : State) {
    TRunner Runner(Settings());
    for (int Load = 1; Load <= 200; ++Load) {
      Runner.Run({DemoROM(), 2, {}, {}, 0});
      const double Now = ResidentMiB(Runner.WorkerId());
      AfterOne = Load == 1 ? Now : AfterOne;
      Peak = std::max(Peak, Now);
    }
  }
  State.counters["peak_mib"] = Peak;
  State.counters["first_load_mib"] = AfterOne;
  State.counters["peak_vs_first"] = Peak / AfterOne;
}

// The demo with 64 CHR bytes changed, the 64th of which is in a tile on screen at frame 600.
void Bisect(benchmark::State& State, TBisectGoal Goal)
{
  if (!DemoReady(State))
    return;
  TBytes Changed = DemoROM();
  for (std::size_t Number = 0; Number < 64; ++Number)
    Changed[16 + 32768 + Number * 509] ^= 0x5A;
  TRunner Runner(Settings());
  int Runs = 0;
  std::size_t Bytes = 0;
  for (auto _ : State) {
    const TPictureBisect Found =
        BisectPicture(Runner, {DemoROM(), Changed, Frames, ParseInputScript(DefaultInputScript), {}, Goal}, {});
    Runs = Found.Runs;
    Bytes = Found.Bytes.size();
  }
  State.counters["runs"] = Runs;
  State.counters["bytes_found"] = static_cast<double>(Bytes);
}

void BisectDiffers(benchmark::State& State) { Bisect(State, TBisectGoal::Differs); }
void BisectSamePicture(benchmark::State& State) { Bisect(State, TBisectGoal::SamePicture); }

} // namespace

BENCHMARK(InProcess600Frames)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(Shot600Frames)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2);
BENCHMARK(InProcess50Runs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(Triage50OneJob)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(Triage50TwoJobs)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(2);
BENCHMARK(WorkerMemory)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BisectDiffers)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);
BENCHMARK(BisectSamePicture)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(1);

int main(int argc, char** argv)
{
  return RunBenchmarksWithRatios(argc, argv,
                                 {
                                     {TRatioKind::TimeTaken, "Shot600Frames", "InProcess600Frames", 1.3, false},
                                     {TRatioKind::TimeTaken, "Triage50OneJob", "InProcess50Runs", 1.5, false},
                                     {TRatioKind::TimeTaken, "Triage50TwoJobs", "Triage50OneJob", 0.8, false},
                                     {TRatioKind::Counter, "WorkerMemory", "peak_mib", std::nullopt},
                                     {TRatioKind::Counter, "WorkerMemory", "peak_vs_first", std::nullopt},
                                     {TRatioKind::Counter, "BisectDiffers", "runs", std::nullopt},
                                     {TRatioKind::Counter, "BisectSamePicture", "runs", std::nullopt},
                                 });
}
