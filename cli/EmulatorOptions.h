#pragma once

#include "InputScript.h"
#include "Recipe.h"
#include "RunJob.h"
#include "Runner.h"

#include <optional>
#include <string>

namespace CLI {
class App;
class Option;
}

// The options every command that runs the emulator takes: how many frames, which buttons,
// which core.
struct TEmulatorOptions {
  std::int32_t Frames = 600;
  std::string Press{DefaultInputScript};
  std::string Core;
  CLI::Option* CoreOption = nullptr;
};

// Adds --frames, --press and --core to Command; FramesHelp tells what --frames means there.
void AddEmulatorOptions(CLI::App& Command, TEmulatorOptions& Options, const std::string& FramesHelp);

// The script --press gives; a malformed one raises TUsageError with the place of the mistake.
TInputScript ReadPressOption(const std::string& Text);

// How to run the core the options name, with the worker beside this program. A missing core
// raises TError with the message that tells how to install one.
TRunnerSettings RunnerSettingsFor(const TEmulatorOptions& Options);

// Where runs start: from the scene file at ScenePath (empty: power-on), checked to be one of
// the ROM of identity ROM taken with Runner's core; Advice follows a refusal of another ROM.
TRunStart StartFrom(const std::string& ScenePath, const TROMIdentity& ROM, const std::string& Advice, TRunner& Runner);

// Raises TError unless the run went to its end: the core refused, crashed on or hung on the
// ROM at Path.
void RequireCompleted(const TRunResult& Result, const std::string& Path);
