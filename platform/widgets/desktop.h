#pragma once
// The desktop's work area, the cursor and the foreground window.
#include <optional>

class QWidget;
class TControl;

struct RECT {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom lie just outside
};

struct POINT {
    int x = 0, y = 0;
};

enum {
    SPI_GETWORKAREA = 48
};

// The desktop less its panels, of the primary screen.
RECT GetWorkArea();

// Only SPI_GETWORKAREA is known; it fills *rect (a RECT*) and gives true.
bool SystemParametersInfo(unsigned action, unsigned param, void* rect, unsigned winIni);

bool GetCursorPos(POINT* point);

QWidget* GetForegroundWindow();

// Brings the window to the front and makes it active.
bool SetForegroundWindow(QWidget* window);

bool SetForegroundWindow(TControl* control);

// Seams: a set value replaces the screen's. SeamGuard (platform/core/seams.h) resets
// these, the shell's and the tray's recorders.
void SetWorkAreaOverride(std::optional<RECT> area);

void SetCursorPosOverride(std::optional<POINT> pos);

// With the override on, GetForegroundWindow gives the window last set by the test or
// by SetForegroundWindow, and SetForegroundWindow touches no real window.
void SetForegroundOverride(bool on, QWidget* window = nullptr);
