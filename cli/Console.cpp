#include "Console.h"

#include "Errors.h"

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

void Tell(const std::string& Message)
{
  const std::string Shown = WithFullStop(Message) + '\n';
  std::fwrite(Shown.data(), 1, Shown.size(), stderr);
}

void FinishStandardOutput()
{
  errno = 0;
  if (std::fflush(stdout) != 0 || std::ferror(stdout))
    throw TError("Cannot write to standard output. " + SystemErrorText(errno != 0 ? errno : EIO));
}
