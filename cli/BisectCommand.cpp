// tavrox-cli bisect CLEAN VARIANT: a small set of the variant's bytes that, alone, still change
// the picture.

#include "Commands.h"
#include "Console.h"
#include "EmulatorOptions.h"
#include "HexOffsetText.h"
#include "OutputFiles.h"
#include "PictureBisect.h"
#include "Progress.h"
#include "ROMFile.h"
#include "Recipe.h"
#include "StepText.h"
#include "StopSignals.h"

#include <CLI/CLI.hpp>

#include <map>
#include <memory>

namespace {

// The defaults match the default_val given to --until and --max-runs in AddBisectCommand.
struct TBisectOptions {
  std::string Clean;
  std::string Variant;
  std::string Until = "differs";
  int MaxRuns = 300;
  std::string Recipe;
  TEmulatorOptions Emulator;
  TOutputRules Rules;
};

// The keys are the only words that --until's IsMember check admits, so the at() in Bisect always
// finds its key.
const std::map<std::string, TBisectGoal> GoalWords = {{"differs", TBisectGoal::Differs},
                                                       {"same-picture", TBisectGoal::SamePicture}};

// Minimal is tested first, so a set found 1-minimal is reported that way even when a stop came.
// For example, 42 runs with neither flag at the default budget give "runs 42, not minimal: the
// budget of 300 runs ran out".
std::string VerdictText(const TPictureBisect& Found, int MaxRuns)
{
  const std::string Runs = "runs " + std::to_string(Found.Runs) + ", ";
  if (Found.Minimal)
    return Runs + "1-minimal";
  if (Found.Cancelled)
    return Runs + "not minimal: stopped";
  return Runs + "not minimal: the budget of " + std::to_string(MaxRuns) + " runs ran out";
}

void Bisect(const TBisectOptions& Options)
{
  // Read before any ROM is loaded, so a bad --press fails as a usage error at once.
  const TInputScript Script = ReadPressOption(Options.Emulator.Press);
  // The recipe file is checked before the ROMs are loaded or any run is spent; the variant is
  // named to the check as well as CLEAN.
  if (!Options.Recipe.empty()) {
    CheckOutput({Options.Recipe, "recipe file"}, Options.Clean, {{Options.Variant, "the variant itself"}}, Options.Rules,
                "choose another file with -o");
  }
  const TROMImage Clean = LoadROMImage(Options.Clean);
  TPictureBisectJob Job{Clean, LoadROMImage(Options.Variant), Options.Emulator.Frames, Script, {},
                        GoalWords.at(Options.Until)};
  TRunner Runner(RunnerSettingsFor(Options.Emulator));
  TBatchProgress Progress(Options.MaxRuns);
  // The progress callback reports the runs made so far and ignores its second argument; the stop
  // callback polls StopAsked between runs.
  const TPictureBisect Found = BisectPicture(
      Runner, Job,
      {Options.MaxRuns, [&](int Runs, std::size_t) { Progress.Done(Runs); }, [] { return StopAsked(); }});
  // The bytes come before the verdict, one per line, as offset, old byte and new byte, so a script
  // can read them line by line.
  for (const TFoundByte& Byte : Found.Bytes)
    PrintLine(HexOffsetText(Byte.Offset) + " " + ByteText(Byte.Old) + " -> " + ByteText(Byte.New));
  PrintLine(VerdictText(Found, Options.MaxRuns));
  // The recipe is made for the clean ROM, so apply can replay the found bytes onto it as one-byte
  // replace steps.
  if (!Options.Recipe.empty())
    WriteRecipeFile(Options.Recipe, MakeRecipe(Clean, ReplaceStepsOf(Found.Bytes)));
}

} // namespace

void AddBisectCommand(CLI::App& Tool)
{
  auto Options = std::make_shared<TBisectOptions>();
  CLI::App* const Command = Tool.add_subcommand(
      "bisect", "Find a small set of the bytes in which VARIANT differs from CLEAN that, applied to CLEAN alone, still "
                "make the last frame differ from the clean ROM's (--until differs) or give the variant's own last "
                "frame (--until same-picture). Prints each byte as \"offset old -> new\", then the runs made and "
                "whether the set is 1-minimal (no byte of it can be left out).");
  Command->add_option("CLEAN", Options->Clean, "The clean ROM (.nes).")->required();
  Command->add_option("VARIANT", Options->Variant, "A variant of it, of the same size.")->required();
  AddEmulatorOptions(*Command, Options->Emulator, "The frames to run; the last one's picture is compared.");
  Command->add_option("--until", Options->Until, "What the set must still do: differs or same-picture.")
      ->check(CLI::IsMember({"differs", "same-picture"}))
      ->type_name("differs|same-picture")
      ->default_val("differs");
  Command->add_option("--max-runs", Options->MaxRuns, "The most emulator runs to spend.")
      ->check(CLI::Range(3, 1'000'000))
      ->default_val(300);
  Command->add_option("-o,--output", Options->Recipe,
                      "Also write the set as a recipe of one-byte replace steps of the clean ROM.")
      ->type_name("RECIPE");
  AddOutputRuleFlags(*Command, Options->Rules, "the recipe file");
  Command->callback([Options] { Bisect(*Options); });
}
