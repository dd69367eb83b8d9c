#pragma once

class QWidget;

// Makes a tool window beside the main window (History, and any later one) known to screen
// readers as a window named by its title, instead of as an unnamed part of the main window.
// Call it once, from the tool window's constructor.
void AnnounceAsToolWindow(QWidget& Window);
