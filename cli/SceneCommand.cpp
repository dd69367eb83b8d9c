// tavrox-cli scene ROM --frames F -o STATE: the clean ROM's state at a frame, for --scene.

#include "Commands.h"
#include "Console.h"
#include "EmulatorOptions.h"
#include "OutputFiles.h"
#include "ROMFile.h"
#include "Scene.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace {

// Rules holds the output flags that AddOutputRuleFlags adds (replace, make folders), which
// CheckOutput applies to the scene file.
struct TSceneOptions {
  std::string ROM;
  std::string Output;
  TEmulatorOptions Emulator;
  TOutputRules Rules;
};

// The press script is read and the output checked before the ROM is loaded, so a malformed --press
// or a scene path CheckOutput refuses ends the command before any frame is run. The run starts
// from power-on (an empty start) and asks only for the state.
void TakeScene(const TSceneOptions& Options)
{
  const TInputScript Script = ReadPressOption(Options.Emulator.Press);
  CheckOutput({Options.Output, "scene file"}, Options.ROM, {}, Options.Rules, "choose another file with -o");
  const TROMImage Image = LoadROMImage(Options.ROM);
  TRunner Runner(RunnerSettingsFor(Options.Emulator));
  TRunResult Result = Runner.Run({Image, Options.Emulator.Frames, Script, {}, ReplyState});
  RequireCompleted(Result, Options.ROM);
  // The state is stored with the image's identity, the frame count and the core's name and
  // version, beside the state itself.
  WriteSceneFile(Options.Output, {IdentityOf(Image), Options.Emulator.Frames, Runner.CoreName(), Runner.CoreVersion(),
                                  std::move(Result.State)});
  PrintLine(Options.Output);
}

} // namespace

void AddSceneCommand(CLI::App& Tool)
{
  auto Options = std::make_shared<TSceneOptions>();
  CLI::App* const Command = Tool.add_subcommand(
      "scene", "Run the clean ROM to a frame and keep the game's state there as a scene, for --scene of shot and "
               "triage: variants of the ROM then run on from that frame.");
  Command->add_option("ROM", Options->ROM, "The clean ROM (.nes).")->required();
  AddEmulatorOptions(*Command, Options->Emulator, "The frame to keep the state after, from power-on.");
  // --frames is made required only here: a scene needs a definite frame to keep.
  Command->get_option("--frames")->required();
  Command->add_option("-o,--output", Options->Output, "The scene file to write.")->required()->type_name("STATE");
  AddOutputRuleFlags(*Command, Options->Rules, "the scene file");
  Command->callback([Options] { TakeScene(*Options); });
}
