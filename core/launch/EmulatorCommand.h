#pragma once

#include <string>
#include <string_view>
#include <vector>

// The command that starts a player's own emulator with a ROM: a command line written as for
// a shell, with %f where the ROM's path goes ("fceux %f"). Tavrox runs it without a shell, so
// nothing in it is expanded ($HOME, ~, *): it is only split into words by the shell's rules of
// quoting, and the ROM's path put in place of %f in each word.

inline constexpr std::string_view ROMPlaceholder = "%f";

// The words of Command, split as a POSIX shell splits them: blanks between words; '...' keeps
// everything in it; "..." keeps everything but a backslash before " \ $ ` or a line end; a
// backslash outside quotes keeps the next character. Refused (TError, naming the place): an
// unclosed quote, a backslash at the end, a character outside quotes that only a shell would
// act on (| & ; < > ( ) `), a command without words, and one without %f after its program.
std::vector<std::string> SplitEmulatorCommand(std::string_view Command);

// The program and its arguments that run Command with the ROM at ROMPath.
std::vector<std::string> EmulatorArguments(std::string_view Command, const std::string& ROMPath);

// Word written so that a shell, and SplitEmulatorCommand, read it back as that one word: as it
// is when no character of it means anything to a shell, else in single quotes.
std::string QuoteWord(std::string_view Word);
