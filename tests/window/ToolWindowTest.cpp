// Where tool windows go beside the main window: each where the screen has room, none on
// another.

#include "ToolWindow.h"

#include "WindowFixture.h"

namespace {

// Main ends at x 1087, and History starts 8 pixels past its right edge at 1096. The same gap
// explains the expected places: on the left, 700 - 8 - 520 = 172, and below History, 300 + 400 + 8
// = 708. On the narrow screen, 1030 + 520 = 1550, the free area's right end, and 520 + 560 = 1080,
// its bottom.
TEST(ToolWindowTest, EachGoesToTheFirstSideWithRoomBelowTheOnesThere)
{
  const QRect Screen(0, 0, 1920, 1080);
  const QRect Main(700, 300, 388, 300);
  const QRect History(1096, 300, 300, 400);
  struct TCase {
    const char* What;
    QSize Size;
    QList<QRect> Others;
    QRect Free;
    QPoint Place;
  };
  const TCase Cases[] = {
      {"the right side is free", {520, 560}, {}, Screen, {1096, 300}},
      {"below the one on the right", {300, 200}, {History}, Screen, {1096, 708}},
      {"no room below it: the left side", {520, 560}, {History}, Screen, {172, 300}},
      {"the right side full: below the one on the left",
       {520, 300},
       {QRect(1096, 300, 300, 780), QRect(172, 300, 520, 400)},
       Screen,
       {172, 708}},
      {"too tall to stand level with the main window: higher up, on the side with room",
       {520, 800},
       {QRect(1096, 0, 300, 400)},
       Screen,
       {172, 0}},
      {"a narrow screen: as far right as it allows, over the least of the main window",
       {520, 560},
       {},
       QRect(650, 0, 900, 1080),
       {1030, 520}},
      {"a wide window on a low screen: at the top, over the least of the main window",
       {1040, 500},
       {},
       QRect(0, 0, 1600, 700),
       {560, 0}},
  };
  // Free is the area a tool window may use, and Others are the tool windows already placed.
  for (const TCase& Case : Cases)
    EXPECT_EQ(ToolWindowPlace(Main, Case.Size, Case.Free, Case.Others), Case.Place) << Case.What;
}

} // namespace
