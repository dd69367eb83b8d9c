// A change to an open ROM's session, its crash journal included, with 10 and with 10,000
// steps in the history: the journal is appended to, so a change costs what the change is,
// not what the history is. The change is the undo and redo of the same 4 KiB step, last in
// both histories, in a session on disk as the window keeps it.

#include "BenchHistory.h"
#include "ROMOpening.h"
#include "ROMSession.h"
#include "RatioReporter.h"
#include "WholeFile.h"

#include <cstdlib>
#include <filesystem>
#include <span>

namespace {

// A folder of its own for the ROM and its backup, removed afterwards.
class TBenchFolder {
public:
  TBenchFolder()
  {
    std::string Pattern = (std::filesystem::temp_directory_path() / "tavrox-bench-XXXXXX").string();
    Path = ::mkdtemp(Pattern.data());
  }
  ~TBenchFolder()
  {
    std::error_code Error;
    std::filesystem::remove_all(Path, Error);
  }
  std::string operator/(const char* Name) const { return Path + "/" + Name; }

private:
  std::string Path;
};

void UndoAndRedoWithSteps(benchmark::State& State, std::size_t StepsBefore)
{
  const TBenchFolder Folder;
  WriteWholeFile(Folder / "game.nes", std::span(BenchBase()));
  TROMSession Session;
  Session.Open(TROMOpening(Folder / "game.nes", Folder / "game.bak"));
  Session.ApplyAll(std::span(BenchSteps()).first(StepsBefore));
  Session.Apply({.First = 1000, .Last = 1000 + BenchLongestStep - 1, .Mode = TCorruptionMode::Replace, .Value = 0x21});
  for (auto _ : State) {
    Session.Undo();
    Session.Redo();
  }
  if (Session.TakeJournalFailure())
    State.SkipWithError("the journal could not be written");
  Session.Close();
}

void Change_10Steps(benchmark::State& State) { UndoAndRedoWithSteps(State, 10); }
void Change_10000Steps(benchmark::State& State) { UndoAndRedoWithSteps(State, 10'000); }

} // namespace

BENCHMARK(Change_10Steps)->Unit(benchmark::kMicrosecond);
BENCHMARK(Change_10000Steps)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
  return RunBenchmarksWithRatios(argc, argv, {{TRatioKind::TimeTaken, "Change_10000Steps", "Change_10Steps", 2.0, false}});
}
