/*
 * Writes results to standard output and messages to standard error, where Tell and TellDetails
 * both pass the text through ShownText. Output stays buffered except in TellProgress, which
 * flushes each line, and FinishStandardOutput, which flushes and reports a failed write.
 */
#include "Console.h"

#include "Errors.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>

void PrintLine(std::string_view Line)
{
  PrintText(Line);
  std::fputc('\n', stdout);
}

void PrintText(std::string_view Text)
{
  std::fwrite(Text.data(), 1, Text.size(), stdout);
}

void TellProgress(std::string_view Line)
{
  PrintLine(Line);
  std::fflush(stdout);
}

// Bytes from 0x20 up, except 0x7F, pass through unchanged, so UTF-8 names keep their letters; an
// escape byte (0x1B) comes out as \x1B.
std::string ShownText(std::string_view Text)
{
  std::string Shown;
  for (const char Character : Text) {
    const auto Byte = static_cast<unsigned char>(Character);
    if (Byte >= 0x20 && Byte != 0x7F) {
      Shown += Character;
    } else if (Character == '\n') {
      Shown += "\\n";
    } else if (Character == '\t') {
      Shown += "\\t";
    } else if (Character == '\r') {
      Shown += "\\r";
    } else {
      char Code[8];
      std::snprintf(Code, sizeof Code, "\\x%02X", Byte);
      Shown += Code;
    }
  }
  return Shown;
}

void Tell(const std::string& Message)
{
  const std::string Shown = ShownText(WithFullStop(Message)) + '\n';
  std::fwrite(Shown.data(), 1, Shown.size(), stderr);
}

void TellDetails(std::string_view Details)
{
  while (!Details.empty()) {
    // find gives npos on a last line without a line end; min clamps it to the size, so that line
    // still prints.
    const std::size_t End = std::min(Details.find('\n'), Details.size());
    const std::string Shown = "  " + ShownText(Details.substr(0, End)) + '\n';
    std::fwrite(Shown.data(), 1, Shown.size(), stderr);
    Details.remove_prefix(std::min(End + 1, Details.size()));
  }
}

void FinishStandardOutput()
{
  // errno is cleared first so that an earlier value is not reported; EIO is used when the failed
  // flush set none.
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    throw TError("Cannot write to standard output. " + SystemErrorText(errno != 0 ? errno : EIO));
}
