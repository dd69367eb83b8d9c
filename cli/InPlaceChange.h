#pragma once

#include "CLIForward.h"
#include "CorruptionStep.h"
#include "ROMFile.h"

#include <span>
#include <string>

// Where corrupt and apply write their result: a new file (-o OUT), or over the ROM
// (--in-place), with or without the window's backup (--no-backup).
struct TDestination {
  std::string Output;
  bool InPlace = false;
  bool NoBackup = false;
  CLI::Option* OutputOption = nullptr;
};

// Adds -o, --in-place and --no-backup to the command, the two ways excluding each other.
void AddDestinationOptions(CLI::App& Command, TDestination& Destination);

// Applies Steps to the ROM file at ROMPath, whose bytes were read as Image, and writes the
// result over it as the window saves.
//
// With MakeBackup, the ROM is first opened as the window opens it: its backup is claimed (a
// ROM open in a Tavrox window is refused with TBackupInUseError) and made, and a backup that
// cannot be made stops the command before the ROM is written. The steps become the session's
// history, kept in the crash journal beside the backup; backup and journal stay afterwards,
// so that the window, when it next opens the ROM, offers to resume them. A backup found from
// an earlier session is resumed when its journal gives the ROM's bytes, as an earlier
// --in-place leaves it (the backup stays the clean ROM, the journal gains the steps); any
// other is kept aside, never overwritten, and its new name told on standard error.
void ChangeInPlace(const std::string& ROMPath, TROMImage Image, std::span<const TCorruptionStep> Steps,
                   bool MakeBackup);
