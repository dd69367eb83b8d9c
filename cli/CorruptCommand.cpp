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

// An option that takes a text, and whether it was given.
struct TTextOption {
  std::string Text;
  CLI::Option* Option = nullptr;

  std::optional<std::string> Given() const { return Option->count() > 0 ? std::optional(Text) : std::nullopt; }
};

struct TCorruptOptions {
  std::string ROM;
  std::string Range;
  std::string Mode;
  TByParameter<TTextOption> Parameters;
  TTextOption Every, Bytes, Seed;
  std::string Recipe;
  TDestination Destination;
  bool Force = false;
  std::string CountText;
  int Count = 1;
  CLI::Option* CountOption = nullptr;
  CLI::Option* RecipeOption = nullptr;
};

// Where one result goes: the changed ROM (none: over the ROM itself) and its recipe, if asked.
struct TResultFiles {
  std::optional<std::string> Image;
  std::optional<std::string> Recipe;
};

TStepArguments ReadArguments(const TCorruptOptions& Options)
{
  TByParameter<std::optional<std::string>> Parameters;
  for (const TParameter Parameter : EveryParameter)
    Parameters[Parameter] = Options.Parameters[Parameter].Given();
  return ReadStepArguments({.Range = Options.Range,
                            .Mode = *ModeOfWord(Options.Mode),
                            .Parameters = Parameters,
                            .Every = Options.Every.Given(),
                            .Bytes = Options.Bytes.Given(),
                            .Seed = Options.Seed.Given()});
}

// Variants differ by their seeds alone: a step that draws nothing would make the same file
// each time.
void RequireVariantsThatDiffer(const TCorruptionStep& Step)
{
  if (!TakesSeed(Step))
    throw TUsageError("--count makes variants that differ by their seeds, but --mode " +
                      std::string(ModeWord(Step.Mode)) +
                      " draws nothing from a seed, so every file would be the same: give --bytes C to have the "
                      "seed choose which bytes change, or leave out --count");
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

// Variant n (from 1) of Step: it gets the seed n - 1 after Step's.
TCorruptionStep VariantStep(TCorruptionStep Step, int Number)
{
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
    TellProgress(ShownText(*Files.Image) + " " + SeedText(Made.Seed));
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
    RequireVariantsThatDiffer(Arguments.Step);
    RequireVariantMark(Options.Destination.Output, "-o");
    if (Options.RecipeOption->count() > 0)
      RequireVariantMark(Options.Recipe, "--recipe");
  }

  const TROMImage Image = LoadROMImage(Options.ROM);
  const TCorruptionStep Step = StepFor(Arguments, Image, Arguments.Seed.value_or(ClockSeed()));
  if (Batch) {
    WriteVariants(Options, Image, Step);
    return;
  }
  WriteOne(Options, Image, Step);
  if (TakesSeed(Step) && !Arguments.Seed)
    PrintLine("seed " + SeedText(Step.Seed));
}

// "a, b and c".
std::string ListOf(const std::vector<std::string_view>& Words)
{
  std::string List;
  for (std::size_t Index = 0; Index < Words.size(); ++Index)
    List.append(Index == 0 ? "" : Index + 1 == Words.size() ? " and " : ", ").append(Words[Index]);
  return List;
}

// The modes that take Parameter; for TParameter::None, those that change their whole range.
std::string ModesTaking(TParameter Parameter)
{
  std::vector<std::string_view> Words;
  for (const TModeFacts& Facts : CorruptionModes)
    if (Parameter == TParameter::None ? Facts.ReadsOtherOffsets : RuleOf(Facts.Mode, Parameter).has_value())
      Words.push_back(Facts.Word);
  return ListOf(Words);
}

std::string SeededModes()
{
  std::vector<std::string_view> Words;
  for (const TModeFacts& Facts : CorruptionModes)
    if (Facts.Seeded)
      Words.push_back(Facts.Word);
  return ListOf(Words);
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
                      "(the 16-byte iNES header included); or prg, chr or rom: the PRG ROM, the CHR ROM or "
                      "everything after the header and trainer, as the ROM's header gives them.")
      ->type_name("START-END")
      ->required();
  std::vector<std::string> Words;
  for (const TModeFacts& Facts : CorruptionModes)
    Words.emplace_back(Facts.Word);
  Command->add_option("--mode", Options->Mode, "What becomes of the bytes (the manual page tells each mode).")
      ->type_name("MODE")
      ->required()
      ->check(CLI::IsMember(Words));
  const auto AddText = [Command](TTextOption& Option, const std::string& Name, const std::string& Help,
                                 const char* Type) {
    Option.Option = Command->add_option(Name, Option.Text, Help)->type_name(Type);
  };
  const auto AddParameter = [&](TParameter Parameter, const std::string& What, const char* Type) {
    AddText(Options->Parameters[Parameter], "--" + std::string(ParameterWord(Parameter)),
            What + " Taken by " + ModesTaking(Parameter) + ".", Type);
  };
  AddParameter(TParameter::Value, "A byte, in hexadecimal (01 to 7F for nudge).", "XX");
  AddParameter(TParameter::Match, "The byte to replace, in hexadecimal.", "XX");
  AddParameter(TParameter::By,
               "How many bits to rotate by (1 to 7), or how many bytes to shift by (towards lower offsets when "
               "negative).",
               "N");
  AddParameter(TParameter::From, "The offset of the bytes to copy, in hexadecimal.", "OFFSET");
  AddParameter(TParameter::Block, "The size of the blocks to shuffle, 1 to 65535 bytes.", "K");
  AddText(Options->Every, "--every",
          "Change only every Nth byte of the range, from its first; 1 to 65535, by default 1. Not taken by " +
              ModesTaking(TParameter::None) + ", which change their whole range.",
          "N");
  AddText(Options->Bytes, "--bytes", "Change exactly C bytes of the range, chosen by the seed, instead.", "C");
  AddText(Options->Seed, "--seed",
          "The seed, 1 to 16 hexadecimal digits, of " + SeededModes() +
              " and of --bytes; the same seed gives the same bytes. Without it the seed is drawn from the clock and "
              "printed.",
          "S");
  AddDestinationOptions(*Command, Options->Destination);
  Options->CountOption =
      Command
          ->add_option("--count", Options->CountText,
                       "Write K variants (1 to 100000) of a step that draws from a seed, each with its own seed (the "
                       "first one's, plus 1 for each next); OUT must contain {n}, which becomes the variant's number, "
                       "and so must the recipe's FILE. Prints each file and its seed.")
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
