// tavrox-cli ranges LOG [--rom ROM]: the data ranges of a code/data log, one a line.

#include "CDLReading.h"
#include "Commands.h"
#include "Console.h"
#include "ROMFile.h"
#include "RangeReport.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace {

struct TRangesOptions {
  std::string Log;
  std::string ROM;
  CLI::Option* ROMOption = nullptr;
};

// The ranges as the report's range lines, with the line ends of standard output. A log may hold
// millions of ranges: they go out a block at a time, not as one text.
void PrintRangeLines(const TCDLRangeList& Ranges)
{
  constexpr std::size_t BlockSize = 1 << 16;
  std::string Block;
  for (int Index = 0; Index < Ranges.Count(); ++Index) {
    Block.append(RangeLine(Ranges.Items(Index))).append("\n");
    if (Block.size() >= BlockSize) {
      PrintText(Block);
      Block.clear();
    }
  }
  PrintText(Block);
}

void PrintRanges(const TRangesOptions& Options)
{
  const TCDLReading Reading =
      Options.ROMOption->count() > 0 ? ReadCDLFile(Options.Log, LoadROMImage(Options.ROM)) : ReadCDLFile(Options.Log);
  for (const std::string& Note : Reading.Notes)
    Tell(Note);
  PrintRangeLines(Reading.Ranges);
}

} // namespace

void AddRangesCommand(CLI::App& Tool)
{
  auto Options = std::make_shared<TRangesOptions>();
  CLI::App* const Command = Tool.add_subcommand(
      "ranges", "Print the data ranges of a code/data log, one a line, as the report lists them (00010 - 003F1).");
  Command->add_option("LOG", Options->Log, "The code/data log (.cdl) an emulator wrote.")->required();
  Options->ROMOption = Command->add_option(
      "--rom", Options->ROM,
      "The ROM the log was written for: its iNES header decides where the log's bytes lie in the ROM file, and "
      "the log is checked against it.")
          ->type_name("ROM");
  Command->callback([Options] { PrintRanges(*Options); });
}
