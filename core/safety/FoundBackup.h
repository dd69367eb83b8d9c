#pragma once

#include "Recipe.h"

#include <cstdint>
#include <optional>
#include <string>

// How the ROM on disk compares with the session an unfinished journal tells.
enum class TJournalAgreement {
  ROMHoldsTheseChanges, // it holds the session's last state
  ROMHoldsFewerChanges, // it holds an earlier state: the session went on past what was saved
  ROMChangedSince,      // it holds none of the session's states
  OtherROM,             // none, and it is not the ROM the session was of (another path or size)
};

// A session a crash or a kill left unfinished: its backup and its journal (see journal/).
struct TFoundSession {
  std::size_t Steps = 0; // in its history
  TJournalAgreement Agreement = TJournalAgreement::ROMChangedSince;
  std::string ROMPath; // the ROM the journal was kept for
  TROMIdentity Base;   // that ROM's size and CRC-32 before the first step
};

// A file this ROM's session did not make, found at its backup path: left by a crash, by
// another ROM of the same name, or put there by someone.
struct TFoundBackup {
  std::string Path;
  std::int64_t Size = 0;
  std::int64_t ModifiedSeconds = 0; // since the epoch
  std::optional<std::string> LinkTarget; // a symbolic link was found there, pointing here
  std::optional<TFoundSession> Session;  // with the journal of an unfinished session
};

// What is asked about a found backup, and the answer that loses nothing when it is not
// thought about: Yes only when the ROM holds one of the session's states, so that taking
// the session up changes nothing that is not in its history.
struct TFoundBackupQuestion {
  std::string Text;
  bool YesByDefault = false;
};

// ROM is the identity of the ROM being opened, as it is on disk.
TFoundBackupQuestion FoundBackupQuestion(const TFoundBackup& Backup, const std::string& ROMPath, const TROMIdentity& ROM);

// Whether Yes (taking the found backup up) would replace ROM bytes that nothing else holds:
// they are then kept aside first.
bool TakingUpKeepsROMAside(const TFoundBackup& Backup);

// "The backup from the earlier session has been kept as /path/game.20261212-131500.bak."
std::string KeptAsideMessage(const std::string& AsidePath);
// "The bytes game.nes held have been kept as /path/game.20261212-131500.nes."
std::string ROMKeptAsideMessage(const std::string& ROMPath, const std::string& AsidePath);

// "2026-12-12 13:15:00", in local time.
std::string LocalTimeText(std::int64_t Seconds);
// "20261212-131500", in local time: what a file kept aside is named with.
std::string AsideTimeText(std::int64_t Seconds);
