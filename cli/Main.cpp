// tavrox-cli: the window's work on ROMs and code/data logs, from the command line.

#include "Commands.h"
#include "Console.h"
#include "Errors.h"
#include "StopSignals.h"
#include "UsageError.h"

#include <CLI/CLI.hpp>

namespace {

// The exit statuses, as the manual page gives them.
constexpr int Done = 0;
constexpr int FileOrDataFault = 1;
constexpr int UsageFault = 2;

int Failed(const std::exception& Error, int Status)
{
  Tell(Error.what());
  return Status;
}

} // namespace

int main(int argc, char** argv)
{
  CLI::App Tool("Glitch NES ROMs and read code/data logs from the command line, with the same results as the "
                "window of tavrox.",
                "tavrox-cli");
  Tool.set_version_flag("--version", "tavrox-cli " TAVROX_VERSION, "Print the version and exit.");
  Tool.require_subcommand(1);
  AddRangesCommand(Tool);
  AddReportCommand(Tool);
  AddCorruptCommand(Tool);
  AddApplyCommand(Tool);
  AddInfoCommand(Tool);
  AddShotCommand(Tool);
  AddSceneCommand(Tool);
  AddTriageCommand(Tool);
  AddBisectCommand(Tool);
  DeferStopSignals();
  try {
    Tool.parse(argc, argv);
    FinishStandardOutput();
    StopIfAsked();
  } catch (const CLI::ParseError& Error) {
    // --help and --version end here too, with CLI11's exit code 0.
    return Tool.exit(Error) == Done ? Done : UsageFault;
  } catch (const TErrorWithDetails& Error) {
    Failed(Error, FileOrDataFault);
    TellDetails(Error.Details());
    return FileOrDataFault;
  } catch (const TUsageError& Error) {
    return Failed(Error, UsageFault);
  } catch (const std::exception& Error) {
    return Failed(Error, FileOrDataFault);
  }
  return Done;
}
