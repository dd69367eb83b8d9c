/*
 * Keeps the emulator settings in QSettings under two keys of the Emulator group; missing keys read
 * back as an empty command and false.
 */
#include "EmulatorSettings.h"

#include <QSettings>

namespace {

const QString CommandKey = QStringLiteral("Emulator/Command");
const QString RunAfterKey = QStringLiteral("Emulator/RunAfterEveryCorruption");

} // namespace

TEmulatorSettings ReadEmulatorSettings()
{
  const QSettings Settings;
  return {Settings.value(CommandKey).toString(), Settings.value(RunAfterKey, false).toBool()};
}

void WriteEmulatorSettings(const TEmulatorSettings& Emulator)
{
  QSettings Settings;
  Settings.setValue(CommandKey, Emulator.Command);
  Settings.setValue(RunAfterKey, Emulator.RunAfterEveryCorruption);
}
