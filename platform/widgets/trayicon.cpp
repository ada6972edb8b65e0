/*
 * Emulates notify-icon calls on Qt's QSystemTrayIcon. Shell_NotifyIcon adds, modifies or deletes
 * entries in a static map keyed by owner and ID, creates a real Qt icon unless a recorder is set,
 * and reports each call to the recorder when one is set. Qt activations come back through
 * onActivated, which turns the reason into a mouse message and calls the entry's callback through
 * deliver. How a right click is detected depends on whether a StatusNotifierItem host was found.
 * InjectTrayMessage and TrayIconTip let tests drive and inspect entries directly.
 */
#include "platform/widgets/trayicon.h"

#include "platform/core/seams.h"
#include "platform/widgets/component.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QSystemTrayIcon>
#include <map>
#include <utility>

namespace {

struct TrayEntry {
    // The data last given; its uFlags only gain bits, so it lists every field ever set.
    NOTIFYICONDATA data;
    QPointer<QSystemTrayIcon> icon;  // none while the recorder is set
    QPointer<QMenu> contextMenu;     // only for a StatusNotifierItem host, never shown
};

using TrayKey = std::pair<TComponent*, unsigned>;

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
    // A tip of 100 characters keeps its first 63; shorter tips pass unchanged.
    return tip.left(63);
}

void deliver(const TrayKey& key, unsigned mouseMessage)
{
    // Only a left press, a left double click and a right release reach the callback. Any other
    // message, an unknown key, an entry without NIF_MESSAGE and an empty callback are all dropped
    // silently.
    if (mouseMessage != WM_LBUTTONDOWN && mouseMessage != WM_LBUTTONDBLCLK && mouseMessage != WM_RBUTTONUP)
        return;
    auto it = trayIcons().find(key);
    if (it == trayIcons().end())
        return;
    const NOTIFYICONDATA& d = it->second.data;
    if (!(d.uFlags & NIF_MESSAGE) || !d.callback)
        return;
    // A copy: the callback may remove the icon.
    auto callback = d.callback;
    callback(d.uCallbackMessage, mouseMessage);
}

// Delivers the right button's callback at its release over the icon: Qt reports the
// context request at the press on X11. A press that is released elsewhere gives none.
class RightReleaseWatcher : public QObject {
public:
    // Parented to the application object, so Qt frees it with the application if no release ever
    // comes; it filters every object's events until the first right release.
    explicit RightReleaseWatcher(const TrayKey& key) : QObject(qApp), key_(key) { qApp->installEventFilter(this); }

    bool eventFilter(QObject*, QEvent* event) override
    {
        // fired_ keeps the delivery to a single one per watcher, even if another release arrives
        // before the deferred deletion.
        if (event->type() == QEvent::MouseButtonRelease && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton && !fired_) {
            fired_ = true;
            qApp->removeEventFilter(this);
            // deleteLater waits for the event loop, so the object stays valid for the rest of this
            // call.
            deleteLater();
            if (overIcon(static_cast<QMouseEvent*>(event)->globalPosition().toPoint()))
                deliver(key_, WM_RBUTTONUP);
        }
        // Returning false lets the release still reach its own target.
        return false;
    }

private:
    bool overIcon(const QPoint& global) const
    {
        auto it = trayIcons().find(key_);
        // An icon already destroyed or an entry already removed counts as not under the cursor, so
        // nothing is delivered.
        return it != trayIcons().end() && it->second.icon && it->second.icon->geometry().contains(global);
    }

    TrayKey key_;
    bool fired_ = false;
};

// Qt hosts the icon as a StatusNotifierItem over D-Bus when the session bus has a watcher
// with a registered host, and as an XEmbed icon otherwise; it decides once, at its first
// icon, and so does this.
bool statusNotifierHost()
{
    // Evaluated once, at the first call; a host that appears or leaves later does not change the
    // result.
    static const bool hosted = [] {
        QDBusConnection bus = QDBusConnection::sessionBus();
        const QString watcher = QStringLiteral("org.kde.StatusNotifierWatcher");
        if (!bus.isConnected() || !bus.interface() || !bus.interface()->isServiceRegistered(watcher).value())
            return false;
        QDBusInterface props(watcher, QStringLiteral("/StatusNotifierWatcher"), watcher, bus);
        // If the property cannot be read, the QVariant is invalid and toBool gives false, so the
        // XEmbed path is taken.
        return props.property("IsStatusNotifierHostRegistered").toBool();
    }();
    return hosted;
}

void onActivated(const TrayKey& key, QSystemTrayIcon::ActivationReason reason)
{
    // With a host, every activation is delivered at once using the host's mapping; right clicks
    // also arrive through the exported menu's aboutToShow.
    if (statusNotifierHost()) {
        deliver(key, TrayMessageForHost(reason));
        return;
    }
    // Without a host, a context request made while the right button is still down waits for the
    // release over the icon; a request made with the button up goes out at once as WM_RBUTTONUP.
    if (reason == QSystemTrayIcon::Context && (QGuiApplication::mouseButtons() & Qt::RightButton)) {
        new RightReleaseWatcher(key);
        return;
    }
    // Trigger gives WM_LBUTTONDOWN and DoubleClick WM_LBUTTONDBLCLK; any other reason maps to 0,
    // which deliver drops.
    deliver(key, TrayMessageFor(reason));
}

void applyToIcon(TrayEntry& entry)
{
    if (!entry.icon)
        return;
    // Only fields whose flags are set are pushed to Qt; without NIF_ICON the icon keeps what it
    // had.
    if (entry.data.uFlags & NIF_ICON)
        entry.icon->setIcon(entry.data.hIcon);
    if (entry.data.uFlags & NIF_TIP)
        entry.icon->setToolTip(entry.data.szTip);
}

// Runs at static initialisation and registers a reset that clears the recorder, so real icons are
// created again after the seams are reset.
const bool seamResetRegistered = [] {
    RegisterSeamReset([] { trayRecorder() = nullptr; });
    return true;
}();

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
        return 0;
    }
}

unsigned TrayMessageForHost(QSystemTrayIcon::ActivationReason reason)
{
    switch (reason) {
    case QSystemTrayIcon::Trigger:
    case QSystemTrayIcon::DoubleClick:
        // With a host a single click also becomes WM_LBUTTONDBLCLK, so a click and a double click
        // both reach the double-click branch of the callback.
        return WM_LBUTTONDBLCLK;
    case QSystemTrayIcon::Context:
        return WM_RBUTTONUP;
    default:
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
    // The key pairs owner and ID, so one owner can hold several icons and the same ID can be used
    // under different owners.
    const TrayKey key{data->hWnd, data->uID};
    auto& icons = trayIcons();
    auto it = icons.find(key);
    bool result = false;
    switch (message) {
    case NIM_ADD:
        // Adding a key that already exists changes nothing and returns false.
        if (it == icons.end()) {
            TrayEntry& entry = icons[key];
            entry.data = *data;
            // The stored tip is truncated, but the recorder below still receives the caller's full
            // szTip.
            entry.data.szTip = limitTip(data->szTip);
            // With a recorder set, the entry keeps its data but gets no Qt icon; it can still be
            // injected and queried.
            if (!trayRecorder()) {
                entry.icon = new QSystemTrayIcon(qApp);
                // Using the icon as the context object ends the connection when the icon is
                // deleted.
                QObject::connect(entry.icon, &QSystemTrayIcon::activated, entry.icon,
                                 [key](QSystemTrayIcon::ActivationReason reason) { onActivated(key, reason); });
                if (statusNotifierHost()) {
                    // Hosts such as xfce4-panel ask only for the icon's menu at a right
                    // click: an empty one is exported, and its opening is the context request.
                    entry.contextMenu = new QMenu;
                    QObject::connect(entry.contextMenu, &QMenu::aboutToShow, entry.icon, [key] {
                        deliver(key, WM_RBUTTONUP);
                    });
                    entry.icon->setContextMenu(entry.contextMenu);
                }
                // The icon and tooltip are applied before show, so the icon never appears blank.
                applyToIcon(entry);
                entry.icon->show();
            }
            result = true;
        }
        break;
    case NIM_MODIFY:
        if (it != icons.end()) {
            NOTIFYICONDATA& d = it->second.data;
            // Each field changes only when its flag is set in this call; every other field keeps
            // its earlier value.
            if (data->uFlags & NIF_MESSAGE) {
                d.uCallbackMessage = data->uCallbackMessage;
                d.callback = data->callback;
            }
            if (data->uFlags & NIF_ICON)
                d.hIcon = data->hIcon;
            if (data->uFlags & NIF_TIP)
                d.szTip = limitTip(data->szTip);
            // Flags are OR'ed in and never cleared: an entry added with NIF_MESSAGE and then
            // modified with only NIF_TIP still delivers callbacks.
            d.uFlags |= data->uFlags;
            applyToIcon(it->second);
            result = true;
        }
        break;
    case NIM_DELETE:
        if (it != icons.end()) {
            if (it->second.icon) {
                it->second.icon->hide();
                // Deleting through data() resets the QPointers; deleting a null menu (XEmbed case)
                // does nothing.
                delete it->second.icon.data();
                delete it->second.contextMenu.data();
            }
            icons.erase(it);
            result = true;
        }
        break;
    default:
        break;
    }
    // The recorder sees every call, including failed ones and unknown messages, which carry result
    // false.
    if (trayRecorder()) {
        TrayCall call;
        call.message = message;
        call.owner = data->hWnd;
        call.uID = data->uID;
        call.uFlags = data->uFlags;
        call.uCallbackMessage = data->uCallbackMessage;
        call.tip = data->szTip;
        // hasIcon tells whether the call passed a non-null icon, whether or not NIF_ICON was set.
        call.hasIcon = !data->hIcon.isNull();
        call.result = result;
        trayRecorder()(call);
    }
    return result;
}

bool InjectTrayMessage(TComponent* owner, unsigned uID, unsigned mouseMessage)
{
    const TrayKey key{owner, uID};
    if (trayIcons().find(key) == trayIcons().end())
        return false;
    // Returns true for any existing entry, even when deliver drops the message.
    deliver(key, mouseMessage);
    return true;
}

std::optional<QString> TrayIconTip(TComponent* owner, unsigned uID)
{
    auto it = trayIcons().find(TrayKey{owner, uID});
    if (it == trayIcons().end())
        return std::nullopt;
    // Returns the stored, truncated tip; nullopt means no entry exists for that owner and ID.
    return it->second.data.szTip;
}
