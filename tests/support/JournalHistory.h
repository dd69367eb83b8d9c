#pragma once

#include "Recipe.h"
#include "TestFiles.h"
#include "journal/JournalReplay.h"
#include "journal/SessionJournal.h"

#include <optional>

// The history the crash journal beside the backup gives, replayed on the backup's bytes; none
// when there is no journal of that backup.
inline std::optional<TCorruptionHistory> JournalHistory(const std::string& BackupPath)
{
  const std::optional<TJournal> Journal = ReadJournalFile(JournalPathFor(BackupPath));
  if (!Journal)
    return std::nullopt;
  const TBytes Backup = ReadBytes(BackupPath);
  if (Journal->Base != IdentityOf(Backup))
    return std::nullopt;
  return ReplayJournal(*Journal, Backup, Backup).History;
}
