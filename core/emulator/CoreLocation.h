#pragma once

#include <optional>
#include <string>

// The message for a machine without an emulator core, and no core named.
inline constexpr const char* MissingCoreMessage =
    "No NES emulator core was found. Install the package libretro-nestopia, or name a core with --core.";

// The core to run: the one at Given when a path is given (TError when it is not a readable
// regular file), else the NES core the system's libretro folders hold (TError with
// MissingCoreMessage when there is none).
std::string ChooseCore(const std::optional<std::string>& Given);

// tavrox-runner beside the running program, as it is built and installed: the window, the
// command line and the tests all find it there.
std::string DefaultRunnerPath();
