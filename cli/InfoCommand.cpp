// tavrox-cli info ROM [LOG]: what there is to know about a ROM, one "key: value" a line.

#include "CDLReading.h"
#include "Commands.h"
#include "Console.h"
#include "ROMFacts.h"
#include "ROMFile.h"

#include <CLI/CLI.hpp>

#include <memory>

namespace {

// LogOption is kept to tell whether LOG was given at all, which an empty Log string cannot show.
struct TInfoOptions {
  std::string ROM;
  std::string Log;
  CLI::Option* LogOption = nullptr;
};

void PrintFacts(const TInfoOptions& Options)
{
  const TROMImage Image = LoadROMImage(Options.ROM);
  std::optional<TCDLLogSummary> Log;
  // With a log, its notes are told and its summary reaches ROMFacts; without one, ROMFacts gets an
  // empty optional.
  if (Options.LogOption->count() > 0) {
    const TCDLReading Reading = ReadCDLFile(Options.Log, Image);
    for (const std::string& Note : Reading.Notes)
      Tell(Note);
    Log = Reading.Log;
  }
  for (const TROMFact& Fact : ROMFacts(Options.ROM, Image, Log))
    PrintLine(Fact.Key + ": " + Fact.Value);
}

} // namespace

void AddInfoCommand(CLI::App& Tool)
{
  // Shared so that the options outlive this function: the callback runs later, during parsing, and
  // holds its own copy of the pointer.
  auto Options = std::make_shared<TInfoOptions>();
  CLI::App* const Command = Tool.add_subcommand(
      "info", "Print the ROM's size, CRC-32 and what its iNES header says, and with a log, what the log is and whether "
              "it fits the ROM: one \"key: value\" a line, as Help, ROM Information shows them.");
  Command->add_option("ROM", Options->ROM, "The ROM (.nes).")->required();
  Options->LogOption = Command->add_option("LOG", Options->Log, "A code/data log (.cdl) of the ROM.");
  Command->callback([Options] { PrintFacts(*Options); });
}
