// tavrox-cli corrupt ROM --range START-END --mode MODE ...: one step, as the window's Corrupt
// makes it, written to a new file, to K new files, or over the ROM.

#include "Commands.h"
#include "Console.h"
#include "FolderSyncs.h"
#include "InPlaceChange.h"
#include "OutputFiles.h"
#include "Progress.h"
#include "ROMFile.h"
#include "RandomStream.h"
#include "Recipe.h"
#include "RecipeFormat.h"
#include "RecipeWriter.h"
#include "StepArguments.h"
#include "StepText.h"
#include "StopSignals.h"
#include "UsageError.h"
#include "WholeFile.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <charconv>
#include <functional>
#include <memory>

namespace {

constexpr int MaxVariants = 100'000;

// --count, read here rather than by the option parser, so that a mistake is told in the
// tool's own words.
int ReadCount(const std::string& Text)
{
  int Count = 0;
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Count);
  if (Text.empty() || Error != std::errc() || End != Text.data() + Text.size() || Count < 1 || Count > MaxVariants)
    throw TUsageError("--count takes a whole number of variants from 1 to 100000, not \"" + Text + "\".");
  return Count;
}

struct TCorruptOptions {
  std::string ROM;
  std::string Range;
  std::string Mode;
  std::string Value;
  std::string Every = "1";
  std::string Seed;
  std::string Recipe;
  TDestination Destination;
  bool Force = false;
  std::string CountText;
  int Count = 1;
  CLI::Option* ValueOption = nullptr;
  CLI::Option* SeedOption = nullptr;
  CLI::Option* CountOption = nullptr;
  CLI::Option* RecipeOption = nullptr;
};

// Where one result goes: the changed ROM (none: over the ROM itself) and its recipe, if asked.
struct TResultFiles {
  std::optional<std::string> Image;
  std::optional<std::string> Recipe;
};

std::optional<std::string> IfGiven(const CLI::Option* Option, const std::string& Text)
{
  return Option->count() > 0 ? std::optional(Text) : std::nullopt;
}

TStepArguments ReadArguments(const TCorruptOptions& Options)
{
  return ReadStepArguments({.Range = Options.Range,
                            .Mode = *ModeOfWord(Options.Mode),
                            .Value = IfGiven(Options.ValueOption, Options.Value),
                            .Every = Options.Every,
                            .Seed = IfGiven(Options.SeedOption, Options.Seed)});
}

TResultFiles ResultFiles(const TCorruptOptions& Options, int Number)
{
  const auto Named = [&](const CLI::Option* Option, const std::string& Path) -> std::optional<std::string> {
    if (Option->count() == 0)
      return std::nullopt;
    return Options.CountOption->count() > 0 ? VariantPath(Path, Number) : Path;
  };
  return {Named(Options.Destination.OutputOption, Options.Destination.Output),
          Named(Options.RecipeOption, Options.Recipe)};
}

// Checks, before anything is written, the files a result goes to: no input, no file of a live
// session, and no other result's file may be written over, an existing file only with
// --force, and a missing folder is made only with --mkdir.
void CheckResultFiles(const TResultFiles& Files, TOutputCheck& Outputs)
{
  if (Files.Image)
    Outputs.Check({*Files.Image, "output file"}, "choose another file with -o");
  if (Files.Recipe)
    Outputs.Check({*Files.Recipe, "recipe file"}, "choose another file for --recipe");
}

TOutputCheck OutputCheckFor(const TCorruptOptions& Options)
{
  return TOutputCheck(ProtectedFilesOf(Options.ROM), {Options.Force, Options.Destination.MakeFolders});
}

// Writes the recipe of Step on the ROM of identity ROM, then the changed ROM by WriteImage;
// when that fails, a recipe file this made is removed again.
void WriteResult(const TResultFiles& Files, const TROMIdentity& ROM, const TCorruptionStep& Step,
                 const std::function<void()>& WriteImage)
{
  TNewFiles Made;
  if (Files.Recipe) {
    Made.Writing(*Files.Recipe);
    WriteRecipeFile(*Files.Recipe, TRecipe{ROM, {{Step, WrittenStepLine(0)}}});
  }
  WriteImage();
  Made.Keep();
}

void WriteOne(const TCorruptOptions& Options, const TROMImage& Image, const TCorruptionStep& Step)
{
  const TResultFiles Files = ResultFiles(Options, 1);
  TOutputCheck Outputs = OutputCheckFor(Options);
  CheckResultFiles(Files, Outputs);
  Outputs.MakeFolders();
  WriteResult(Files, IdentityOf(Image), Step, [&] {
    if (!Files.Image) {
      ChangeInPlace(Options.ROM, {&Step, 1}, !Options.Destination.NoBackup);
      return;
    }
    TROMImage Changed = Image;
    ApplyStep(Step, Changed);
    WriteWholeFile(*Files.Image, Changed);
  });
}

// Variant n (from 1) of Step: a random one gets the seed n - 1 after Step's.
TCorruptionStep VariantStep(TCorruptionStep Step, int Number)
{
  if (Step.Mode == TCorruptionMode::Random)
    Step.Seed += static_cast<std::uint64_t>(Number - 1);
  return Step;
}

// One file per variant, each told on a line of its own with its seed as it is written, so that
// a batch that stops part-way has said which files it wrote. A stop signal ends the batch
// between two variants. Each variant is whole on disk before it is told; the folders' new
// names are made durable once, when the batch ends, stops or fails, instead of once a file.
void WriteVariants(const TCorruptOptions& Options, const TROMImage& Image, const TCorruptionStep& Step)
{
  TOutputCheck Outputs = OutputCheckFor(Options);
  std::vector<TResultFiles> Variants;
  for (int Number = 1; Number <= Options.Count; ++Number) {
    Variants.push_back(ResultFiles(Options, Number));
    CheckResultFiles(Variants.back(), Outputs);
  }
  Outputs.MakeFolders();
  const TROMIdentity ROM = IdentityOf(Image);
  TROMImage Variant = Image;
  const auto RangeBegin = Image.begin() + Step.First;
  const auto RangeEnd = Image.begin() + Step.Last + 1;
  TFolderSyncs NewNames;
  TBatchProgress Progress(Options.Count);
  for (int Number = 1; Number <= Options.Count && !StopAsked(); ++Number) {
    const TResultFiles& Files = Variants[static_cast<std::size_t>(Number - 1)];
    const TCorruptionStep Made = VariantStep(Step, Number);
    WriteResult(Files, ROM, Made, [&] {
      // Only the range differs from the ROM: it is all that needs to be made again.
      std::copy(RangeBegin, RangeEnd, Variant.begin() + Step.First);
      ApplyStep(Made, Variant);
      WriteWholeFile(*Files.Image, Variant, TReplacedFile::Document, &NewNames);
    });
    TellProgress(Made.Mode == TCorruptionMode::Random ? ShownText(*Files.Image) + " " + SeedText(Made.Seed)
                                                      : ShownText(*Files.Image));
    Progress.Done(Number);
  }
}

void Corrupt(TCorruptOptions& Options)
{
  if (Options.CountOption->count() > 0)
    Options.Count = ReadCount(Options.CountText);
  const TStepArguments Arguments = ReadArguments(Options);
  RequireOneDestination("corrupt", Options.Destination.OutputOption->count() > 0, Options.Destination.InPlace);
  const bool Batch = Options.CountOption->count() > 0;
  if (Batch) {
    RequireVariantMark(Options.Destination.Output, "-o");
    if (Options.RecipeOption->count() > 0)
      RequireVariantMark(Options.Recipe, "--recipe");
  }

  const TROMImage Image = LoadROMImage(Options.ROM);
  const TCorruptionStep Step = StepFor(Arguments, Image.size(), Arguments.Seed.value_or(ClockSeed()));
  if (Batch) {
    WriteVariants(Options, Image, Step);
    return;
  }
  WriteOne(Options, Image, Step);
  if (Step.Mode == TCorruptionMode::Random && !Arguments.Seed)
    PrintLine("seed " + SeedText(Step.Seed));
}

} // namespace

void AddCorruptCommand(CLI::App& Tool)
{
  auto Options = std::make_shared<TCorruptOptions>();
  CLI::App* const Command = Tool.add_subcommand(
      "corrupt", "Change a range of the ROM's bytes in one step, as the window's Corrupt does, and write the result to "
                 "a new file (-o) or over the ROM (--in-place).");
  Command->add_option("ROM", Options->ROM, "The ROM (.nes) to corrupt.")->required();
  Command->add_option("--range", Options->Range,
                      "The offsets of the first and the last byte to change, in hexadecimal, as in the window "
                      "(the 16-byte iNES header included).")
      ->type_name("START-END")
      ->required();
  Command->add_option("--mode", Options->Mode, "What becomes of each byte.")
      ->type_name("MODE")
      ->required()
      ->check(CLI::IsMember(std::vector<std::string>(ModeWords.begin(), ModeWords.end())));
  Options->ValueOption = Command->add_option(
      "--value", Options->Value, "The byte that replace writes, increase adds and decrease takes away, in "
                                 "hexadecimal. Not taken by random.")
      ->type_name("XX");
  Command->add_option("--every", Options->Every,
                      "Change only every Nth byte of the range, from its first; 1 to 65535, by default 1.")
      ->type_name("N");
  Options->SeedOption = Command->add_option(
      "--seed", Options->Seed,
      "The seed of the random bytes, 1 to 16 hexadecimal digits; the same seed gives the same bytes. Without it "
      "the seed is drawn from the clock and printed.")
      ->type_name("S");
  AddDestinationOptions(*Command, Options->Destination);
  Options->CountOption =
      Command
          ->add_option("--count", Options->CountText,
                       "Write K variants (1 to 100000), each with its own seed (the first one's, plus 1 for each "
                       "next); OUT must contain {n}, which becomes the variant's number, and so must the recipe's "
                       "FILE. Prints each file and its seed.")
          ->type_name("K")
          ->needs(Options->Destination.OutputOption);
  Options->RecipeOption =
      Command
          ->add_option("--recipe", Options->Recipe,
                       "Also write the step as a recipe to this file, for apply and the window's Apply Recipe.")
          ->type_name("FILE");
  Command->add_flag("--force", Options->Force, "Replace the output and recipe files if they exist.");
  Command->callback([Options] { Corrupt(*Options); });
}
