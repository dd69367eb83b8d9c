#pragma once

#include "CLIForward.h"
#include "CorruptionStep.h"
#include "ROMFile.h"

#include <span>
#include <string>

// Where corrupt and apply write their result: a new file (-o OUT), or over the ROM
// (--in-place), with or without the window's backup (--no-backup); and whether an existing
// output may be replaced (--force) or a missing folder made (--mkdir).
struct TDestination {
  std::string Output;
  bool InPlace = false;
  bool NoBackup = false;
  bool MakeFolders = false;
  CLI::Option* OutputOption = nullptr;
};

// Adds -o, --in-place, --no-backup and --mkdir to the command, the two ways excluding each other.
void AddDestinationOptions(CLI::App& Command, TDestination& Destination);

// Applies Steps to the ROM file at ROMPath and writes the result over it as the window saves.
// The ROM's session is claimed first, as the window claims it (see TSessionLock): a ROM open in
// a window or in another tavrox-cli, by any name, is refused with TSessionInUseError, also with
// --no-backup; nothing runs without its lock.
//
// With MakeBackup, the ROM is opened as the window opens it: its backup is made, and a backup
// that cannot be made stops the command before the ROM is written. The steps become the
// session's history, kept in the crash journal beside the backup; backup and journal stay
// afterwards, so that the window, when it next opens the ROM, offers to resume them. A backup
// found from an earlier session is dealt with as the window's question is answered by default
// (FoundBackupQuestion): a session whose journal the ROM holds is taken up (the backup stays
// the clean ROM, the journal gains the steps); any other backup is kept aside, never
// overwritten. What became of it is told on standard error, as is a journal write that failed.
void ChangeInPlace(const std::string& ROMPath, std::span<const TCorruptionStep> Steps, bool MakeBackup);
