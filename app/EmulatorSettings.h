#pragma once

#include <QString>

// How Tools > Run in Emulator runs the player's own emulator, kept between runs.
struct TEmulatorSettings {
  QString Command; // see EmulatorCommand.h; empty until one is chosen
  bool RunAfterEveryCorruption = false;

  friend bool operator==(const TEmulatorSettings&, const TEmulatorSettings&) = default;
};

TEmulatorSettings ReadEmulatorSettings();
void WriteEmulatorSettings(const TEmulatorSettings& Settings);
