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
constexpr std::string_view ROMPathWord = "rom";

// The text's lines, the last one left out when its LF is missing.
std::vector<std::string_view> WholeLines(std::string_view Text)
{
  std::vector<std::string_view> Lines;
  for (std::size_t End; (End = Text.find('\n')) != std::string_view::npos; Text.remove_prefix(End + 1))
    Lines.push_back(Text.substr(0, End));
  return Lines;
}

bool ReadKeyed(std::string_view Line, std::string_view Key, std::string_view& Value)
{
  if (!Line.starts_with(Key) || Line.size() <= Key.size() || Line[Key.size()] != ' ')
    return false;
  Value = Line.substr(Key.size() + 1);
  return true;
}

template <typename Number>
bool ReadNumber(std::string_view Text, Number& Value, int Base = 10)
{
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value, Base);
  return !Text.empty() && Error == std::errc() && End == Text.data() + Text.size();
}

std::optional<TJournalOperation> ReadOperation(std::string_view Line, std::int64_t Number, std::int64_t BaseSize)
{
  if (Line == UndoWord)
    return TJournalOperation{TJournalOperation::Undo, {}, 0};
  if (Line == RedoWord)
    return TJournalOperation{TJournalOperation::Redo, {}, 0};
  std::string_view Value;
  std::size_t Index = 0;
  for (const auto& [Word, Kind] : {std::pair{OffWord, TJournalOperation::SwitchOff}, std::pair{OnWord, TJournalOperation::SwitchOn}})
    if (ReadKeyed(Line, Word, Value))
      return ReadNumber(Value, Index) && Index > 0 ? std::optional(TJournalOperation{Kind, {}, Index - 1}) : std::nullopt;
  try {
    return TJournalOperation{TJournalOperation::Apply, ParseStepLine(Line, Number, BaseSize).Step, 0};
  } catch (const TError&) {
    return std::nullopt;
  }
}

std::optional<TJournal> ParseOldJournal(std::string_view Text)
{
  try {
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
  if (Lines.size() < 4 || Lines[0] != FormatLine || !ReadKeyed(Lines[1], ROMSizeWord, Size) ||
      !ReadKeyed(Lines[2], ROMCRCWord, CRC) || !ReadKeyed(Lines[3], ROMPathWord, Path) ||
      !ReadNumber(Size, Journal.Base.Size) || Journal.Base.Size < 0 || Journal.Base.Size > MaxROMSize ||
      CRC.size() > 8 || !ReadNumber(CRC, Journal.Base.CRC, 16))
    return std::nullopt;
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
    }
  }
  return Text;
}

std::string JournalTextOf(const TCorruptionHistory& History, const std::string& ROMPath)
{
  std::vector<TJournalOperation> Operations;
  for (std::size_t Index = 0; Index < History.Count(); ++Index)
    Operations.push_back({TJournalOperation::Apply, History.Step(Index), 0});
  for (std::size_t Index = 0; Index < History.Count(); ++Index)
    if (!History.IsOn(Index))
      Operations.push_back({TJournalOperation::SwitchOff, {}, Index});
  for (std::size_t Undone = History.Position(); Undone < History.Count(); ++Undone)
    Operations.push_back({TJournalOperation::Undo, {}, 0});
  return JournalHeaderText(IdentityOf(History.Base()), ROMPath) + JournalLinesText(Operations);
}

std::optional<TJournal> ParseJournal(std::string_view Text)
{
  if (Text.starts_with(RecipeFormatWord))
    return ParseOldJournal(Text);
  const std::vector<std::string_view> Lines = WholeLines(Text);
  std::optional<TJournal> Journal = ParseHeader(Lines);
  if (!Journal)
    return std::nullopt;
  for (std::size_t Line = 4; Line < Lines.size(); ++Line) {
    const std::optional<TJournalOperation> Operation =
        ReadOperation(Lines[Line], static_cast<std::int64_t>(Line + 1), Journal->Base.Size);
    if (!Operation)
      return std::nullopt;
    Journal->Operations.push_back(*Operation);
  }
  return Journal;
}
