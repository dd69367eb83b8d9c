#include "InPlaceChange.h"

#include "Console.h"
#include "Errors.h"
#include "ProgramBackup.h"
#include "ROMOpening.h"
#include "ROMSession.h"

#include <CLI/CLI.hpp>

namespace {

// What the window does with a found backup when its question is answered by default: a
// journal that gives the ROM's bytes tells that it surely is this ROM's session.
void SettleFoundBackup(TROMOpening& Opening)
{
  const std::optional<TFoundBackup>& Found = Opening.FoundBackup();
  if (!Found)
    return;
  if (Found->JournalGivesROM)
    Opening.ResumeFoundSession();
  else
    Tell(KeptAsideMessage(Opening.KeepFoundBackupAside()));
}

void ChangeWithBackup(const std::string& ROMPath, std::span<const TCorruptionStep> Steps)
{
  TROMOpening Opening(ROMPath, WindowBackupPath(ROMPath));
  SettleFoundBackup(Opening);
  TROMSession Session;
  if (const TCopyResult Backup = Session.Open(std::move(Opening)); !Backup)
    throw TError("The backup " + Session.BackupPath() + " could not be made: " + Backup.Reason +
                 ". Nothing has been changed");
  Session.ApplyAll(Steps);
  Session.Save();
  Session.Close(/*KeepBackup=*/true);
}

} // namespace

void ChangeInPlace(const std::string& ROMPath, TROMImage Image, std::span<const TCorruptionStep> Steps,
                   bool MakeBackup)
{
  if (MakeBackup) {
    ChangeWithBackup(ROMPath, Steps);
    return;
  }
  for (const TCorruptionStep& Step : Steps)
    ApplyStep(Step, Image);
  SaveROMImage(ROMPath, Image);
}

void AddDestinationOptions(CLI::App& Command, TDestination& Destination)
{
  Destination.OutputOption =
      Command.add_option("-o,--output", Destination.Output, "Write the result to this new file; ROM is not touched.")
          ->type_name("OUT");
  CLI::Option* const InPlace = Command.add_flag(
      "--in-place", Destination.InPlace, "Write the result over ROM, after making the backup of it that the window makes.");
  InPlace->excludes(Destination.OutputOption);
  Command.add_flag("--no-backup", Destination.NoBackup, "With --in-place: make no backup.")->needs(InPlace);
}
