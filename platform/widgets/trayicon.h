#pragma once
// The notification-area icon.
#include <QIcon>
#include <QString>
#include <QSystemTrayIcon>
#include <functional>
#include <optional>

class TComponent;

enum {
    NIM_ADD = 0,
    NIM_MODIFY = 1,
    NIM_DELETE = 2
};

enum {
    NIF_MESSAGE = 1,
    NIF_ICON = 2,
    NIF_TIP = 4
};

// Mouse messages an icon delivers to its owner as the callback's lParam.
enum {
    WM_USER = 0x400,
    WM_MOUSEMOVE = 0x200,
    WM_LBUTTONDOWN = 0x201,
    WM_LBUTTONUP = 0x202,
    WM_LBUTTONDBLCLK = 0x203,
    WM_RBUTTONDOWN = 0x204,
    WM_RBUTTONUP = 0x205,
    WM_RBUTTONDBLCLK = 0x206,
    WM_MBUTTONDOWN = 0x207,
    WM_MBUTTONUP = 0x208
};

struct NOTIFYICONDATA {
    unsigned cbSize = 88;
    // The owner: icons are told apart by owner and uID. The owner receives the icon's
    // mouse events through callback, called with (uCallbackMessage, mouse message).
    TComponent* hWnd = nullptr;
    std::function<void(unsigned msg, unsigned lParam)> callback;
    unsigned uID = 0;
    unsigned uFlags = 0;
    unsigned uCallbackMessage = 0;
    QIcon hIcon;    // QIcon(path) for a picture file
    QString szTip;  // at most 63 characters are kept
};

// Adds, changes or removes an icon. Returns false for an add of an icon that exists
// or a change or removal of one that does not.
bool Shell_NotifyIcon(unsigned message, NOTIFYICONDATA* data);

// The mouse message a tray activation is delivered as: a double click 0x203, the
// context request 0x205, a single click 0x201; 0 for others, which are not delivered.
unsigned TrayMessageFor(QSystemTrayIcon::ActivationReason reason);

// The same on a StatusNotifierItem host, which sends one activation for a click and no
// double click: the activation is the double click 0x203, the context request 0x205.
unsigned TrayMessageForHost(QSystemTrayIcon::ActivationReason reason);

struct TrayCall {
    unsigned message = 0;  // NIM_ADD, NIM_MODIFY, NIM_DELETE
    TComponent* owner = nullptr;
    unsigned uID = 0, uFlags = 0, uCallbackMessage = 0;
    QString tip;
    bool hasIcon = false;
    bool result = false;
};

// Seam: when set, every Shell_NotifyIcon call is recorded and no real icon is shown;
// the icons are still kept, so a test can deliver mouse messages to them.
using TrayRecorder = std::function<void(const TrayCall&)>;

void SetTrayRecorder(TrayRecorder recorder);

// Delivers a mouse message to the added icon with this owner and uID as the
// notification area would; messages other than 0x201, 0x203 and 0x205 are dropped.
// Returns false when there is no such icon.
bool InjectTrayMessage(TComponent* owner, unsigned uID, unsigned mouseMessage);

// The tip of an added icon, or nothing when it is not there.
std::optional<QString> TrayIconTip(TComponent* owner, unsigned uID);
