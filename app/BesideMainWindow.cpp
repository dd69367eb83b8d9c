/*
 * Places a tool window beside the main window, on the preferred side if it fits the screen's free
 * area, else on the other side, else pushed against that side's screen edge.
 */
#include "BesideMainWindow.h"

#include <QScreen>
#include <QWidget>

#include <algorithm>

namespace {

constexpr int GapToMainWindow = 8;

} // namespace

QPoint PlaceBesideMainWindow(const QWidget& Tool, const QWidget& MainWindow, TSide Preferred)
{
  const QRect Main = MainWindow.frameGeometry();
  const int Width = Tool.frameGeometry().width();
  // A main frame spanning x 100 to 899 and a tool 300 wide give Right = 907 and Left = 100 - 8 -
  // 300 = -208.
  const int Right = Main.right() + GapToMainWindow, Left = Main.left() - GapToMainWindow - Width;
  const QScreen* const Screen = MainWindow.screen();
  if (!Screen)
    return {Preferred == TSide::Right ? Right : Left, Main.top()};
  const QRect Free = Screen->availableGeometry();
  // QRect::right is the last pixel, hence the +1: a tool ending exactly at the screen's edge still
  // fits.
  const auto Fits = [&](int X) { return X >= Free.left() && X + Width <= Free.right() + 1; };
  const int First = Preferred == TSide::Right ? Right : Left, Second = Preferred == TSide::Right ? Left : Right;
  int X = Fits(First) ? First : Fits(Second) ? Second : Preferred == TSide::Right ? Free.right() + 1 - Width : Free.left();
  X = std::max(Free.left(), X);
  // The max keeps the clamp's bounds in order when the tool is taller than the free area, and it
  // is then pinned to the top.
  const int Top = std::clamp(Main.top(), Free.top(), std::max(Free.top(), Free.bottom() + 1 - Tool.frameGeometry().height()));
  return {X, Top};
}
