/*
 * Turns a session record into the text of its lock file and back. SessionRecordText writes the
 * format line and then one escaped key-value line per field. ReadSessionRecord checks the format
 * line, cuts the rest into newline-ended lines split at their first space, and lets ReadLine fill
 * the field each key names. Any line that fails to read rejects the whole record, not just that
 * field.
 */
#include "safety/SessionRecord.h"

#include <charconv>
#include <cstdio>
#include <vector>

namespace {

constexpr std::string_view FormatLine = "tavrox-session 1";

} // namespace

std::string PathOnOneLine(std::string_view Path)
{
  std::string Text;
  for (const char Character : Path) {
    const auto Byte = static_cast<std::uint8_t>(Character);
    // The percent sign is escaped too, so every "%" in the text starts an escape: a newline
    // becomes "%0A" and a literal "%" becomes "%25".
    if (Byte < 0x20 || Byte == 0x7F || Byte == '%') {
      char Code[4];
      std::snprintf(Code, sizeof Code, "%%%02X", Byte);
      Text += Code;
    } else {
      Text += Character;
    }
  }
  return Text;
}

std::optional<std::string> PathFromLine(std::string_view Text)
{
  std::string Path;
  for (std::size_t At = 0; At < Text.size(); ++At) {
    if (Text[At] != '%') {
      Path += Text[At];
      continue;
    }
    unsigned Byte = 0;
    // Two characters must follow the "%": in "a%4" the escape at index 1 would need index 3, which
    // is past the end, so the line is rejected.
    if (At + 2 >= Text.size())
      return std::nullopt;
    const auto [End, Error] = std::from_chars(Text.data() + At + 1, Text.data() + At + 3, Byte, 16);
    // Both characters must be hexadecimal digits, so "%4G" is rejected because from_chars stops at
    // the G.
    if (Error != std::errc() || End != Text.data() + At + 3)
      return std::nullopt;
    Path += static_cast<char>(Byte);
    At += 2;
  }
  return Path;
}

namespace {

template <typename Number>
bool ReadNumber(std::string_view Text, Number& Value)
{
  const auto [End, Error] = std::from_chars(Text.data(), Text.data() + Text.size(), Value);
  return Error == std::errc() && End == Text.data() + Text.size();
}

bool ReadIdentity(std::string_view Text, std::optional<TFileIdentity>& Identity)
{
  const std::size_t Space = Text.find(' ');
  TFileIdentity Read;
  if (Space == std::string_view::npos || !ReadNumber(Text.substr(0, Space), Read.Device) ||
      !ReadNumber(Text.substr(Space + 1), Read.Inode))
    return false;
  Identity = Read;
  return true;
}

bool ReadPath(std::string_view Text, std::string& Path)
{
  const std::optional<std::string> Read = PathFromLine(Text);
  if (Read)
    Path = *Read;
  return Read.has_value();
}

bool ReadLine(std::string_view Key, std::string_view Value, TSessionRecord& Record)
{
  if (Key == "program") {
    // A value other than the two known names sets Program to Window but still fails the return,
    // which rejects the record.
    Record.Program = Value == "tavrox-cli" ? TSessionProgram::Command : TSessionProgram::Window;
    return Value == "tavrox-cli" || Value == "tavrox";
  }
  if (Key == "process")
    return ReadNumber(Value, Record.Process);
  if (Key == "rom")
    return ReadPath(Value, Record.ROMPath);
  if (Key == "rom-file")
    return ReadIdentity(Value, Record.ROMFile);
  if (Key == "backup")
    return ReadPath(Value, Record.BackupPath);
  if (Key == "journal")
    return ReadPath(Value, Record.JournalPath);
  return true; // a later version's: not this one's to know
}

} // namespace

std::string SessionRecordText(const TSessionRecord& Record)
{
  std::string Text(FormatLine);
  Text.append("\nprogram ").append(Record.Program == TSessionProgram::Command ? "tavrox-cli" : "tavrox");
  Text.append("\nprocess ").append(std::to_string(Record.Process));
  Text.append("\nrom ").append(PathOnOneLine(Record.ROMPath));
  // The rom-file line is left out when the identity is unknown, and ReadSessionRecord then leaves
  // ROMFile empty.
  if (Record.ROMFile)
    Text.append("\nrom-file ")
        .append(std::to_string(Record.ROMFile->Device))
        .append(" ")
        .append(std::to_string(Record.ROMFile->Inode));
  Text.append("\nbackup ").append(PathOnOneLine(Record.BackupPath));
  Text.append("\njournal ").append(PathOnOneLine(Record.JournalPath));
  return Text.append("\n");
}

std::optional<TSessionRecord> ReadSessionRecord(std::string_view Text, const std::string& LockPath)
{
  if (!Text.starts_with(std::string(FormatLine) + "\n"))
    return std::nullopt;
  Text.remove_prefix(FormatLine.size() + 1);
  TSessionRecord Record;
  Record.LockPath = LockPath;
  while (!Text.empty()) {
    const std::size_t End = Text.find('\n');
    // SessionRecordText ends every line with a newline, the last one too, so text without one was
    // cut short.
    if (End == std::string_view::npos)
      return std::nullopt; // written part-way
    const std::string_view Line = Text.substr(0, End);
    Text.remove_prefix(End + 1);
    const std::size_t Space = Line.find(' ');
    if (Space == std::string_view::npos || !ReadLine(Line.substr(0, Space), Line.substr(Space + 1), Record))
      return std::nullopt;
  }
  // A record without a ROM or backup path cannot name what it holds, and an empty "rom" value
  // fails here the same as a missing line.
  if (Record.ROMPath.empty() || Record.BackupPath.empty())
    return std::nullopt;
  return Record;
}

std::string HolderName(const TSessionRecord& Record)
{
  if (Record.Program == TSessionProgram::Command)
    return "tavrox-cli (process " + std::to_string(Record.Process) + ")";
  return "another Tavrox window";
}
