#pragma once

class QEvent;

// Whether a field's event is the shortcut override, answered so that the window's menu
// shortcuts come before the field's own key bindings: Ctrl+X runs Exit instead of cutting,
// Ctrl+Z runs Undo instead of undoing the field's typing. Fields call it from event().
bool LeaveShortcutsToWindow(QEvent* Event);
