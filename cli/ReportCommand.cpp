// tavrox-cli report ROM LOG [-o FILE] [--force]: the report the window's Export CDL File Data
// to Text File writes, byte for byte.

#include "CDLReading.h"
#include "Commands.h"
#include "Console.h"
#include "OutputFiles.h"
#include "ROMFile.h"
#include "RangeReport.h"
#include "WholeFile.h"

#include <CLI/CLI.hpp>

#include <filesystem>
#include <memory>

namespace {

struct TReportOptions {
  std::string ROM;
  std::string Log;
  std::string Output;
  bool Force = false;
  bool MakeFolders = false;
  CLI::Option* OutputOption = nullptr;
};

// The ROM's path as the window's file dialog gives it, and so as the report names it: full,
// without "." or ".." parts, its links not followed.
std::string FullPath(const std::string& Path)
{
  return std::filesystem::absolute(Path).lexically_normal().string();
}

void CheckReportPath(const TReportOptions& Options, const TNamedFile& Report)
{
  CheckOutput(Report, Options.ROM, {{Options.Log, "the log itself"}}, {Options.Force, Options.MakeFolders},
              "choose another file with -o");
}

void WriteReport(const TReportOptions& Options)
{
  const TCDLReading Reading = ReadCDLFile(Options.Log, LoadROMImage(Options.ROM));
  const TNamedFile Report{Options.OutputOption->count() > 0 ? Options.Output : ReportPathFor(Options.ROM),
                          "report file"};
  CheckReportPath(Options, Report);
  for (const std::string& Note : Reading.Notes)
    Tell(Note);
  WriteWholeFile(Report.Path, ReportText(FullPath(Options.ROM), Reading.Ranges));
}

} // namespace

void AddReportCommand(CLI::App& Tool)
{
  auto Options = std::make_shared<TReportOptions>();
  CLI::App* const Command =
      Tool.add_subcommand("report", "Write the report of the log's data ranges for the ROM, as the window's Export "
                                    "CDL File Data to Text File writes it.");
  Command->add_option("ROM", Options->ROM, "The ROM (.nes) the log was written for.")->required();
  Command->add_option("LOG", Options->Log, "Its code/data log (.cdl).")->required();
  Options->OutputOption = Command->add_option(
      "-o,--output", Options->Output, "The report file to write; by default the ROM's path with the extension .txt.")
          ->type_name("FILE");
  Command->add_flag("--force", Options->Force, "Replace the report file if it exists.");
  Command->add_flag("--mkdir", Options->MakeFolders, "Make the report file's folder when it is missing.");
  Command->callback([Options] { WriteReport(*Options); });
}
