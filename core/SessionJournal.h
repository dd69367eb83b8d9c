#pragma once

#include "CorruptionStep.h"
#include "Recipe.h"

#include <optional>
#include <span>
#include <string>

// The crash journal of an open ROM: the steps in effect, kept as a recipe beside the ROM's
// backup (the backup's name + ".tavrox") and written anew, atomically, after every change.
// A session that ends without closing (a crash, a kill) leaves backup and journal behind,
// and the next one can resume it: the backup is its base, the journal its history.
//
// The journal never disagrees with its backup: it is written only once the backup is there,
// from the image the backup holds, and deleted before the backup is.
std::string JournalPathFor(const std::string& BackupPath);

// Writes the journal; a journal that cannot be written costs only the resuming, so this
// never raises, and tells whether it worked.
bool WriteJournal(const std::string& BackupPath, std::span<const std::uint8_t> Base,
                  std::span<const TCorruptionStep> Steps) noexcept;

// The journal beside the backup, when there is one that was made from Backup (the backup's
// bytes) and whose steps all lie within it; none otherwise.
std::optional<TRecipe> ReadJournal(const std::string& BackupPath, std::span<const std::uint8_t> Backup);

// Deletes the journal, if there is one.
void RemoveJournal(const std::string& BackupPath) noexcept;
