// tavrox-cli shot ROM [-o OUT.png] ...: the picture the ROM shows after a number of frames.

#include "Commands.h"
#include "Console.h"
#include "EmulatorOptions.h"
#include "Errors.h"
#include "FileNames.h"
#include "OutputFiles.h"
#include "PictureFiles.h"
#include "ROMFile.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace {

// Scene and Clean stay empty when their options are not given; Scale is held to 1..8 by the
// --scale check.
struct TShotOptions {
  std::string ROM;
  std::string Output;
  int Scale = 1;
  std::string Scene;
  std::string Clean;
  TEmulatorOptions Emulator;
  TOutputRules Rules;
};

// A variant of the clean ROM a scene was taken from cannot vouch for the scene itself: its
// CRC-32 is another. So the scene must be of ROM itself, or of the clean ROM named by --clean,
// of ROM's size, whose bytes are then read to check it.
TROMIdentity SceneROM(const TShotOptions& Options, const TROMImage& Image)
{
  // Without --clean, the scene must have been taken from ROM itself, so ROM's own identity is what
  // StartFrom checks the scene against.
  if (Options.Clean.empty())
    return IdentityOf(Image);
  const TROMImage Clean = LoadROMImage(Options.Clean);
  // The sizes are compared before the clean ROM's identity is used: a 40976-byte clean ROM named
  // for a 40960-byte ROM is refused here, before any run.
  if (Clean.size() != Image.size())
    throw TError("The clean ROM \"" + Options.Clean + "\" has " + std::to_string(Clean.size()) + " bytes and \"" +
                 Options.ROM + "\" " + std::to_string(Image.size()) + ": a variant keeps its clean ROM's size");
  return IdentityOf(Clean);
}

void Shoot(const TShotOptions& Options)
{
  // The press script is read first, so a malformed --press is refused before files are checked or
  // the ROM is loaded.
  const TInputScript Script = ReadPressOption(Options.Emulator.Press);
  // The default picture path is ROM's path with its extension changed, so "game.nes" gives
  // "game.png".
  const std::string Output = Options.Output.empty() ? ChangeFileExt(Options.ROM, ".png") : Options.Output;
  std::vector<TNamedFile> Inputs;
  // The scene and clean files, when given, go to CheckOutput as inputs, so the picture path cannot
  // name either of them.
  for (const std::string& Input : {Options.Scene, Options.Clean})
    if (!Input.empty())
      Inputs.push_back({Input, "an input of the command"});
  CheckOutput({Output, "picture file"}, Options.ROM, Inputs, Options.Rules, "choose another file with -o");
  const TROMImage Image = LoadROMImage(Options.ROM);
  TRunner Runner(RunnerSettingsFor(Options.Emulator));
  // The hint is handed to StartFrom only when --clean was not given; with --clean it would tell
  // the user what they already did.
  const std::string Advice = Options.Clean.empty() ? "for a variant of the ROM the scene was taken from, name that "
                                                     "clean ROM with --clean"
                                                   : "";
  TRunStart Start = StartFrom(Options.Scene, SceneROM(Options, Image), Advice, Runner);
  // ROM, which may be a variant, runs on from the start chosen above with the script; only the
  // last picture is asked for.
  const TRunResult Result = Runner.Run({Image, Options.Emulator.Frames, Script, std::move(Start), ReplyLastPicture});
  RequireCompleted(Result, Options.ROM);
  WritePicturePNG(Output, Result.Last, Options.Scale);
  PrintLine(Output);
}

} // namespace

void AddShotCommand(CLI::App& Tool)
{
  auto Options = std::make_shared<TShotOptions>();
  CLI::App* const Command = Tool.add_subcommand(
      "shot", "Run the ROM in the NES emulator core and write the picture of its last frame as a PNG file.");
  Command->add_option("ROM", Options->ROM, "The ROM (.nes).")->required();
  Command->add_option("-o,--output", Options->Output, "The PNG file to write (default: the ROM's name with .png).")
      ->type_name("OUT.png");
  AddEmulatorOptions(*Command, Options->Emulator,
                     "The frames to run, from power-on or from the scene; the picture is the last one's.");
  Command->add_option("--scale", Options->Scale, "Draw each pixel as a KxK square.")
      ->check(CLI::Range(1, 8))
      ->default_val(1)
      ->type_name("K");
  CLI::Option* const Scene =
      Command->add_option("--scene", Options->Scene, "Start from this scene (see scene) instead of power-on.")
          ->type_name("STATE");
  Command
      ->add_option("--clean", Options->Clean,
                   "With --scene and a variant ROM: the clean ROM the scene was taken from, of the variant's size.")
      ->type_name("CLEAN")
      ->needs(Scene);
  AddOutputRuleFlags(*Command, Options->Rules, "the PNG file");
  Command->callback([Options] { Shoot(*Options); });
}
