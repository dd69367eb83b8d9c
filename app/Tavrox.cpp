#include "CommandLine.h"
#include "TavroxMain.h"

#include <QApplication>

int main(int argc, char* argv[])
{
  // The arguments are read before the window's application starts, so that --help and
  // --version work where there is no screen.
  std::variant<TStartFiles, int> Start;
  {
    const QCoreApplication Reading(argc, argv);
    Start = ReadCommandLine(std::vector<std::string>(argv, argv + argc));
  }
  if (const int* const ExitStatus = std::get_if<int>(&Start))
    return *ExitStatus;

  QApplication Application(argc, argv);
  // Where QSettings keeps the tool windows' settings: ~/.config/tavrox/tavrox.conf. The
  // window's title and messages take the program's name from its file, not from these.
  QCoreApplication::setOrganizationName(QStringLiteral("tavrox"));
  QCoreApplication::setApplicationName(QStringLiteral("tavrox"));
  TfrmTavroxMain frmTavroxMain;
  frmTavroxMain.show();
  const TStartFiles Files = std::get<TStartFiles>(Start);
  QMetaObject::invokeMethod(
      &frmTavroxMain, [&frmTavroxMain, Files] { frmTavroxMain.OpenFiles(Files.ROM, Files.Log); }, Qt::QueuedConnection);
  return Application.exec();
}
