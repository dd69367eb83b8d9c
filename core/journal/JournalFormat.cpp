/*
 * Writes and reads the crash journal text described in JournalFormat.h. Writing produces four
 * header lines and then one or more lines per operation; JournalTextOf first turns a whole history
 * into such operations. Reading treats a text that starts as a recipe as an older journal.
 * Otherwise it splits the text into LF-ended lines, checks the header, and reads operations with
 * ReadOperation, which moves a shared line index past every line it used. A damaged line fails the
 * whole parse, while an operation cut short at the end is dropped.
 */
#include "journal/JournalFormat.h"

#include "CRC32.h"
#include "Errors.h"
#include "ROMFile.h"
#include "RecipeFormat.h"
#include "RecipeReader.h"
#include "RecipeWriter.h"
#include "safety/SessionRecord.h"

#include <charconv>

namespace {

constexpr std::string_view FormatLine = "tavrox-journal 1";
constexpr std::string_view UndoWord = "undo";
constexpr std::string_view RedoWord = "redo";
constexpr std::string_view OffWord = "off";
constexpr std::string_view OnWord = "on";
constexpr std::string_view InsteadWord = "instead";
constexpr std::string_view ROMPathWord = "rom";

// The text's lines, the last one left out when its LF is missing.
std::vector<std::string_view> WholeLines(std::string_view Text)
{
  std::vector<std::string_view> Lines;
  // For "a\nb" only "a" is kept; a CR before an LF stays part of its line.
  for (std::size_t End; (End = Text.find('\n')) != std::string_view::npos; Text.remove_prefix(End + 1))
    Lines.push_back(Text.substr(0, End));
  return Lines;
}

bool ReadKeyed(std::string_view Line, std::string_view Key, std::string_view& Value)
{
  // The key must be followed by a space, so "offset 3" is not read as "off"; "off " gives an empty
  // value, which the number check then refuses.
  if (!Line.starts_with(Key) || Line.size() <= Key.size() || Line[Key.size()] != ' ')
    return false;
  Value = Line.substr(Key.size() + 1);
  return true;
}

template <typename Number>
bool ReadNumber(std::string_view Text, Number& Value, int Base = 10)
{
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value, Base);
  // from_chars alone accepts a prefix; requiring End at the text's end refuses "12x", and an empty
  // text is refused explicitly.
  return !Text.empty() && Error == std::errc() && End == Text.data() + Text.size();
}

std::optional<TCorruptionStep> ReadStep(std::string_view Line, std::int64_t Number, std::int64_t BaseSize)
{
  try {
    // Any TError from ParseStepLine becomes an empty result, so a bad step marks the journal
    // damaged instead of raising.
    return ParseStepLine(Line, Number, BaseSize).Step;
  } catch (const TError&) {
    return std::nullopt;
  }
}

// The step number (from 1) and the count of steps of an "instead" line's value.
bool ReadInstead(std::string_view Value, std::size_t& Index, std::size_t& Count)
{
  const std::size_t Space = Value.find(' ');
  // "3 2" gives Index 3 and Count 2; a zero for either one, or a second space, is refused.
  return Space != std::string_view::npos && ReadNumber(Value.substr(0, Space), Index) && Index > 0 &&
         ReadNumber(Value.substr(Space + 1), Count) && Count > 0;
}

// How reading the operation on a line (and the lines that belong to it) went.
enum class TOperationRead { Read, Damaged, CutShort };

// Reads the operation that starts at line Line (from 0) of Lines, and moves Line past it. An
// operation whose lines run past the last is cut short, as by a kill while it was written.
TOperationRead ReadOperation(const std::vector<std::string_view>& Lines, std::size_t& Line, std::int64_t BaseSize,
                             TJournalOperation& Operation)
{
  // Line moves past this line before anything is read, so a one-line operation leaves it at the
  // next line.
  const std::string_view Text = Lines[Line++];
  std::string_view Value;
  std::size_t Index = 0, Count = 0;
  if (Text == UndoWord || Text == RedoWord) {
    // "undo" and "redo" must be the whole line; "undo x" falls through and fails as a step.
    Operation = {Text == UndoWord ? TJournalOperation::Undo : TJournalOperation::Redo, {}, 0};
    return TOperationRead::Read;
  }
  for (const auto& [Word, Kind] : {std::pair{OffWord, TJournalOperation::SwitchOff}, std::pair{OnWord, TJournalOperation::SwitchOn}})
    if (ReadKeyed(Text, Word, Value)) {
      // The text counts steps from 1 and the operation from 0, so "off 3" switches Index 2.
      if (!ReadNumber(Value, Index) || Index == 0)
        return TOperationRead::Damaged;
      Operation = {Kind, {}, Index - 1};
      return TOperationRead::Read;
    }
  if (ReadKeyed(Text, InsteadWord, Value)) {
    if (!ReadInstead(Value, Index, Count))
      return TOperationRead::Damaged;
    Operation = {TJournalOperation::ApplyInstead, {}, Index - 1};
    for (; Operation.Steps.size() < Count; ++Line) {
      if (Line == Lines.size())
        return TOperationRead::CutShort;
      // Line + 1 is that line's number counted from 1, as given to the step parser.
      const std::optional<TCorruptionStep> Step = ReadStep(Lines[Line], static_cast<std::int64_t>(Line + 1), BaseSize);
      if (!Step)
        return TOperationRead::Damaged;
      Operation.Steps.push_back(*Step);
    }
    return TOperationRead::Read;
  }
  // Line was already advanced past this line, so it equals this line's number counted from 1.
  const std::optional<TCorruptionStep> Step = ReadStep(Text, static_cast<std::int64_t>(Line), BaseSize);
  if (!Step)
    return TOperationRead::Damaged;
  Operation = {TJournalOperation::Apply, *Step, 0};
  return TOperationRead::Read;
}

std::optional<TJournal> ParseOldJournal(std::string_view Text)
{
  try {
    // Each recipe step becomes an Apply in order; ROMPath is left empty.
    const TRecipe Recipe = ParseRecipe(Text);
    TJournal Journal{Recipe.ROM, {}, {}};
    for (const TRecipeStep& Step : Recipe.Steps)
      Journal.Operations.push_back({TJournalOperation::Apply, Step.Step, 0});
    return Journal;
  } catch (const TError&) {
    return std::nullopt;
  }
}

std::optional<TJournal> ParseHeader(const std::vector<std::string_view>& Lines)
{
  std::string_view Size, CRC, Path;
  TJournal Journal;
  // The four header lines must come in this fixed order. The size must lie in 0..MaxROMSize, and
  // the CRC must be at most 8 hex digits, which refuses longer texts even when leading zeros would
  // keep the value in range.
  if (Lines.size() < 4 || Lines[0] != FormatLine || !ReadKeyed(Lines[1], ROMSizeWord, Size) ||
      !ReadKeyed(Lines[2], ROMCRCWord, CRC) || !ReadKeyed(Lines[3], ROMPathWord, Path) ||
      !ReadNumber(Size, Journal.Base.Size) || Journal.Base.Size < 0 || Journal.Base.Size > MaxROMSize ||
      CRC.size() > 8 || !ReadNumber(CRC, Journal.Base.CRC, 16))
    return std::nullopt;
  // A path line that PathFromLine cannot read makes the whole header unreadable.
  const std::optional<std::string> ROMPath = PathFromLine(Path);
  if (!ROMPath)
    return std::nullopt;
  Journal.ROMPath = *ROMPath;
  return Journal;
}

} // namespace

std::string JournalHeaderText(const TROMIdentity& Base, const std::string& ROMPath)
{
  std::string Text(FormatLine);
  // The order of these lines must match the order ParseHeader checks them in.
  Text.append("\n").append(ROMSizeWord).append(" ").append(std::to_string(Base.Size));
  Text.append("\n").append(ROMCRCWord).append(" ").append(CRC32Text(Base.CRC));
  Text.append("\n").append(ROMPathWord).append(" ").append(PathOnOneLine(ROMPath));
  return Text.append("\n");
}

std::string JournalLinesText(std::span<const TJournalOperation> Operations)
{
  std::string Text;
  for (const TJournalOperation& Operation : Operations) {
    switch (Operation.Kind) {
    case TJournalOperation::Apply:
      AppendStepLine(Text, Operation.Step);
      break;
    case TJournalOperation::Undo:
      Text.append(UndoWord).append("\n");
      break;
    case TJournalOperation::Redo:
      Text.append(RedoWord).append("\n");
      break;
    case TJournalOperation::SwitchOff:
    case TJournalOperation::SwitchOn:
      Text.append(Operation.Kind == TJournalOperation::SwitchOff ? OffWord : OnWord)
          .append(" ")
          .append(std::to_string(Operation.Index + 1))
          .append("\n");
      break;
    case TJournalOperation::ApplyInstead:
      // The count written here tells the reader how many of the following step lines belong to
      // this operation.
      Text.append(InsteadWord)
          .append(" ")
          .append(std::to_string(Operation.Index + 1))
          .append(" ")
          .append(std::to_string(Operation.Steps.size()))
          .append("\n");
      for (const TCorruptionStep& Step : Operation.Steps)
        AppendStepLine(Text, Step);
      break;
    }
  }
  return Text;
}

std::string JournalTextOf(const TCorruptionHistory& History, const std::string& ROMPath)
{
  // Replayed in order, every change finds the steps on (the step a change replaces was on
  // when it was made); the undos then switch back on what the undone changes replaced, and
  // the switches made since are written last.
  std::vector<TJournalOperation> Operations;
  // Per step index, whether the operations written so far leave that step on. It grows by one per
  // Apply and by Count per ApplyInstead, in step with the history's indices.
  std::vector<bool> On;
  std::size_t Undone = 0;
  for (std::size_t First = 0; First < History.Count();) {
    const THistoryChange Change = History.ChangeOf(First);
    // A change that starts at or after Position is undone in the history; it is still written as
    // applied and counted here, to be undone at the end.
    Undone += First >= History.Position();
    if (!Change.Instead) {
      Operations.push_back({TJournalOperation::Apply, History.Step(First), 0});
      On.push_back(true);
    } else {
      // ApplyInstead needs the step it replaces to be on; if an earlier written change switched
      // that step off, a SwitchOn comes first.
      if (!On[*Change.Instead])
        Operations.push_back({TJournalOperation::SwitchOn, {}, *Change.Instead});
      TJournalOperation Instead{TJournalOperation::ApplyInstead, {}, *Change.Instead};
      for (std::size_t Index = First; Index < First + Change.Count; ++Index)
        Instead.Steps.push_back(History.Step(Index));
      Operations.push_back(std::move(Instead));
      // The replaced step goes off and its Count new steps come on, as ApplyInstead leaves them.
      On[*Change.Instead] = false;
      On.resize(On.size() + Change.Count, true);
    }
    First += Change.Count;
  }
  // One undo per undone change: with 5 changes and the last 2 past Position, two undo lines are
  // written.
  for (std::size_t Change = 0; Change < Undone; ++Change)
    Operations.push_back({TJournalOperation::Undo, {}, 0});
  // Going back over the undone changes, each undo puts the step it replaced back on; only the
  // change's first step acts, so a change of several steps counts once.
  for (std::size_t Index = History.Count(); Index-- > History.Position();) {
    const THistoryChange Change = History.ChangeOf(Index);
    if (Change.Instead && Change.First == Index)
      On[*Change.Instead] = true;
  }
  // Where the replayed switches still differ from the history's own, explicit switches are
  // written, from step 0 upward.
  for (std::size_t Index = 0; Index < History.Count(); ++Index)
    if (On[Index] != History.IsOn(Index))
      Operations.push_back({History.IsOn(Index) ? TJournalOperation::SwitchOn : TJournalOperation::SwitchOff, {}, Index});
  return JournalHeaderText(IdentityOf(History.Base()), ROMPath) + JournalLinesText(Operations);
}

std::optional<TJournal> ParseJournal(std::string_view Text)
{
  // A text that begins with the recipe format word is an older journal.
  if (Text.starts_with(RecipeFormatWord))
    return ParseOldJournal(Text);
  const std::vector<std::string_view> Lines = WholeLines(Text);
  std::optional<TJournal> Journal = ParseHeader(Lines);
  if (!Journal)
    return std::nullopt;
  // Operations start after the four header lines. A CutShort read leaves Line at Lines.size(),
  // which ends the loop.
  for (std::size_t Line = 4; Line < Lines.size();) {
    TJournalOperation Operation;
    const TOperationRead Read = ReadOperation(Lines, Line, Journal->Base.Size, Operation);
    if (Read == TOperationRead::Damaged)
      return std::nullopt;
    if (Read == TOperationRead::Read)
      Journal->Operations.push_back(std::move(Operation));
  }
  return Journal;
}
