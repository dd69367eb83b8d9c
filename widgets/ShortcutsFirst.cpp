/*
 * Ignoring the ShortcutOverride lets the window's shortcut run. Returning true tells the caller
 * the event is handled.
 */
#include "ShortcutsFirst.h"

#include <QEvent>

bool LeaveShortcutsToWindow(QEvent* Event)
{
  if (Event->type() != QEvent::ShortcutOverride)
    return false;
  Event->ignore();
  return true;
}
