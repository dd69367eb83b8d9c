// tavrox-cli triage CLEAN VARIANT...: what each variant's corruption did to the picture, with
// several emulator workers at once.

#include "Commands.h"
#include "Console.h"
#include "EmulatorOptions.h"
#include "FileNames.h"
#include "Outcome.h"
#include "OutputFiles.h"
#include "PictureFiles.h"
#include "Progress.h"
#include "ROMFile.h"
#include "StopSignals.h"

#include <CLI/CLI.hpp>

#include <atomic>
#include <condition_variable>
#include <cstdio>
#include <memory>
#include <mutex>
#include <thread>

namespace {

// hardware_concurrency may return 0, so the default is at least 1; a given --jobs is held to
// 1..64.
struct TTriageOptions {
  std::string Clean;
  std::vector<std::string> Variants;
  std::string Scene;
  std::string Sheet;
  int Columns = 4;
  int Jobs = static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  TEmulatorOptions Emulator;
  TOutputRules Rules;
};

// What the clean ROM's run gave, that every variant's is compared with.
struct TBaseline {
  TRunJob Job; // the clean ROM's; a variant's is the same with its bytes
  TRunResult Result;
};

// A variant's slot in the batch. Done is set both by Judge and by Work's catch, so Take's wait
// ends whether judging succeeded or failed.
struct TJudged {
  bool Done = false;
  TOutcome Outcome;
  TPicture Picture; // kept for the contact sheet only
  std::exception_ptr Error;
};

// The variants judged by Jobs workers at once, each taking the next variant not yet taken;
// the results are read in the order the variants were given, as each is done.
class TTriageBatch {
public:
  // Workers is the last member declared, so every member the threads use is built before the body
  // starts them. Each thread keeps a reference to a runner owned by the caller's vector, which
  // must outlive the batch.
  TTriageBatch(const TTriageOptions& TriageOptions, const TBaseline& CleanBaseline,
               std::vector<std::unique_ptr<TRunner>>& Runners)
      : Options(TriageOptions), Baseline(CleanBaseline), Results(TriageOptions.Variants.size())
  {
    for (std::unique_ptr<TRunner>& Runner : Runners)
      Workers.emplace_back([this, &Runner] { Work(*Runner); });
  }
  TTriageBatch(const TTriageBatch&) = delete;
  TTriageBatch& operator=(const TTriageBatch&) = delete;
  // Setting Stopping makes each worker end after the variant it is running. Joining then waits
  // only for those, so leaving early (a stop signal or an error raised by Take) does not run the
  // rest.
  ~TTriageBatch()
  {
    Stopping = true;
    for (std::thread& Worker : Workers)
      Worker.join();
  }

  // Waits for variant Index; its error, if judging it failed, is raised here.
  TJudged Take(std::size_t Index)
  {
    std::unique_lock Lock(Guard);
    // Results is written by the workers under Guard, so the predicate reads it under the same
    // lock.
    Finished.wait(Lock, [&] { return Results[Index].Done; });
    if (Results[Index].Error)
      std::rethrow_exception(Results[Index].Error);
    // The slot is moved out, so each Index is taken once.
    return std::move(Results[Index]);
  }

private:
  const TTriageOptions& Options;
  const TBaseline& Baseline;
  std::vector<TJudged> Results;
  // Next hands each index to exactly one worker through the atomic increment; increments past the
  // end only end that worker's loop.
  std::atomic<std::size_t> Next = 0;
  std::atomic<bool> Stopping = false;
  std::mutex Guard;
  std::condition_variable Finished;
  std::vector<std::thread> Workers;

  // The baseline job is copied whole (frames, script, start, replies asked for) and only its ROM
  // replaced, so a variant runs exactly as the clean ROM did. The picture is kept only when a
  // sheet will be written.
  TJudged Judge(TRunner& Runner, const std::string& Variant) const
  {
    TRunJob Job = Baseline.Job;
    Job.ROM = LoadROMImage(Variant);
    TRunResult Result = Runner.Run(Job);
    TJudged Judged{true, ClassifyRun(Baseline.Result, Result), {}, nullptr};
    if (!Options.Sheet.empty())
      Judged.Picture = std::move(Result.Last);
    return Judged;
  }

  void Work(TRunner& Runner)
  {
    // A worker takes a fresh index after each variant until the indices run out or the batch is
    // stopping.
    for (std::size_t Index = Next++; Index < Results.size() && !Stopping; Index = Next++) {
      TJudged Judged;
      try {
        Judged = Judge(Runner, Options.Variants[Index]);
      } catch (...) {
        Judged.Done = true;
        Judged.Error = std::current_exception();
      }
      const std::lock_guard Lock(Guard);
      Results[Index] = std::move(Judged);
      // notify_all: the main thread waits for one particular index, which a single notify might
      // not wake.
      Finished.notify_all();
    }
  }
};

// Renders a changed-pixel share as a percentage with two decimals, so 0.1234 gives "12.34"; no
// share gives "-".
std::string ShareText(const std::optional<double>& Share)
{
  if (!Share)
    return "-";
  char Text[16];
  std::snprintf(Text, sizeof Text, "%.2f", *Share * 100);
  return Text;
}

// The clean ROM's scene, if any, is checked against the clean ROM's own identity. Frame hashes and
// the last picture are both asked for, since ClassifyRun compares each variant's run with this
// result.
TBaseline RunClean(const TTriageOptions& Options, TRunner& Runner)
{
  TBaseline Baseline;
  const TROMImage Clean = LoadROMImage(Options.Clean);
  Baseline.Job = {Clean, Options.Emulator.Frames, ReadPressOption(Options.Emulator.Press),
                  StartFrom(Options.Scene, IdentityOf(Clean), "", Runner), ReplyFrameHashes | ReplyLastPicture};
  Baseline.Result = Runner.Run(Baseline.Job);
  RequireCompleted(Baseline.Result, Options.Clean);
  return Baseline;
}

void Triage(const TTriageOptions& Options)
{
  // The script is read here only so a malformed --press is refused before any file is checked or
  // runner made; RunClean reads it again.
  ReadPressOption(Options.Emulator.Press);
  if (!Options.Sheet.empty()) {
    std::vector<TNamedFile> Variants;
    for (const std::string& Variant : Options.Variants)
      Variants.push_back({Variant, "a variant"});
    CheckOutput({Options.Sheet, "sheet file"}, Options.Clean, Variants, Options.Rules, "choose another file with --sheet");
  }
  const TRunnerSettings Settings = RunnerSettingsFor(Options.Emulator);
  std::vector<std::unique_ptr<TRunner>> Runners;
  // Runners are capped at the number of variants: --jobs 8 with 3 variants makes 3 runners. At
  // least one is made, since the clean run needs it.
  const std::size_t Jobs = std::min<std::size_t>(static_cast<std::size_t>(Options.Jobs), Options.Variants.size());
  for (std::size_t Job = 0; Job < std::max<std::size_t>(Jobs, 1); ++Job)
    Runners.push_back(std::make_unique<TRunner>(Settings));
  // The clean run uses the first runner before the batch exists, so no worker is using it yet.
  const TBaseline Baseline = RunClean(Options, *Runners.front());

  // The clean ROM's last picture is the sheet's first cell, before every variant's.
  std::vector<TSheetCell> Cells = {{Baseline.Result.Last, "clean: " + ExtractFileName(Options.Clean)}};
  TBatchProgress Progress(static_cast<int>(Options.Variants.size()));
  {
    TTriageBatch Batch(Options, Baseline, Runners);
    // A stop signal is checked between variants; after one, the loop ends, the batch waits for the
    // runs in progress, and the sheet is not written.
    for (std::size_t Index = 0; Index < Options.Variants.size() && !StopAsked(); ++Index) {
      TJudged Judged = Batch.Take(Index);
      const std::string Word(OutcomeWord(Judged.Outcome.Class));
      TellProgress(Word + "\t" + ShareText(Judged.Outcome.ChangedShare) + "\t" + Options.Variants[Index]);
      Progress.Done(static_cast<int>(Index + 1));
      if (!Options.Sheet.empty())
        Cells.push_back({std::move(Judged.Picture), ExtractFileName(Options.Variants[Index]) + ": " + Word});
    }
  }
  if (!Options.Sheet.empty() && !StopAsked())
    WriteContactSheet(Options.Sheet, Cells, Options.Columns);
}

} // namespace

void AddTriageCommand(CLI::App& Tool)
{
  auto Options = std::make_shared<TTriageOptions>();
  CLI::App* const Command = Tool.add_subcommand(
      "triage", "Run the clean ROM and each variant of it in the NES emulator core, with the same frames and buttons, "
                "and print what each variant's corruption did, one \"class<TAB>changed-pixels-percent<TAB>file\" line "
                "a variant, in the order given. Classes: same, changed, frozen, blank, refused, crashed, hung.");
  Command->add_option("CLEAN", Options->Clean, "The clean ROM (.nes).")->required();
  Command->add_option("VARIANT", Options->Variants, "The variants of it to judge.")->required();
  AddEmulatorOptions(*Command, Options->Emulator,
                     "The frames to run each ROM, from power-on or from the scene.");
  Command->add_option("--scene", Options->Scene, "Run every ROM on from this scene of the clean ROM (see scene).")
      ->type_name("STATE");
  Command->add_option("--sheet", Options->Sheet,
                      "Also write a contact sheet: the clean ROM's last frame, then each variant's, labelled with its "
                      "file name and class.")
      ->type_name("SHEET.png");
  Command->add_option("--columns", Options->Columns, "Pictures in a row of the contact sheet.")
      ->check(CLI::Range(1, 64))
      ->default_val(4)
      ->type_name("C");
  Command->add_option("--jobs", Options->Jobs, "Emulator workers run at once (default: the number of cores).")
      ->check(CLI::Range(1, 64))
      ->type_name("J");
  AddOutputRuleFlags(*Command, Options->Rules, "the sheet file");
  Command->callback([Options] { Triage(*Options); });
}
