// Any text is either refused as an emulator command, with the place of its mistake or the
// reason it cannot run, or split into words that, each quoted for a shell and joined again,
// split into the same words; the ROM's path then takes the place of every %f after the
// program, and nothing else changes.

#include "EmulatorCommand.h"
#include "Errors.h"

#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

namespace {

bool IsRefusal(std::string_view Message)
{
  return Message.starts_with("Emulator command, character ") ||
         Message.starts_with("The emulator command is empty") ||
         Message.starts_with("The emulator command does not say where the ROM goes");
}

void CheckCommand(std::string_view Text)
{
  std::vector<std::string> Words;
  try {
    Words = SplitEmulatorCommand(Text);
  } catch (const TError& Error) {
    if (!IsRefusal(Error.what()))
      std::abort();
    return;
  }
  std::string Quoted;
  for (const std::string& Word : Words)
    Quoted += QuoteWord(Word) + " ";
  if (SplitEmulatorCommand(Quoted) != Words)
    std::abort();
  const std::string ROM = "/my games/it's.nes";
  const std::vector<std::string> Arguments = EmulatorArguments(Text, ROM);
  if (Arguments.size() != Words.size() || Arguments.front() != Words.front())
    std::abort();
  for (std::size_t Word = 1; Word < Words.size(); ++Word)
    if ((Words[Word].find(ROMPlaceholder) == std::string::npos) != (Arguments[Word] == Words[Word]))
      std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size)
{
  CheckCommand({reinterpret_cast<const char*>(Data), Size});
  return 0;
}
