#pragma once

#include <string>
#include <string_view>

// Standard output carries results alone (ranges, seeds, facts, the files written), so that a
// script can read them; everything said to people goes to standard error.

// Line and a line end, on standard output.
void PrintLine(std::string_view Line);
// Text as it is, on standard output.
void PrintText(std::string_view Text);
// Line on standard output at once, for whoever reads it as a batch goes on.
void TellProgress(std::string_view Line);
// Message, as the window's error display shows it, on a line of standard error, its control
// characters shown as ShownText shows them.
void Tell(const std::string& Message);
// Lines someone else wrote (a core's log), each on a line of standard error, indented, its
// control characters shown as ShownText shows them.
void TellDetails(std::string_view Details);

// Text with its control characters (a file name may hold any) written out, so that none
// can move the terminal's cursor or start a new line: "\n", "\t", "\r", or "\x" and two
// hexadecimal digits.
std::string ShownText(std::string_view Text);

// Flushes standard output, raising TError when what was printed could not all be written
// (a full disk, a closed pipe), so that lost results never end as success.
void FinishStandardOutput();
