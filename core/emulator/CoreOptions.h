#pragma once

#include <string_view>

// The core options Tavrox sets itself; every other option keeps the default the core declares.
// A run must give the same frames on every machine and in every run, and show the whole
// picture, so these do not follow what a player may have set for RetroArch.
struct TCoreOption {
  std::string_view Key;
  std::string_view Value;
};

inline constexpr TCoreOption FixedCoreOptions[] = {
    // The console's RAM at power-on. Nestopia 1.52 declares 0x00 its default; set here so that
    // another version's default, or a player's "random", can never make two runs differ.
    {"nestopia_ram_power_state", "0x00"},
    // Nestopia masks the top and bottom 8 rows by default; Tavrox shows the whole 256x240
    // picture, where a corruption may show too.
    {"nestopia_overscan_v", "disabled"},
    // The left and right 8 columns, shown by Nestopia's default already: set so that frames
    // are 256 pixels wide whatever the default.
    {"nestopia_overscan_h", "disabled"},
};
