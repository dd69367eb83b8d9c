#pragma once

#include <string>

// Where the backup of a ROM lives: in BackupFolder, named as the ROM's file name with the
// extension ".bak" (game.nes gives game.bak, game gives game.bak). When that names the ROM
// itself (a ROM x.bak inside the backup folder), ".bak" is appended to the whole file name
// instead (x.bak.bak), so that no backup ever overwrites, or is deleted in place of, its ROM.
std::string BackupPathFor(const std::string& BackupFolder, const std::string& ROMPath);

// The folder backups go to: the program's own folder, so that they lie beside the program,
// when the user may write it and it is not one of the system's folders for installed
// programs (/usr/bin and the like, which even root should not fill with backups).
// Otherwise the user's data folder, $XDG_DATA_HOME/tavrox or ~/.local/share/tavrox, made
// when missing.
std::string BackupFolderFor(const std::string& ProgramFolder);
