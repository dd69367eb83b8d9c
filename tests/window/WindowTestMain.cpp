// Window tests run the real window on Qt's offscreen platform, with no screen needed.

#include <QApplication>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  // Keeps the per-user data and settings folders of these runs apart from a real user's.
  QStandardPaths::setTestModeEnabled(true);
  QApplication Application(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("tavrox"));
  QCoreApplication::setApplicationName(QStringLiteral("tavrox"));
  // And the settings of these runs apart from a real user's, and from each run's.
  const QTemporaryDir Settings;
  for (const QSettings::Format Format : {QSettings::NativeFormat, QSettings::IniFormat})
    QSettings::setPath(Format, QSettings::UserScope, Settings.path());
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
