#pragma once

#include "CorruptionHistory.h"
#include "journal/JournalFormat.h"

#include <cstdint>
#include <span>
#include <vector>

// How a ROM's bytes compare with the states a journal's history went through.
enum class TROMInHistory {
  Last,    // the ROM holds the history's last state: the changes are in it
  Earlier, // it holds an earlier state (the base among them): it lacks the later changes
  None,    // it holds none of them
};

struct TJournalReplay {
  TCorruptionHistory History;
  TROMInHistory ROM = TROMInHistory::None;
};

// The history the journal's operations make from Base, with how ROM compares with each state
// it went through. Each state is compared at the cost of the change that made it: a count of
// the bytes that differ from ROM is kept up to date over each change's range. Raises TError
// for an operation the history cannot take (an undo with nothing to undo, a switch of a step
// that is not there), as a damaged journal gives.
TJournalReplay ReplayJournal(const TJournal& Journal, std::vector<std::uint8_t> Base, std::span<const std::uint8_t> ROM);

// Does the operation to the history, as the journal and the session tell it.
void ApplyOperation(TCorruptionHistory& History, const TJournalOperation& Operation);
