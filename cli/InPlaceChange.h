#pragma once

#include "CorruptionStep.h"
#include "ROMFile.h"

#include <span>
#include <string>

// Applies Steps to the ROM file at ROMPath, whose bytes were read as Image, and writes the
// result over it as the window saves.
//
// With MakeBackup, the ROM is first opened as the window opens it: its backup is claimed (a
// ROM open in a Tavrox window is refused with TBackupInUseError), a backup found from an
// earlier session is kept aside, never overwritten, and said so on standard error, and the
// backup is made; a backup that cannot be made stops the command before the ROM is written.
// The backup stays afterwards, so that the window finds it and offers to restore it.
void ChangeInPlace(const std::string& ROMPath, TROMImage Image, std::span<const TCorruptionStep> Steps,
                   bool MakeBackup);
