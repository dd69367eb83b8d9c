/*
 * Keeps the Play window's button-to-key bindings. One table gives each button's name, caption and
 * default key. Reading starts from those defaults and replaces each key found in QSettings under a
 * name built from the button, and writing stores every key under that same name.
 */
#include "PlayKeys.h"

#include "KeyCaptureButton.h"

#include <QSettings>

namespace {

// One joypad button with its caption and the key it has before any key is chosen.
struct TDefaultKey {
  const char* Button; // its name in input scripts, and in the settings
  const char* Caption;
  const char* Key;
};

// This order is the order of the TPlayKeys lists built here, and so of the dialog's rows.
constexpr TDefaultKey DefaultKeys[] = {
    {"up", "Up", "Up"},         {"down", "Down", "Down"},         {"left", "Left", "Left"},
    {"right", "Right", "Right"}, {"a", "A", "X"},                  {"b", "B", "Z"},
    {"start", "Start", "Return"}, {"select", "Select", "Right Shift"},
};

// Finds the button's entry in the table, so the setting for the A button is "Play/Keys/a".
QString SettingOf(TButtons Button)
{
  for (const TDefaultKey& Default : DefaultKeys)
    if (ButtonNamed(Default.Button) == Button)
      return QStringLiteral("Play/Keys/") + QLatin1String(Default.Button);
  return {};
}

} // namespace

TPlayKeys DefaultPlayKeys()
{
  TPlayKeys Keys;
  for (const TDefaultKey& Default : DefaultKeys)
    Keys.append({ButtonNamed(Default.Button), QString::fromLatin1(Default.Caption), QString::fromLatin1(Default.Key)});
  return Keys;
}

TPlayKeys ReadPlayKeys()
{
  const QSettings Settings;
  TPlayKeys Keys = DefaultPlayKeys();
  for (TPlayKey& Key : Keys)
    Key.Key = Settings.value(SettingOf(Key.Button), Key.Key).toString();
  return Keys;
}

void WritePlayKeys(const TPlayKeys& Keys)
{
  QSettings Settings;
  for (const TPlayKey& Key : Keys)
    Settings.setValue(SettingOf(Key.Button), Key.Key);
}

// Every binding whose key matches Pressed adds its button, so one key bound to two buttons presses
// both; an empty key name presses none.
TButtons ButtonsOfKey(const TPlayKeys& Keys, const QString& Pressed)
{
  TButtons Buttons = 0;
  for (const TPlayKey& Key : Keys)
    if (!Pressed.isEmpty() && IsKey(Key.Key, Pressed))
      Buttons |= Key.Button;
  return Buttons;
}
