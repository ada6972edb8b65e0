#pragma once
// How the programs meet the desktop's window system: which Qt platform they use, the one
// palette every control draws with, and the window each form or message box belongs to.

class QWidget;

// Before the application object exists: where an X server is reachable the programs use
// Qt's xcb platform, on which windows place themselves, unless the user named a platform
// (QT_QPA_PLATFORM or -platform).
void ChooseWindowSystem(int argc, char** argv);

// The classic light system colours, for every widget class the desktop theme may colour:
// the named colours the forms paint stay readable with the text roles drawn on them,
// whatever the theme (a dark one included).
void ApplySystemPalette();

// The window a form or message box about to show is shown from: the active window,
// else the main form while it is visible; none for a window that is that window.
QWidget* OwnerWindowFor(const QWidget* window);

// Before a window shows: it stands over its owner (WM_TRANSIENT_FOR, the Wayland parent);
// without a taskbar button of its own, it stays off the taskbar and the pager on X11.
void BelongTo(QWidget* window, QWidget* owner, bool taskbarButton);
