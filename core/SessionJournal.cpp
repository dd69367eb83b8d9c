/*
 * Keeps the crash journal as a recipe file named after the backup. The journal is built with
 * MakeRecipe from the base image and the steps, is read back only when it was made for the
 * backup's bytes and its steps fit them, and is removed without raising.
 */
#include "SessionJournal.h"

#include "Errors.h"
#include "FileNames.h"

#include <filesystem>

std::string JournalPathFor(const std::string& BackupPath)
{
  return BackupPath + ".tavrox";
}

bool WriteJournal(const std::string& BackupPath, std::span<const std::uint8_t> Base,
                  std::span<const TCorruptionStep> Steps) noexcept
{
  // Any std::exception is turned into false, which keeps the noexcept promise.
  try {
    WriteRecipeFile(JournalPathFor(BackupPath), MakeRecipe(Base, Steps));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::optional<TRecipe> ReadJournal(const std::string& BackupPath, std::span<const std::uint8_t> Backup)
{
  const std::string Path = JournalPathFor(BackupPath);
  if (!IsRegularFile(Path))
    return std::nullopt;
  try {
    TRecipe Journal = ReadRecipeFile(Path);
    // A journal made for other bytes is ignored, not refused. Only TError counts as damage; any
    // other exception reaches the caller.
    if (!IsMadeFor(Journal, Backup))
      return std::nullopt;
    CheckRecipeFits(Journal, static_cast<std::int64_t>(Backup.size()));
    return Journal;
  } catch (const TError&) {
    return std::nullopt; // damaged: the backup is asked about like one without a journal
  }
}

void RemoveJournal(const std::string& BackupPath) noexcept
{
  const std::string Path = JournalPathFor(BackupPath);
  std::error_code Error;
  // Errors land in Error instead of raising, and a missing file is left alone.
  if (IsRegularFile(Path))
    std::filesystem::remove(Path, Error);
}
