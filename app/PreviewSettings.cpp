/*
 * Stores the Preview's settings in QSettings under fixed organisation and application names and
 * reads them back. Each setting falls back to a default when it is absent, and the numbers are
 * clamped to their ranges. RunnerSettingsOf pairs the default worker path with either the named
 * core or the core found installed.
 */
#include "PreviewSettings.h"

#include "CoreLocation.h"
#include "Errors.h"
#include "InputScript.h"
#include "QtText.h"

#include <QSettings>

namespace {

// The keys of the five settings, shared by loading and saving.
const QString CoreKey = QStringLiteral("preview/core");
const QString SecondsKey = QStringLiteral("preview/seconds");
const QString ScriptKey = QStringLiteral("preview/script");
const QString FromSceneKey = QStringLiteral("preview/from-scene");
const QString TriesKey = QStringLiteral("preview/tries");

QSettings Settings()
{
  // The names are given explicitly, so these settings are found without the application's own
  // organisation and name.
  return QSettings(QStringLiteral("tavrox"), QStringLiteral("tavrox"));
}

} // namespace

TPreviewSettings LoadPreviewSettings()
{
  const QSettings Stored = Settings();
  // Defaults used for each setting that was never stored.
  const TPreviewSettings Defaults{{}, 10, FromCore(std::string(DefaultInputScript)), false, 20};
  // Stored numbers out of range are brought in: 0 seconds becomes 1, 500 becomes 120, and tries
  // stay between 1 and 1000.
  return {Stored.value(CoreKey, Defaults.CorePath).toString(),
          std::clamp(Stored.value(SecondsKey, Defaults.Seconds).toInt(), 1, 120),
          Stored.value(ScriptKey, Defaults.Script).toString(),
          Stored.value(FromSceneKey, Defaults.FromScene).toBool(),
          std::clamp(Stored.value(TriesKey, Defaults.Tries).toInt(), 1, 1000)};
}

void SavePreviewSettings(const TPreviewSettings& Preview)
{
  QSettings Stored = Settings();
  Stored.setValue(CoreKey, Preview.CorePath);
  Stored.setValue(SecondsKey, Preview.Seconds);
  Stored.setValue(ScriptKey, Preview.Script);
  Stored.setValue(FromSceneKey, Preview.FromScene);
  Stored.setValue(TriesKey, Preview.Tries);
}

TRunnerSettings RunnerSettingsOf(const TPreviewSettings& Preview)
{
  TRunnerSettings Runner;
  Runner.RunnerPath = DefaultRunnerPath();
  if (!Preview.CorePath.isEmpty()) {
    // A named core is passed to ChooseCore as given, and any error it raises reaches the caller
    // unchanged.
    Runner.CorePath = ChooseCore(ToCore(Preview.CorePath));
    return Runner;
  }
  try {
    Runner.CorePath = ChooseCore(std::nullopt);
  } catch (const TError&) {
    // Only the search for an installed core has its error replaced, with the install hint.
    throw TError("No NES emulator core was found. Install the package libretro-nestopia, or name a core in the "
                 "Preview's Core field.");
  }
  return Runner;
}
