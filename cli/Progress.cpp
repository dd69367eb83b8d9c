/*
 * Shows a batch's progress on standard error by writing a carriage return and the count over the
 * same line. Done shows only on a terminal, and only once QuietTime has passed since construction
 * and ShowInterval since the last showing; the destructor blanks whatever is still shown.
 */
#include "Progress.h"

#include <cstdio>
#include <string>
#include <unistd.h>

namespace {

constexpr auto QuietTime = std::chrono::seconds(1);
// Often enough to be seen moving, rarely enough to cost nothing.
constexpr auto ShowInterval = std::chrono::milliseconds(100);

void ShowOnLine(const std::string& Text)
{
  std::fputs(("\r" + Text).c_str(), stderr);
  std::fflush(stderr);
}

} // namespace

TBatchProgress::TBatchProgress(int TotalCount)
    : Total(TotalCount), Terminal(::isatty(STDERR_FILENO) == 1), Start(TClock::now())
{
}

TBatchProgress::~TBatchProgress()
{
  if (ShownLength > 0)
    ShowOnLine(std::string(ShownLength, ' ') + "\r");
}

void TBatchProgress::Done(int Count)
{
  if (!Terminal)
    return;
  const TClock::time_point Now = TClock::now();
  // The first showing waits only for a second to pass; after it, ShownLength is above zero and
  // every further one waits 100 ms since the last.
  if (Now - Start < QuietTime || (ShownLength > 0 && Now - LastShown < ShowInterval))
    return;
  const std::string Text = std::to_string(Count) + "/" + std::to_string(Total);
  ShowOnLine(Text);
  ShownLength = Text.size();
  LastShown = Now;
}
