#pragma once

#include "EmulatorSettings.h"
#include "FoundEmulators.h"
#include "PlayKeys.h"

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

enum class TConfirmAnswer { Yes, No, Cancel };
enum class TConfirmButtons { YesNo, YesNoCancel };

// Every dialog the main window shows goes through here, so that tests can answer them.
class TDialogs {
public:
  virtual ~TDialogs() = default;

  // The open-file dialog shared by Open ROM and Open CDL: the chosen path, or none when the
  // user cancels. Filters are name filters such as "iNES Image (*.nes)".
  virtual std::optional<QString> OpenFile(const QString& Title, const QStringList& Filters) = 0;
  // The save-file dialog: the chosen path, or none when the user cancels. It offers
  // Suggested, and asks itself before a file is replaced.
  virtual std::optional<QString> SaveFile(const QString& Title, const QStringList& Filters, const QString& Suggested) = 0;
  // A modal message without icon, with one OK button.
  virtual void ShowMessage(const QString& Text) = 0;
  // A modal question captioned "Confirm", with Yes as the default button unless told.
  virtual TConfirmAnswer Confirm(const QString& Question, TConfirmButtons Buttons,
                                 TConfirmAnswer Default = TConfirmAnswer::Yes) = 0;
  // The error display: a modal message with the error icon and one OK button.
  virtual void ShowError(const QString& Message) = 0;
  // A modal list of facts, a name and a value on each line.
  virtual void ShowFacts(const QString& Title, const QList<QPair<QString, QString>>& Facts) = 0;
  // The closing message of the report export: not modal and without an owner, so the
  // window stays usable while it shows.
  virtual void ShowExportDone(const QString& Text) = 0;
  // The Play window's keys for the joypad's buttons: the keys chosen, or none when the user
  // cancels.
  virtual std::optional<TPlayKeys> EditPlayKeys(const TPlayKeys& Current) = 0;
  // Emulator Settings: the command that runs the player's own emulator, offering the emulators
  // Installed, and whether it runs after every corruption; none when the user cancels. The
  // dialog takes no command that cannot run (see SplitEmulatorCommand).
  virtual std::optional<TEmulatorSettings> EditEmulatorSettings(const TEmulatorSettings& Current,
                                                                const std::vector<TFoundEmulator>& Installed) = 0;
};
