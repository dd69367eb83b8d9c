// tavrox-cli corrupt ROM --range START-END --mode MODE ...: one step, as the window's Corrupt
// makes it, written to a new file, to K new files, or over the ROM.

#include "Commands.h"
#include "Console.h"
#include "InPlaceChange.h"
#include "OutputFiles.h"
#include "Progress.h"
#include "ROMFile.h"
#include "RandomStream.h"
#include "StepArguments.h"
#include "StepText.h"
#include "UsageError.h"
#include "WholeFile.h"

#include <CLI/CLI.hpp>

#include <algorithm>
#include <map>
#include <memory>

namespace {

constexpr int MaxVariants = 100'000;

const std::map<std::string, TCorruptionMode> ModesByWord = {{"replace", TCorruptionMode::Replace},
                                                            {"increase", TCorruptionMode::Increase},
                                                            {"decrease", TCorruptionMode::Decrease},
                                                            {"random", TCorruptionMode::Random}};

struct TCorruptOptions {
  std::string ROM;
  std::string Range;
  std::string Mode;
  std::string Value;
  std::string Every = "1";
  std::string Seed;
  std::string Output;
  bool InPlace = false;
  bool NoBackup = false;
  int Count = 1;
  CLI::Option* ValueOption = nullptr;
  CLI::Option* SeedOption = nullptr;
  CLI::Option* OutputOption = nullptr;
  CLI::Option* CountOption = nullptr;
};

std::optional<std::string> IfGiven(const CLI::Option* Option, const std::string& Text)
{
  return Option->count() > 0 ? std::optional(Text) : std::nullopt;
}

TStepArguments ReadArguments(const TCorruptOptions& Options)
{
  return ReadStepArguments({.Range = Options.Range,
                            .Mode = ModesByWord.at(Options.Mode),
                            .ModeWord = Options.Mode,
                            .Value = IfGiven(Options.ValueOption, Options.Value),
                            .Every = Options.Every,
                            .Seed = IfGiven(Options.SeedOption, Options.Seed)});
}

void RefuseWritingOverROM(const std::string& Output, const std::string& ROM)
{
  RefuseWritingOver({Output, "output file"}, {ROM, "the ROM itself"},
                    "-o writes a new file; use --in-place to write over the ROM");
}

void WriteCopy(const TCorruptOptions& Options, const TROMImage& Image, const TCorruptionStep& Step)
{
  RefuseWritingOverROM(Options.Output, Options.ROM);
  TROMImage Changed = Image;
  ApplyStep(Step, Changed);
  WriteWholeFile(Options.Output, Changed);
}

// Variant n (from 1) of Step: a random one gets the seed n - 1 after Step's.
TCorruptionStep VariantStep(TCorruptionStep Step, int Number)
{
  if (Step.Mode == TCorruptionMode::Random)
    Step.Seed += static_cast<std::uint64_t>(Number - 1);
  return Step;
}

// One file per variant, each told on a line of its own with its seed as it is written, so that
// a batch that stops part-way has said which files it wrote.
void WriteVariants(const TCorruptOptions& Options, const TROMImage& Image, const TCorruptionStep& Step)
{
  std::vector<std::string> Paths;
  for (int Number = 1; Number <= Options.Count; ++Number) {
    Paths.push_back(VariantPath(Options.Output, Number));
    RefuseWritingOverROM(Paths.back(), Options.ROM);
  }
  TROMImage Variant = Image;
  const auto RangeBegin = Image.begin() + Step.First;
  const auto RangeEnd = Image.begin() + Step.Last + 1;
  TBatchProgress Progress(Options.Count);
  for (int Number = 1; Number <= Options.Count; ++Number) {
    // Only the range differs from the ROM: it is all that needs to be made again.
    std::copy(RangeBegin, RangeEnd, Variant.begin() + Step.First);
    const TCorruptionStep Made = VariantStep(Step, Number);
    ApplyStep(Made, Variant);
    const std::string& Path = Paths[static_cast<std::size_t>(Number - 1)];
    WriteWholeFile(Path, Variant);
    PrintLine(Made.Mode == TCorruptionMode::Random ? Path + " " + SeedText(Made.Seed) : Path);
    Progress.Done(Number);
  }
}

void Corrupt(const TCorruptOptions& Options)
{
  const TStepArguments Arguments = ReadArguments(Options);
  if (!Options.InPlace && Options.OutputOption->count() == 0)
    throw TUsageError("corrupt writes a new file with -o OUT or the ROM itself with --in-place: give one of them");
  const bool Batch = Options.CountOption->count() > 0;
  if (Batch)
    RequireVariantMark(Options.Output, "-o");

  const TROMImage Image = LoadROMImage(Options.ROM);
  const TCorruptionStep Step = StepFor(Arguments, Image.size(), Arguments.Seed.value_or(ClockSeed()));
  if (Batch) {
    WriteVariants(Options, Image, Step);
    return;
  }
  if (Options.InPlace)
    ChangeInPlace(Options.ROM, Image, {&Step, 1}, !Options.NoBackup);
  else
    WriteCopy(Options, Image, Step);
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
      ->check(CLI::IsMember({"replace", "increase", "decrease", "random"}));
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
  Options->OutputOption =
      Command->add_option("-o,--output", Options->Output, "Write the result to this new file; ROM is not touched.")
          ->type_name("OUT");
  CLI::Option* const InPlace =
      Command->add_flag("--in-place", Options->InPlace,
                        "Write the result over ROM, after making the backup of it that the window makes.");
  InPlace->excludes(Options->OutputOption);
  Command->add_flag("--no-backup", Options->NoBackup, "With --in-place: make no backup.")->needs(InPlace);
  Options->CountOption =
      Command
          ->add_option("--count", Options->Count,
                       "Write K variants, each with its own seed (the first one's, plus 1 for each next); OUT "
                       "must contain {n}, which becomes the variant's number. Prints each file and its seed.")
          ->type_name("K")
          ->check(CLI::Range(1, MaxVariants))
          ->needs(Options->OutputOption);
  Command->callback([Options] { Corrupt(*Options); });
}
