/*
 * Writes corruption steps over a ROM file in one of two ways, chosen by ChangeInPlace. With a
 * backup, a TROMOpening for the ROM and its window backup is settled first, then moved into a
 * TROMSession that makes the backup, applies the steps, saves and closes with backup and journal
 * kept. Without one, a TSessionLock is claimed for the same backup and journal paths, and the
 * image is loaded, changed and saved while it is held. AddDestinationOptions binds the destination
 * flags to a TDestination.
 */
#include "InPlaceChange.h"

#include "Console.h"
#include "Errors.h"
#include "ProgramBackup.h"
#include "ROMOpening.h"
#include "ROMSession.h"
#include "journal/SessionJournal.h"
#include "safety/SessionMessages.h"

#include <CLI/CLI.hpp>

namespace {

// What the window does with a found backup when its question is answered by default.
void SettleFoundBackup(TROMOpening& Opening)
{
  if (!Opening.FoundBackup())
    return;
  // A No default keeps the found backup aside and tells its one message; a Yes default takes it up
  // and tells every message that returns.
  if (!Opening.Question().YesByDefault) {
    Tell(Opening.KeepFoundBackupAside());
    return;
  }
  for (const std::string& Message : Opening.TakeUpFoundBackup())
    Tell(Message);
}

void TellJournalFailure(TROMSession& Session)
{
  if (const std::optional<std::string> Failure = Session.TakeJournalFailure())
    Tell(*Failure);
}

void ChangeWithBackup(const std::string& ROMPath, std::span<const TCorruptionStep> Steps)
{
  TROMOpening Opening(ROMPath, WindowBackupPath(ROMPath), TSessionProgram::Command);
  SettleFoundBackup(Opening);
  TROMSession Session;
  // The session takes the opening here; a backup that was not made throws before ApplyAll or Save,
  // so the ROM file is not written.
  if (const TCopyResult Backup = Session.Open(std::move(Opening)); !Backup)
    throw TError(BackupNotMadeMessage(Session.BackupPath(), Backup.Reason) + " Nothing has been changed");
  Session.ApplyAll(Steps);
  TellJournalFailure(Session);
  // A journal failure is only told: it does not stop the save.
  Session.Save();
  Session.Close(/*KeepBackup=*/true);
}

void ChangeWithoutBackup(const std::string& ROMPath, std::span<const TCorruptionStep> Steps)
{
  TSessionRecord Record;
  Record.Program = TSessionProgram::Command;
  Record.ROMPath = ROMPath;
  Record.BackupPath = WindowBackupPath(ROMPath);
  Record.JournalPath = JournalPathFor(Record.BackupPath);
  // The lock is a local, so it is held from before the load until the function returns, after
  // SaveROMImage.
  TSessionLock Lock(std::move(Record));
  // Read under the lock: what the ROM holds now that no one else may write it.
  TROMImage Image = LoadROMImage(ROMPath);
  for (const TCorruptionStep& Step : Steps)
    ApplyStep(Step, Image);
  SaveROMImage(ROMPath, Image);
}

} // namespace

void ChangeInPlace(const std::string& ROMPath, std::span<const TCorruptionStep> Steps, bool MakeBackup)
{
  if (MakeBackup)
    ChangeWithBackup(ROMPath, Steps);
  else
    ChangeWithoutBackup(ROMPath, Steps);
}

void AddDestinationOptions(CLI::App& Command, TDestination& Destination)
{
  Destination.OutputOption =
      Command.add_option("-o,--output", Destination.Output, "Write the result to this new file; ROM is not touched.")
          ->type_name("OUT");
  CLI::Option* const InPlace = Command.add_flag(
      "--in-place", Destination.InPlace, "Write the result over ROM, after making the backup of it that the window makes.");
  // CLI11 then refuses -o and --in-place together when parsing, as it refuses --no-backup without
  // --in-place.
  InPlace->excludes(Destination.OutputOption);
  Command.add_flag("--no-backup", Destination.NoBackup, "With --in-place: make no backup.")->needs(InPlace);
  Command.add_flag("--mkdir", Destination.MakeFolders, "Make the folders of the files to write when they are missing.");
}
