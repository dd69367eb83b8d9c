#pragma once

#include "EmulatorSettings.h"
#include "FoundEmulators.h"

#include <QDialog>

#include <vector>

class QCheckBox;
class QComboBox;
class QDialogButtonBox;
class QLabel;
class QLineEdit;

// Emulator Settings: the command line that runs the player's own emulator, with %f for the
// ROM's path, written by hand, chosen among the emulators found installed, or made from a
// program picked with Browse; and whether it runs after every corruption. A command that
// cannot run is refused as it is typed: the reason shows under it and OK waits for a good one.
class TEmulatorSettingsDialog : public QDialog {
  Q_OBJECT

public:
  TEmulatorSettingsDialog(QWidget* Owner, const TEmulatorSettings& Settings, const std::vector<TFoundEmulator>& Installed);

  TEmulatorSettings Settings() const;

  QLineEdit& CommandField() const { return *Command; }
  QLabel& Refusal() const { return *Reason; }
  QPushButton& OKButton() const;

private:
  void CheckCommand();
  void Browse();

  std::vector<TFoundEmulator> Emulators;
  QComboBox* Choice;
  QLineEdit* Command;
  QLabel* Reason;
  QCheckBox* RunAfter;
  QDialogButtonBox* Answers;
};
