#pragma once

#include "Runner.h"

#include <QString>

// What the Preview, and the searches it starts, run the emulator with; kept between runs with
// QSettings (the main window keeps no settings).
struct TPreviewSettings {
  QString CorePath; // empty: Nestopia, from the system's libretro folder
  int Seconds = 10; // of play: 60 frames each
  QString Script;   // the input script, a good one
  bool FromScene = false;
  int Tries = 20; // of a re-roll
};

TPreviewSettings LoadPreviewSettings();
void SavePreviewSettings(const TPreviewSettings& Settings);

// How to run the core the settings name, with the worker beside this program. Without a core,
// raises TError with the install hint worded for the window.
TRunnerSettings RunnerSettingsOf(const TPreviewSettings& Settings);
