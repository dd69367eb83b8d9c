// tavrox-cli apply RECIPE ROM (-o OUT | --in-place): replays a recipe, as the window's Apply
// Recipe does, and writes the result to a new file or over the ROM.

#include "CRC32.h"
#include "Commands.h"
#include "Errors.h"
#include "InPlaceChange.h"
#include "OutputFiles.h"
#include "ProgramBackup.h"
#include "ROMFile.h"
#include "Recipe.h"
#include "WholeFile.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace {

struct TApplyOptions {
  std::string Recipe;
  std::string ROM;
  TDestination Destination;
  bool Force = false;
};

// The window's question (OtherROMQuestion), told as the reason for refusing.
std::string OtherROMRefusal(const TROMIdentity& RecipeROM, const TROMIdentity& ROM)
{
  return "This recipe was made for another ROM (size " + std::to_string(RecipeROM.Size) + ", CRC-32 " +
         CRC32Text(RecipeROM.CRC) + "); the ROM has size " + std::to_string(ROM.Size) + ", CRC-32 " +
         CRC32Text(ROM.CRC) + ". Use --force to apply it anyway";
}

std::vector<TCorruptionStep> StepsOf(const TRecipe& Recipe)
{
  std::vector<TCorruptionStep> Steps;
  for (const TRecipeStep& Step : Recipe.Steps)
    Steps.push_back(Step.Step);
  return Steps;
}

void WriteCopy(const TApplyOptions& Options, const TRecipe& Recipe, TROMImage Image)
{
  RefuseOutputOverROM(Options.Destination.Output, {Options.ROM, "the ROM itself"},
                      {WindowBackupPath(Options.ROM), "the backup of the ROM"});
  RefuseWritingOver({Options.Destination.Output, "output file"}, {Options.Recipe, "the recipe itself"},
                    "choose another file with -o");
  ApplyRecipe(Recipe, Image);
  WriteWholeFile(Options.Destination.Output, Image);
}

void Apply(const TApplyOptions& Options)
{
  RequireOneDestination("apply", Options.Destination.OutputOption->count() > 0, Options.Destination.InPlace);
  const TRecipe Recipe = ReadRecipeFile(Options.Recipe);
  const TROMImage Image = LoadROMImage(Options.ROM);
  if (!Options.Force && !IsMadeFor(Recipe, Image))
    throw TError(OtherROMRefusal(Recipe.ROM, IdentityOf(Image)));
  CheckRecipeFits(Recipe, static_cast<std::int64_t>(Image.size()));
  if (Options.Destination.InPlace)
    ChangeInPlace(Options.ROM, Image, StepsOf(Recipe), !Options.Destination.NoBackup);
  else
    WriteCopy(Options, Recipe, Image);
}

} // namespace

void AddApplyCommand(CLI::App& Tool)
{
  auto Options = std::make_shared<TApplyOptions>();
  CLI::App* const Command = Tool.add_subcommand(
      "apply", "Replay the steps of a recipe on the ROM, as the window's Apply Recipe does, and write the result to a "
               "new file (-o) or over the ROM (--in-place).");
  Command->add_option("RECIPE", Options->Recipe, "The recipe (.tavrox).")->required();
  Command->add_option("ROM", Options->ROM, "The ROM (.nes) to apply it to.")->required();
  AddDestinationOptions(*Command, Options->Destination);
  Command->add_flag("--force", Options->Force,
                    "Apply the recipe even to a ROM whose size or CRC-32 differs from the one it was made for.");
  Command->callback([Options] { Apply(*Options); });
}
