#pragma once

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

class QWidget;

// Makes a tool window beside the main window (History, Play, and any later one) known to
// screen readers as a window named by its title, instead of as an unnamed part of the main
// window, and keeps it on its screen as it grows. Call it once, from the tool window's
// constructor.
void AnnounceAsToolWindow(QWidget& Window);

// Shows a tool window announced as above, raised and active; the first time, beside the main
// window (its parent) where ToolWindowPlace puts it.
void ShowToolWindow(QWidget& Window);

// Where a tool window of Size goes beside the main window Main, on a screen whose free area is
// Free, with Others (tool windows shown already) in the way: on the first side that has room,
// right then left, at Main's top or below the tool windows there, else as high as the screen
// and the tool windows there allow; where neither side has room,
// to the right of Main as far as the screen allows, at the top or the bottom of the screen,
// whichever covers less of Main.
QPoint ToolWindowPlace(const QRect& Main, const QSize& Size, const QRect& Free, const QList<QRect>& Others);
