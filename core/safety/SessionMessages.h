#pragma once

#include <optional>
#include <string>

// The questions asked before a ROM is let go or written over, and the messages about its
// backup, in one place, so that the window and the command line say the same.

// "Do you wish to save the changes to game.nes?"
std::string SaveChangesQuestion(const std::string& ROMPath);
// "Do you wish to restore the backup?"
std::string RestoreBackupQuestion();
// Asked before writing over a ROM that another program changed since Tavrox last read or
// wrote it: "game.nes was changed by another program. Do you wish to overwrite it?"; or,
// when the ROM was replaced by a symbolic link: "game.nes was replaced by a symbolic link to
// /other/file since Tavrox last read or wrote it. Do you wish to overwrite /other/file?"
// NewLinkTarget is where the link points that the ROM was replaced by, if it was.
std::string ChangedOnDiskQuestion(const std::string& ROMPath, const std::optional<std::string>& NewLinkTarget);

// "The backup /path/game.bak could not be made: Permission denied."
std::string BackupNotMadeMessage(const std::string& BackupPath, const std::string& Reason);
// "The backup /path/game.bak could not be restored: Permission denied."
std::string RestoreFailedMessage(const std::string& BackupPath, const std::string& Reason);
// Told after a restore at the close that failed or was declined: "The backup file has been kept."
std::string BackupKeptMessage();
