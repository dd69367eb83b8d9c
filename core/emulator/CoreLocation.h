#pragma once

#include <array>
#include <optional>
#include <span>
#include <string>
#include <string_view>

// The message for a machine without an emulator core, and no core named.
inline constexpr const char* MissingCoreMessage =
    "No NES emulator core was found. Install the package libretro-nestopia, or name a core with --core.";

// Where systems keep libretro cores: Debian's package libretro-nestopia uses the first.
inline constexpr std::array<std::string_view, 4> SystemLibretroFolders = {
    "/usr/lib/x86_64-linux-gnu/libretro", "/usr/lib/libretro", "/usr/local/lib/libretro", "/usr/lib64/libretro"};

// The core to run: the one at Given when a path is given (TError when it is not a readable
// regular file), else the NES core (Nestopia) the first of Folders that has one holds (TError
// with MissingCoreMessage when none has).
std::string ChooseCore(const std::optional<std::string>& Given,
                       std::span<const std::string_view> Folders = SystemLibretroFolders);

// tavrox-runner beside the running program, as it is built and installed: the window, the
// command line and the tests all find it there.
std::string DefaultRunnerPath();
