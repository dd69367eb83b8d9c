#pragma once

#include "FileDescriptor.h"

#include <filesystem>

// The temporary files Tavrox writes beside a file it replaces (see FileReplacement.h): named
// ".tavrox-" and twelve hexadecimal digits, twenty characters whatever the target's name, and
// locked by their writer (see FileLock.h) from the moment they are made until they have
// replaced their target or are gone. A writer killed part-way leaves its file behind,
// unlocked; the next time Tavrox writes into that folder, it removes those.

struct TTemporaryFileMade {
  std::filesystem::path Path;
  TFileDescriptor File; // open for writing and locked; invalid when none could be made
  int Error = 0;        // why none could be made
};

// Makes a new temporary file in Folder. Mode is given to the new file as open(2) gives it,
// through the umask.
TTemporaryFileMade MakeTemporaryFile(const std::filesystem::path& Folder, unsigned Mode);

// Removes the temporary files in Folder whose writers are gone; one still being written is
// left alone.
void RemoveAbandonedTemporaryFiles(const std::filesystem::path& Folder) noexcept;

// Whether Name is such a temporary file's.
bool IsTemporaryFileName(std::string_view Name);
