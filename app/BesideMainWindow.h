#pragma once

#include <QPoint>

class QWidget;

// Where a tool window goes the first time it is shown: beside the main window, on the side
// it prefers where the screen has room, else on the other, else as far to that side as the
// screen allows; its top level with the main window's, within the screen.
enum class TSide { Right, Left };
QPoint PlaceBesideMainWindow(const QWidget& Tool, const QWidget& MainWindow, TSide Preferred);
