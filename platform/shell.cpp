/*
 * Emulates Windows shell calls on Qt: it splits and quotes command lines, chooses whether
 * ShellExecute starts a program, opens a document or opens an address, and keeps notification-area
 * icons in a map keyed by owner and id. Each group keeps a recorder or override in function-local
 * static storage. While a recorder is set, calls are handed to it instead of reaching Qt, and tray
 * icons are tracked without creating a QSystemTrayIcon. Tray clicks go from
 * QSystemTrayIcon::activated through onActivated to deliver, which passes a mouse message to the
 * stored callback. Work area, cursor and foreground window read QScreen, QCursor and QApplication
 * only when no override is set.
 */
#include "platform/shell.h"

#include "platform/forms.h"
#include "platform/seams.h"

#include <QApplication>
#include <QCursor>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPointer>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QUrl>
#include <QWidget>
#include <map>
#include <utility>

// ---- Command lines -------------------------------------------------------------

QStringList SplitCommandLine(const QString& line)
{
    // Splits words on spaces or tabs outside quotes. A backslash run is literal unless a quote
    // follows it. Before a quote, 2n backslashes give n and let the quote toggle quoting, while
    // 2n+1 give n and a literal quote. For example, a followed by three backslashes, a quote and b
    // gives a\"b, and "x y" z gives the two words x y and z.
    QStringList words;
    QString word;
    bool inWord = false;  // a word has begun, possibly empty ("")
    bool quoted = false;
    const int n = static_cast<int>(line.size());
    for (int i = 0; i < n;) {
        const QChar c = line[i];
        if (c == QLatin1Char('\\')) {
            int count = 0;
            while (i < n && line[i] == QLatin1Char('\\')) {
                ++count;
                ++i;
            }
            if (i < n && line[i] == QLatin1Char('"')) {
                // Half the run is kept; an odd run's last backslash escapes the quote.
                word.append(QString(count / 2, QLatin1Char('\\')));
                if (count % 2 == 1) {
                    word.append(QLatin1Char('"'));
                    ++i;
                }
                // an even run leaves the quote to the code below
            } else {
                word.append(QString(count, QLatin1Char('\\')));
            }
            // Even a run with nothing else starts a word.
            inWord = true;
            continue;
        }
        if (c == QLatin1Char('"')) {
            inWord = true;
            // Inside quotes, two quotes in a row give one literal quote and quoting stays on.
            if (quoted && i + 1 < n && line[i + 1] == QLatin1Char('"')) {
                word.append(QLatin1Char('"'));
                i += 2;
                continue;
            }
            quoted = !quoted;
            ++i;
            continue;
        }
        if (!quoted && (c == QLatin1Char(' ') || c == QLatin1Char('\t'))) {
            // Several spaces in a row produce no empty words; only "" does, through inWord.
            if (inWord) {
                words.append(word);
                word.clear();
                inWord = false;
            }
            ++i;
            continue;
        }
        word.append(c);
        inWord = true;
        ++i;
    }
    // An unclosed quote just runs to the end of the line, and its text still counts as a word.
    if (inWord)
        words.append(word);
    return words;
}

// ---- Shell execution -----------------------------------------------------------

namespace {

ShellExecuteRecorder& shellRecorder()
{
    // While this converts to false, ShellExecute and ShellOpenDocument act for real.
    static ShellExecuteRecorder recorder;
    return recorder;
}

bool isAddress(const QString& file)
{
    // Only these four schemes count, in any letter case; anything else that names no file is not
    // found.
    static const QRegularExpression scheme(QStringLiteral("^(https?|mailto|file):"),
                                           QRegularExpression::CaseInsensitiveOption);
    return scheme.match(file).hasMatch();
}

// The shell takes a name that starts with "www." as a web address without its scheme.
bool isWebHostName(const QString& file)
{
    return file.startsWith(QLatin1String("www."), Qt::CaseInsensitive) && file.size() > 4;
}

// A file that can be started: executable by this user and a program or a "#!"
// script. Documents with the execute bit (as on many removable drives) are opened.
bool isProgram(const QFileInfo& info)
{
    if (!info.isFile() || !info.isExecutable())
        return false;
    QFile f(info.absoluteFilePath());
    if (!f.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = f.read(4);
    // Only the first four bytes are read. A two-byte "#!" file still counts, but a document with
    // the execute bit does not.
    return head.startsWith("#!") || head == QByteArray("\x7f" "ELF", 4);
}

ShellCall decide(const QString& verb, const QString& file, const QString& parameters,
                 const QString& directory, int show)
{
    // The action starts as NotFound, so an empty file name or a missing, non-address name returns
    // it unchanged.
    ShellCall call{verb, file, parameters, directory, show, ShellAction::NotFound, {}, {}, {}};
    if (file.isEmpty())
        return call;
    QString path = file;
    // With no directory, a relative name is resolved against the process's current directory by
    // QFileInfo.
    if (QDir::isRelativePath(path) && !directory.isEmpty())
        path = QDir(directory).filePath(path);
    const QFileInfo info(path);
    // A file that is there is that file, also when its name reads like an address
    // ("mailto:x.txt" in its folder); only what names no file is taken as an address.
    if (!info.exists()) {
        if (isAddress(file)) {
            call.action = ShellAction::Url;
            call.target = file;
        } else if (isWebHostName(file)) {
            call.action = ShellAction::Url;
            call.target = QStringLiteral("http://") + file;
        }
        return call;
    }
    call.target = info.absoluteFilePath();
    if (isProgram(info)) {
        call.action = ShellAction::Start;
        // Parameters are split only for programs; verb and parameters play no part in the choice
        // and are otherwise only carried in the record.
        call.arguments = SplitCommandLine(parameters);
        call.workingDir = directory.isEmpty() ? QDir::currentPath() : directory;
    } else {
        call.action = ShellAction::Open;
    }
    return call;
}

}  // namespace

void SetShellExecuteRecorder(ShellExecuteRecorder recorder)
{
    shellRecorder() = std::move(recorder);
}

int ShellExecute(TComponent*, const QString& verb, const QString& file,
                 const QString& parameters, const QString& directory, int show)
{
    const ShellCall call = decide(verb, file, parameters, directory, show);
    // With a recorder, nothing is started; the result depends only on the decision.
    if (shellRecorder()) {
        shellRecorder()(call);
        return call.action == ShellAction::NotFound ? SHELL_FILE_NOT_FOUND : SHELL_EXECUTE_OK;
    }
    bool ok = false;
    switch (call.action) {
    case ShellAction::NotFound:
        break;
    case ShellAction::Start:
        // A program that fails to start is reported as not found, like a missing file.
        ok = QProcess::startDetached(call.target, call.arguments, call.workingDir);
        break;
    case ShellAction::Open:
        ok = QDesktopServices::openUrl(QUrl::fromLocalFile(call.target));
        break;
    case ShellAction::Url:
        ok = QDesktopServices::openUrl(QUrl(call.target, QUrl::TolerantMode));
        break;
    }
    return ok ? SHELL_EXECUTE_OK : SHELL_FILE_NOT_FOUND;
}

// ---- Notification-area icon ----------------------------------------------------

namespace {

struct TrayEntry {
    // A copy of the caller's data, with the tip already cut to length.
    NOTIFYICONDATA data;
    QPointer<QSystemTrayIcon> icon;  // none while the recorder is set
};

using TrayKey = std::pair<TComponent*, unsigned>;

// Keyed by owner and uID, so equal ids under different owners are separate icons.
std::map<TrayKey, TrayEntry>& trayIcons()
{
    static std::map<TrayKey, TrayEntry> icons;
    return icons;
}

TrayRecorder& trayRecorder()
{
    static TrayRecorder recorder;
    return recorder;
}

QString limitTip(const QString& tip)
{
    // Longer tips keep their first 63 characters, both in the stored data and on the shown icon.
    return tip.left(63);
}

void deliver(const TrayKey& key, unsigned mouseMessage)
{
    // Only these three messages reach the callback; 0 from TrayMessageFor and any other value are
    // dropped.
    if (mouseMessage != WM_LBUTTONDOWN && mouseMessage != WM_LBUTTONDBLCLK &&
        mouseMessage != WM_RBUTTONUP)
        return;
    auto it = trayIcons().find(key);
    if (it == trayIcons().end())
        return;
    const NOTIFYICONDATA& d = it->second.data;
    // NIF_MESSAGE is checked among the flags gathered over every add and modify, not only the last
    // call's.
    if (!(d.uFlags & NIF_MESSAGE) || !d.callback)
        return;
    // A copy: the callback may remove the icon.
    auto callback = d.callback;
    callback(d.uCallbackMessage, mouseMessage);
}

// Delivers the right button's callback at its release: Qt reports the context request
// at the press on X11.
class RightReleaseWatcher : public QObject {
public:
    // Parented to qApp and filtering every application event, so it sees the next right-button
    // release wherever it happens.
    explicit RightReleaseWatcher(const TrayKey& key) : QObject(qApp), key_(key) { qApp->installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent*>(event)->button() == Qt::RightButton && !fired_) {
            // fired_ and the removed filter make sure one watcher delivers at most one release
            // before it is deleted.
            fired_ = true;
            qApp->removeEventFilter(this);
            deleteLater();
            deliver(key_, WM_RBUTTONUP);
        }
        // Returns false, so the release still reaches its own receiver.
        return false;
    }

private:
    TrayKey key_;
    bool fired_ = false;
};

void onActivated(const TrayKey& key, QSystemTrayIcon::ActivationReason reason)
{
    // A context request while the right button is held waits for the release. A request with the
    // button already up, as from a keyboard, is delivered at once.
    if (reason == QSystemTrayIcon::Context && (QGuiApplication::mouseButtons() & Qt::RightButton)) {
        new RightReleaseWatcher(key);
        return;
    }
    deliver(key, TrayMessageFor(reason));
}

void applyToIcon(TrayEntry& entry)
{
    // Entries added under a tray recorder have no icon, so only their data changes.
    if (!entry.icon)
        return;
    if (entry.data.uFlags & NIF_ICON)
        entry.icon->setIcon(entry.data.hIcon);
    if (entry.data.uFlags & NIF_TIP)
        entry.icon->setToolTip(entry.data.szTip);
}

}  // namespace

unsigned TrayMessageFor(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::DoubleClick:
        return WM_LBUTTONDBLCLK;
    case QSystemTrayIcon::Context:
        return WM_RBUTTONUP;
    case QSystemTrayIcon::Trigger:
        return WM_LBUTTONDOWN;
    default:
        // Middle clicks and unknown reasons map to 0, which deliver ignores.
        return 0;
    }
}

void SetTrayRecorder(TrayRecorder recorder)
{
    trayRecorder() = std::move(recorder);
}

bool Shell_NotifyIcon(unsigned message, NOTIFYICONDATA* data)
{
    if (!data)
        return false;
    const TrayKey key{data->hWnd, data->uID};
    auto& icons = trayIcons();
    auto it = icons.find(key);
    bool result = false;
    switch (message) {
    case NIM_ADD:
        // Adding a key that already exists fails and leaves the entry as it was.
        if (it == icons.end()) {
            TrayEntry& entry = icons[key];
            entry.data = *data;
            entry.data.szTip = limitTip(data->szTip);
            // The recorder is checked only here: an entry added under it never gets an icon, even
            // after the recorder is cleared.
            if (!trayRecorder()) {
                entry.icon = new QSystemTrayIcon(qApp);
                QObject::connect(entry.icon, &QSystemTrayIcon::activated, entry.icon,
                                 [key](QSystemTrayIcon::ActivationReason reason) { onActivated(key, reason); });
                applyToIcon(entry);
                entry.icon->show();
            }
            result = true;
        }
        break;
    case NIM_MODIFY:
        if (it != icons.end()) {
            NOTIFYICONDATA& d = it->second.data;
            // The caller's flags pick which fields change; fields without a flag keep their stored
            // values.
            if (data->uFlags & NIF_MESSAGE) {
                d.uCallbackMessage = data->uCallbackMessage;
                d.callback = data->callback;
            }
            if (data->uFlags & NIF_ICON)
                d.hIcon = data->hIcon;
            if (data->uFlags & NIF_TIP)
                d.szTip = limitTip(data->szTip);
            // Flags are only ever added, so a field once set stays in effect across later
            // modifies.
            d.uFlags |= data->uFlags;
            applyToIcon(it->second);
            result = true;
        }
        break;
    case NIM_DELETE:
        if (it != icons.end()) {
            if (it->second.icon) {
                it->second.icon->hide();
                // The icon is deleted before the entry is erased, so no activation can reach a
                // removed key through it.
                delete it->second.icon.data();
            }
            icons.erase(it);
            result = true;
        }
        break;
    default:
        break;
    }
    // The recorder sees every call, including failed ones and unknown messages, with the caller's
    // untruncated tip.
    if (trayRecorder()) {
        TrayCall call;
        call.message = message;
        call.owner = data->hWnd;
        call.uID = data->uID;
        call.uFlags = data->uFlags;
        call.uCallbackMessage = data->uCallbackMessage;
        call.tip = data->szTip;
        call.hasIcon = !data->hIcon.isNull();
        call.result = result;
        trayRecorder()(call);
    }
    return result;
}

bool InjectTrayMessage(TComponent* owner, unsigned uID, unsigned mouseMessage)
{
    // Returns true for a known icon even when deliver drops the message or there is no callback.
    const TrayKey key{owner, uID};
    if (trayIcons().find(key) == trayIcons().end())
        return false;
    deliver(key, mouseMessage);
    return true;
}

std::optional<QString> TrayIconTip(TComponent* owner, unsigned uID)
{
    auto it = trayIcons().find(TrayKey{owner, uID});
    if (it == trayIcons().end())
        return std::nullopt;
    // The stored tip, already cut to 63 characters.
    return it->second.data.szTip;
}

// ---- Work area, cursor, foreground window ---------------------------------------

namespace {

std::optional<RECT>& workAreaOverride()
{
    // nullopt means the live screen value is used.
    static std::optional<RECT> area;
    return area;
}

std::optional<POINT>& cursorOverride()
{
    static std::optional<POINT> pos;
    return pos;
}

struct ForegroundOverride {
    // on is separate from window, so an override can also report no foreground window.
    bool on = false;
    QPointer<QWidget> window;
};

ForegroundOverride& foregroundOverride()
{
    static ForegroundOverride state;
    return state;
}

}  // namespace

void SetWorkAreaOverride(std::optional<RECT> area)
{
    workAreaOverride() = area;
}

void SetCursorPosOverride(std::optional<POINT> pos)
{
    cursorOverride() = pos;
}

void SetForegroundOverride(bool on, QWidget* window)
{
    foregroundOverride().on = on;
    foregroundOverride().window = window;
}

RECT GetWorkArea()
{
    if (workAreaOverride())
        return *workAreaOverride();
    RECT r;
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        const QRect g = screen->availableGeometry();
        r.left = g.x();
        r.top = g.y();
        // Right and bottom are exclusive: a 1920-wide screen at x 0 gives right 1920.
        r.right = g.x() + g.width();
        r.bottom = g.y() + g.height();
    }
    return r;
}

bool SystemParametersInfo(unsigned action, unsigned, void* rect, unsigned)
{
    // Only the work-area query is answered; every other action returns false.
    if (action != SPI_GETWORKAREA || !rect)
        return false;
    *static_cast<RECT*>(rect) = GetWorkArea();
    return true;
}

bool GetCursorPos(POINT* point)
{
    if (!point)
        return false;
    if (cursorOverride()) {
        *point = *cursorOverride();
        return true;
    }
    const QPoint p = QCursor::pos();
    point->x = p.x();
    point->y = p.y();
    return true;
}

QWidget* GetForegroundWindow()
{
    // Under the override, the recorded window is returned, even when it is null or has been
    // destroyed.
    if (foregroundOverride().on)
        return foregroundOverride().window;
    return QApplication::activeWindow();
}

bool SetForegroundWindow(TControl* control)
{
    // Null controls fail; otherwise the control's widget is used.
    return control && SetForegroundWindow(control->Widget());
}

bool SetForegroundWindow(QWidget* window)
{
    if (!window)
        return false;
    if (foregroundOverride().on) {
        // Under the override, the window is only recorded; nothing is raised.
        foregroundOverride().window = window;
        return true;
    }
    // The top-level window holding the widget is raised and activated, not the widget itself.
    QWidget* top = window->window();
    top->raise();
    top->activateWindow();
    return true;
}

// ---- Documents and single arguments --------------------------------------------

int ShellOpenDocument(TComponent*, const QString& file, const QString& directory, int show)
{
    // Unlike ShellExecute, any existing file is opened, programs included, and address-like names
    // are never opened.
    ShellCall call{QString(), file, QString(), directory, show, ShellAction::NotFound, {}, {}, {}};
    if (!file.isEmpty()) {
        QString path = file;
        if (QDir::isRelativePath(path) && !directory.isEmpty())
            path = QDir(directory).filePath(path);
        const QFileInfo info(path);
        if (info.exists()) {
            call.action = ShellAction::Open;
            call.target = info.absoluteFilePath();
        }
    }
    if (shellRecorder()) {
        shellRecorder()(call);
        return call.action == ShellAction::NotFound ? SHELL_FILE_NOT_FOUND : SHELL_EXECUTE_OK;
    }
    const bool ok = call.action == ShellAction::Open
                    && QDesktopServices::openUrl(QUrl::fromLocalFile(call.target));
    return ok ? SHELL_EXECUTE_OK : SHELL_FILE_NOT_FOUND;
}

QString QuoteCommandLineArgument(const QString& word)
{
    // Always quotes, so an empty word becomes "" and SplitCommandLine turns it back into one empty
    // word.
    QString quoted = QStringLiteral("\"");
    int backslashes = 0;
    for (const QChar c : word) {
        if (c == QLatin1Char('\\')) {
            ++backslashes;
            continue;
        }
        if (c == QLatin1Char('"')) {
            // 2n+1 backslashes before a quote give n backslashes and the quote itself.
            quoted.append(QString(2 * backslashes + 1, QLatin1Char('\\')));
            quoted.append(c);
        } else {
            // Backslashes not followed by a quote are kept as they are, since SplitCommandLine
            // keeps them literally.
            quoted.append(QString(backslashes, QLatin1Char('\\')));
            quoted.append(c);
        }
        backslashes = 0;
    }
    // Backslashes before the closing quote are doubled so that it still closes.
    quoted.append(QString(2 * backslashes, QLatin1Char('\\')));
    quoted.append(QLatin1Char('"'));
    return quoted;
}
