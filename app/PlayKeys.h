#pragma once

#include "InputScript.h"

#include <QList>
#include <QString>

// The keys that press the joypad's buttons in the Play window, one key a button, kept between
// runs in the settings.
struct TPlayKey {
  TButtons Button;
  QString Caption; // the button as a player knows it: "A", "Select", "Up"
  QString Key;     // see KeyNameOf

  friend bool operator==(const TPlayKey&, const TPlayKey&) = default;
};
using TPlayKeys = QList<TPlayKey>;

// Arrows, X for A, Z for B, Return for Start, Right Shift for Select.
TPlayKeys DefaultPlayKeys();
// The keys kept in the settings; a button without one keeps its default key.
TPlayKeys ReadPlayKeys();
void WritePlayKeys(const TPlayKeys& Keys);

// The buttons the key named Pressed presses (none, when it is no button's).
TButtons ButtonsOfKey(const TPlayKeys& Keys, const QString& Pressed);
