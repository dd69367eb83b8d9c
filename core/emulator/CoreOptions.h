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
    // Nestopia fills the console's RAM with 0xFF at power-on by default, or with random bytes
    // when set so; all zeros is what most other emulators give, and never random.
    {"nestopia_ram_power_state", "0x00"},
    // Nestopia masks the top and bottom 8 rows and the left and right 8 columns by default;
    // Tavrox shows the whole 256x240 picture, where a corruption may show too.
    {"nestopia_overscan_v", "disabled"},
    {"nestopia_overscan_h", "disabled"},
};
