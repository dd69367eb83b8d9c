// The main window's Tools that play the game: the Play window, and the player's own emulator.

#include "TavroxMain.h"

#include "EmulatorLauncher.h"
#include "FoundEmulators.h"
#include "PlayWindow.h"

#include <cstdlib>

void TfrmTavroxMain::actPlayExecute()
{
  Play->ShowBesideMainWindow();
}

void TfrmTavroxMain::actRunInEmulatorExecute()
{
  if (!RequireROMImage())
    return;
  // With no emulator command set yet, the settings dialog comes first; Cancel there runs nothing.
  if (Launcher->Settings().Command.isEmpty() && !EditEmulatorSettings())
    return;
  Launcher->Run();
}

void TfrmTavroxMain::actEmulatorSettingsExecute()
{
  EditEmulatorSettings();
}

bool TfrmTavroxMain::EditEmulatorSettings()
{
  // getenv returns null when PATH is unset; the search then gets an empty string.
  const char* const SearchPath = std::getenv("PATH");
  const std::optional<TEmulatorSettings> Chosen =
      Dialogs->EditEmulatorSettings(Launcher->Settings(), FindEmulators(SearchPath ? SearchPath : ""));
  // Cancel keeps the launcher's settings as they were.
  if (!Chosen)
    return false;
  Launcher->ChangeSettings(*Chosen);
  return true;
}
