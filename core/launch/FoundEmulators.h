#pragma once

#include "CoreLocation.h"

#include <array>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// An emulator found installed, and the command that starts it with a ROM (see
// EmulatorCommand.h).
struct TFoundEmulator {
  std::string Name;
  std::string Command;

  friend bool operator==(const TFoundEmulator&, const TFoundEmulator&) = default;
};

// Where Debian and others install games, often not on the search path of a program started
// from a menu or by root.
inline constexpr std::array<std::string_view, 2> GameFolders = {"/usr/games", "/usr/local/games"};

// The NES emulators Tavrox knows, in the order they are offered, as far as they are installed:
// FCEUX, Nestopia and Mednafen found in a folder of SearchPath (folders separated by ":", as
// in the PATH variable) or of ExtraFolders, and RetroArch with the Nestopia core, when the core
// is in one of LibretroFolders. Each command names the program by its full path.
std::vector<TFoundEmulator> FindEmulators(std::string_view SearchPath,
                                          std::span<const std::string_view> ExtraFolders = GameFolders,
                                          std::span<const std::string_view> LibretroFolders = SystemLibretroFolders);
