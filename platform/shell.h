#pragma once
// The shell services the programs call: opening files and addresses, the
// notification-area icon, the desktop work area, the cursor and the foreground window.
#include <QIcon>
#include <QString>
#include <QStringList>
#include <QSystemTrayIcon>
#include <functional>
#include <optional>

class TComponent;
class TControl;
class QWidget;

// Show commands passed on to a started program or document.
enum {
    SW_HIDE = 0,
    SW_SHOWNORMAL = 1,
    SW_NORMAL = 1,
    SW_SHOWMINIMIZED = 2,
    SW_SHOWMAXIMIZED = 3,
    SW_MAXIMIZE = 3,
    SW_SHOWNOACTIVATE = 4,
    SW_SHOW = 5,
    SW_MINIMIZE = 6,
    SW_SHOWMINNOACTIVE = 7,
    SW_SHOWNA = 8,
    SW_RESTORE = 9,
    SW_SHOWDEFAULT = 10
};

// Results of ShellExecute: above 32 means success.
enum { SHELL_EXECUTE_OK = 42, SHELL_FILE_NOT_FOUND = 2 };

// Splits a command line into words: blanks (space, tab) separate words, double
// quotes group them and are dropped. Inside a quoted group "" stands for one quote.
// Backslashes are ordinary characters except before a quote: 2n backslashes and a
// quote give n backslashes and the quote groups; 2n+1 give n backslashes and a
// literal quote.
QStringList SplitCommandLine(const QString& line);

// Opens file the way the desktop shell does. A relative file is taken in directory.
// An executable file (a program or a "#!" script) is started as its own detached
// process in directory with parameters split by SplitCommandLine; an address with
// the scheme http:, https:, mailto: or file:, a name that starts with "www." (as an
// http: address), and any other existing file or folder, is handed to the desktop's
// associated program. An existing file is always that file, also when its name reads
// like an address ("mailto:x.txt"); only a name that is no file is taken as an address.
// Nothing runs through a command shell. The verb and the show command are passed along but all verbs open.
// Returns SHELL_EXECUTE_OK (above 32) on success, SHELL_FILE_NOT_FOUND otherwise.
int ShellExecute(TComponent* owner, const QString& verb, const QString& file,
                 const QString& parameters, const QString& directory, int show);

// What ShellExecute decided for one call.
enum class ShellAction {
    NotFound,  // nothing to open
    Start,     // program started in a process of its own
    Open,      // existing file or folder handed to its associated program
    Url        // address handed to the desktop
};

struct ShellCall {
    QString verb, file, parameters, directory;
    int show = 0;
    ShellAction action = ShellAction::NotFound;
    QString target;         // the resolved program, file path or address
    QStringList arguments;  // the words of parameters, for a started program
    QString workingDir;     // the folder a program starts in
};

// Seam: when set, every ShellExecute call is handed to the recorder with its decision,
// and nothing is started or opened. The result stays what the decision gives.
using ShellExecuteRecorder = std::function<void(const ShellCall&)>;
void SetShellExecuteRecorder(ShellExecuteRecorder recorder);

// ---- Notification-area icon ------------------------------------------------------

enum { NIM_ADD = 0, NIM_MODIFY = 1, NIM_DELETE = 2 };
enum { NIF_MESSAGE = 1, NIF_ICON = 2, NIF_TIP = 4 };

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

// ---- Work area, cursor, foreground window -----------------------------------------

struct RECT {
    int left = 0, top = 0, right = 0, bottom = 0;  // right and bottom lie just outside
};
struct POINT {
    int x = 0, y = 0;
};

enum { SPI_GETWORKAREA = 48 };

// The desktop less its panels, of the primary screen.
RECT GetWorkArea();
// Only SPI_GETWORKAREA is known; it fills *rect (a RECT*) and gives true.
bool SystemParametersInfo(unsigned action, unsigned param, void* rect, unsigned winIni);
bool GetCursorPos(POINT* point);
QWidget* GetForegroundWindow();
// Brings the window to the front and makes it active.
bool SetForegroundWindow(QWidget* window);
bool SetForegroundWindow(TControl* control);

// Seams: a set value replaces the screen's. SeamGuard (seams.h) resets these and the
// recorders above.
void SetWorkAreaOverride(std::optional<RECT> area);
void SetCursorPosOverride(std::optional<POINT> pos);
// With the override on, GetForegroundWindow gives the window last set by the test or
// by SetForegroundWindow, and SetForegroundWindow touches no real window.
void SetForegroundOverride(bool on, QWidget* window = nullptr);

// ---- Documents and single arguments --------------------------------------------

// Opens file as a document with the desktop's associated program and never starts it,
// also when it is an executable file: for paths read from data files. A relative file
// is taken in directory. The recorder of ShellExecute sees the call as an Open (or a
// NotFound when there is nothing to open). Returns as ShellExecute does.
int ShellOpenDocument(TComponent* owner, const QString& file, const QString& directory,
                      int show);

// Quotes word so that SplitCommandLine gives it back as exactly one word, blanks,
// quotes and backslashes included.
QString QuoteCommandLineArgument(const QString& word);
