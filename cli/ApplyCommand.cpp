// tavrox-cli apply RECIPE ROM (-o OUT | --in-place): replays a recipe, as the window's Apply
// Recipe does, and writes the result to a new file or over the ROM.

#include "Commands.h"
#include "Console.h"
#include "Errors.h"
#include "InPlaceChange.h"
#include "OutputFiles.h"
#include "ROMFile.h"
#include "Recipe.h"
#include "RecipeMessages.h"
#include "WholeFile.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace {

// Filled in by CLI11 as the command line is read; AddApplyCommand keeps it in a shared_ptr that
// the callback captures, so the fields outlive the setup.
struct TApplyOptions {
  std::string Recipe;
  std::string ROM;
  TDestination Destination;
  bool Force = false;
};

// Why the recipe is refused, in the window's words.
std::string OtherROMRefusal(const TROMIdentity& RecipeROM, const TROMIdentity& ROM)
{
  return OtherROMText(RecipeROM, ROM, "the ROM") + " Use --force to apply it anyway";
}

// Image arrives as a copy, so the recipe changes it without touching the caller's. The ROM's
// protected files and the recipe itself may not be written over, and folders are made only after
// the output has passed the check.
void WriteCopy(const TApplyOptions& Options, const TRecipe& Recipe, TROMImage Image)
{
  TProtectedFiles Protected = ProtectedFilesOf(Options.ROM);
  Protected.Add(Options.Recipe, "the recipe itself");
  TOutputCheck Outputs(std::move(Protected), {Options.Force, Options.Destination.MakeFolders});
  Outputs.Check({Options.Destination.Output, "output file"}, "choose another file with -o");
  Outputs.MakeFolders();
  ApplyRecipe(Recipe, Image);
  WriteWholeFile(Options.Destination.Output, Image);
}

void Apply(const TApplyOptions& Options)
{
  // Checked before any file is read, so a wrong choice between -o and --in-place is reported
  // before anything is loaded.
  RequireOneDestination("apply", Options.Destination.OutputOption->count() > 0, Options.Destination.InPlace);
  const TRecipe Recipe = ReadRecipeFile(Options.Recipe);
  const TROMImage Image = LoadROMImage(Options.ROM);
  // --force skips only this identity check: the fit check below still runs, so steps that do not
  // fit the ROM's size are refused either way.
  if (!Options.Force && !IsMadeFor(Recipe, Image))
    throw TError(OtherROMRefusal(Recipe.ROM, IdentityOf(Image)));
  CheckRecipeFits(Recipe, static_cast<std::int64_t>(Image.size()));
  // In place, the recipe's steps go to ChangeInPlace, which is asked for a backup unless the
  // destination's NoBackup is set.
  if (Options.Destination.InPlace)
    ChangeInPlace(Options.ROM, StepsOf(Recipe), !Options.Destination.NoBackup);
  else
    WriteCopy(Options, Recipe, Image);
  // What was written, as corrupt tells its files.
  PrintLine(ShownText(Options.Destination.InPlace ? Options.ROM : Options.Destination.Output));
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
                    "Apply the recipe even to a ROM whose size or CRC-32 differs from the one it was made for, and "
                    "replace the output file if it exists.");
  Command->callback([Options] { Apply(*Options); });
}
