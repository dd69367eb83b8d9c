#pragma once

#include "CorruptionHistory.h"
#include "Recipe.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The text of a crash journal: the whole history of a session, so that a session a crash
// ended can be taken up again as it was, Redo and switched-off steps included.
//
//   tavrox-journal 1
//   rom-size 24592              the image the history starts from (the backup's bytes)
//   rom-crc32 1A2B3C4D
//   rom /home/me/roms/game.nes  the ROM, its bytes below 0x20, 0x7F and "%" as %XX
//   step replace 00010 0001F value 00    a step applied, in the words of recipes
//   undo
//   redo
//   off 3                       step 3 (counted from 1) switched off
//   on 3
//   instead 3 2                 step 3 switched off and the 2 steps on the lines that follow
//   step replace 08123 08123 value 5A    applied in its stead, as one change of the history
//   step replace 08200 08200 value 00    (one undo takes them back, one redo puts them back)
//
// A session appends one line per change to its history, so that a change costs what the
// change is, not what the history is; the text is written whole only when a history starts.
// A kill while a line is being written leaves it without its LF: such a last line is no
// change, and is left out when the journal is read, and so is a last change whose lines a kill
// cut short.

struct TJournalOperation {
  enum TKind { Apply, Undo, Redo, SwitchOff, SwitchOn, ApplyInstead };
  TKind Kind = Apply;
  TCorruptionStep Step;  // Apply
  std::size_t Index = 0; // SwitchOff, SwitchOn, ApplyInstead: from 0
  std::vector<TCorruptionStep> Steps{}; // ApplyInstead
};

struct TJournal {
  TROMIdentity Base;
  std::string ROMPath; // empty in a journal of Tavrox 0.1, which held the steps in effect as a recipe
  std::vector<TJournalOperation> Operations;
};

// The first lines of a journal.
std::string JournalHeaderText(const TROMIdentity& Base, const std::string& ROMPath);
// The lines of the operations, each ended by LF.
std::string JournalLinesText(std::span<const TJournalOperation> Operations);
// The journal of a history as it stands: every change applied in order, as many undos as
// changes were undone, and the switches that differ from what that gave. Read back, it gives
// the same image, position, switches and changes.
std::string JournalTextOf(const TCorruptionHistory& History, const std::string& ROMPath);

// The journal a text holds; none when the text is not a whole journal (another file, a line
// that is not one of the above, a step outside the base image).
std::optional<TJournal> ParseJournal(std::string_view Text);
