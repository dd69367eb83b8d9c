#pragma once

#include <string>

// Where the window keeps the backup of the ROM at ROMPath (see BackupPath.h): tavrox-cli is
// installed beside tavrox, so its own folder is the window's, and both use the same backup.
std::string WindowBackupPath(const std::string& ROMPath);
