/*
 * Sets up the emulator options shared by the commands that run a core, and turns their values into
 * what a run needs: the input script, the runner and core, the state a run starts from, and an
 * error for any run that did not complete.
 */
#include "EmulatorOptions.h"

#include "CoreLocation.h"
#include "Scene.h"
#include "UsageError.h"

#include <CLI/CLI.hpp>

void AddEmulatorOptions(CLI::App& Command, TEmulatorOptions& Options, const std::string& FramesHelp)
{
  // The value already in Options.Frames is shown as the default, and --frames is held to 1 through
  // MaxScriptFrame.
  Command.add_option("--frames", Options.Frames, FramesHelp)
      ->check(CLI::Range(1, MaxScriptFrame))
      ->default_val(Options.Frames);
  Command.add_option("--press", Options.Press,
                     "The buttons pressed, as BUTTON@FRAME[+FRAMES] separated by commas, frames counted from 1 after "
                     "power-on; buttons a b select start up down left right (default " +
                         std::string(DefaultInputScript) + "; \"\" presses nothing).");
  Options.CoreOption = Command.add_option("--core", Options.Core,
                                          "The libretro NES core to run (default: Nestopia, from libretro-nestopia).");
}

TInputScript ReadPressOption(const std::string& Text)
{
  try {
    // A parse error in the script is rethrown as a usage error, with "--press: " put before its
    // message.
    return ParseInputScript(Text);
  } catch (const TError& Error) {
    throw TUsageError(std::string("--press: ") + Error.what());
  }
}

TRunnerSettings RunnerSettingsFor(const TEmulatorOptions& Options)
{
  TRunnerSettings Settings;
  Settings.RunnerPath = DefaultRunnerPath();
  // ChooseCore gets a core only when --core appeared on the command line, so even an empty --core
  // is passed on.
  Settings.CorePath = ChooseCore(Options.CoreOption->count() > 0 ? std::optional(Options.Core) : std::nullopt);
  return Settings;
}

TRunStart StartFrom(const std::string& ScenePath, const TROMIdentity& ROM, const std::string& Advice, TRunner& Runner)
{
  // Without a scene, the run starts from a default TRunStart; a scene must match both the ROM and
  // the runner's core before its state is moved out.
  if (ScenePath.empty())
    return {};
  TScene Scene = ReadSceneFile(ScenePath);
  RequireSceneOf(Scene, ROM, Advice);
  RequireSceneCore(Scene, Runner.CoreName());
  return {std::move(Scene.State), Scene.Frame};
}

void RequireCompleted(const TRunResult& Result, const std::string& Path)
{
  switch (Result.Status) {
  case TRunStatus::Completed:
    return;
  case TRunStatus::Refused:
    throw TErrorWithDetails("The emulator core refused \"" + Path + "\"", Result.Log);
  case TRunStatus::Crashed:
    throw TError("The emulator core crashed on \"" + Path + "\"");
  // Any status other than the three named above is reported as a hang.
  default:
    throw TError("The emulator core made no frame of \"" + Path + "\" in time: it hung");
  }
}
