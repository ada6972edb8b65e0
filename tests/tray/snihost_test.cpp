// notivo under a StatusNotifierItem host, as XFCE, KDE Plasma, GNOME's AppIndicator and
// waybar host icons: a host of the test's own on a session bus of its own registers as
// org.kde.StatusNotifierWatcher and clicks the item as those hosts do. Each click opens
// the popup with its right edge at the cursor; a click on another window hides it.
#include <QCoreApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QMutexLocker>
#include <QStandardPaths>
#include <QStringList>
#include <gtest/gtest.h>

#include "xsession.h"

namespace {

const QString kWatcher = QStringLiteral("org.kde.StatusNotifierWatcher");
const QString kItem = QStringLiteral("org.kde.StatusNotifierItem");
const QString kProps = QStringLiteral("org.freedesktop.DBus.Properties");

// Waits with the test's own events served (the host answers on them).
template <class F>
bool serveUntil(F done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms) {
        if (done())
            return true;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(20);
    }
    return done();
}

// The watcher with one host registered; it records the items that register.
class Watcher : public QDBusVirtualObject {
public:
    // Qt reads the watcher's properties through its introspection.
    QString introspect(const QString&) const override
    {
        return QStringLiteral(
            "<interface name=\"org.kde.StatusNotifierWatcher\">"
            "<method name=\"RegisterStatusNotifierItem\"><arg name=\"service\" type=\"s\" direction=\"in\"/></method>"
            "<property name=\"IsStatusNotifierHostRegistered\" type=\"b\" access=\"read\"/>"
            "<property name=\"ProtocolVersion\" type=\"i\" access=\"read\"/>"
            "<property name=\"RegisteredStatusNotifierItems\" type=\"as\" access=\"read\"/>"
            "</interface>");
    }

    bool handleMessage(const QDBusMessage& m, const QDBusConnection& bus) override
    {
        QVariant value;
        if (m.interface() == kWatcher && m.member() == "RegisterStatusNotifierItem") {
            const QString named = m.arguments().value(0).toString();
            QMutexLocker lock(&mutex_);
            items_ << m.service() + (named.startsWith('/') ? named : QStringLiteral("/StatusNotifierItem"));
            bus.send(m.createReply());
            return true;
        }
        if (m.interface() != kProps)
            return false;
        const QVariantMap all{{"IsStatusNotifierHostRegistered", true},
                              {"ProtocolVersion", 0},
                              {"RegisteredStatusNotifierItems", QStringList()}};
        if (m.member() == "GetAll") {
            bus.send(m.createReply(all));
            return true;
        }
        if (m.member() == "Get") {
            bus.send(m.createReply(QVariant::fromValue(QDBusVariant(all.value(m.arguments().value(1).toString())))));
            return true;
        }
        return false;
    }

    // "service/path" of the first registered item, or "".
    QString item() const
    {
        QMutexLocker lock(&mutex_);
        return items_.value(0);
    }

private:
    mutable QMutex mutex_;
    QStringList items_;
};

}  // namespace

TEST(TrayHost, StatusNotifierHostActivationAndContextRequestOpenThePopupAtTheCursor)
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty() || QStandardPaths::findExecutable("openbox").isEmpty() || QStandardPaths::findExecutable("xmessage").isEmpty()
        || !XSession::drivable())
        GTEST_SKIP() << "dbus-daemon, openbox, xmessage, Xvfb or xdotool is not installed";

    XSession session;
    ASSERT_TRUE(session.start());
    Child bus;
    bus.process.start(daemon, {"--session", "--nofork", "--print-address=1"});
    ASSERT_TRUE(bus.process.waitForStarted(5000));
    QString address;
    ASSERT_TRUE(waitFor(
        [&] {
            bus.process.waitForReadyRead(50);
            address += QString::fromLatin1(bus.process.readAllStandardOutput());
            return address.contains('\n');
        },
        10000));
    address = address.trimmed();
    QDBusConnection host = QDBusConnection::connectToBus(address, QStringLiteral("trayhost"));
    ASSERT_TRUE(host.isConnected());
    Watcher watcher;
    ASSERT_TRUE(host.registerVirtualObject(QStringLiteral("/StatusNotifierWatcher"), &watcher));
    ASSERT_TRUE(host.registerService(kWatcher));

    QProcessEnvironment env = session.env();
    env.insert("DBUS_SESSION_BUS_ADDRESS", address);
    // A window manager, so that a click on another window takes the activation.
    Child wm;
    ASSERT_TRUE(session.startWindowManager(wm));
    Child other;
    const QString elsewhere = session.startOtherWindow(other);
    ASSERT_FALSE(elsewhere.isEmpty());

    Child program;
    program.process.setProcessEnvironment(env);
    program.process.start(QStringLiteral(QUORVEL_PROGRAM_DIR "/notivo"));
    ASSERT_TRUE(program.process.waitForStarted(5000));
    ASSERT_TRUE(serveUntil([&] { return !watcher.item().isEmpty(); }, 30000))
        << "no item registered: " << program.process.readAllStandardError().toStdString();
    const QString service = watcher.item().section('/', 0, 0);
    const QString path = "/" + watcher.item().section('/', 1);

    const auto call = [&](const QString& iface, const QString& objectPath, const QString& member,
                          const QVariantList& args) {
        QDBusMessage m = QDBusMessage::createMethodCall(service, objectPath, iface, member);
        m.setArguments(args);
        return host.call(m, QDBus::Block, 10000);
    };
    // The menu a host asks for at a right click is there: Qt's "/NO_DBUSMENU" is none.
    const QDBusMessage menuReply = call(kProps, path, "Get", {kItem, QStringLiteral("Menu")});
    const QString menu = menuReply.arguments().value(0).value<QDBusVariant>().variant().value<QDBusObjectPath>().path();
    ASSERT_FALSE(menu.isEmpty()) << menuReply.errorMessage().toStdString();
    EXPECT_NE(menu, "/NO_DBUSMENU");

    struct Click {
        const char* what;
        std::function<void(int, int)> send;
    };
    const Click clicks[] = {
        {"a click (Activate)", [&](int x, int y) { call(kItem, path, "Activate", {x, y}); }},
        {"a double click (two Activates)",
         [&](int x, int y) {
             call(kItem, path, "Activate", {x, y});
             call(kItem, path, "Activate", {x, y});
         }},
        // xfce4-panel, GNOME and waybar open the item's menu at a right click.
        {"a right click (the menu opens)",
         [&](int, int) {
             call("com.canonical.dbusmenu", menu, "AboutToShow", {0});
             call("com.canonical.dbusmenu", menu, "Event",
                  {0, QStringLiteral("opened"), QVariant::fromValue(QDBusVariant(0)), 0u});
         }},
        // KDE Plasma sends the context request.
        {"a right click (ContextMenu)", [&](int x, int y) { call(kItem, path, "ContextMenu", {x, y}); }},
    };
    int x = 700;
    for (const Click& click : clicks) {
        SCOPED_TRACE(click.what);
        session.xdotool({"mousemove", QString::number(x), "590"});
        click.send(x, 590);
        const QString popup = session.waitForWindow({"--name", "^Form10$"}, 10000);
        ASSERT_FALSE(popup.isEmpty());
        // It slides up until its bottom edge reaches the foot of the screen, its right edge at the cursor.
        QString geometry;
        EXPECT_TRUE(serveUntil(
            [&] {
                geometry = session.xdotool({"getwindowgeometry", "--shell", popup});
                const auto value = [&](const char* key) {
                    for (const QString& line : geometry.split('\n'))
                        if (line.startsWith(QLatin1String(key) + "="))
                            return line.section('=', 1).toInt();
                    return -1;
                };
                const int bottom = value("Y") + value("HEIGHT");
                return value("X") + value("WIDTH") == x && bottom >= 580 && bottom <= 620;
            },
            10000))
            << geometry.toStdString();
        // It is the active window and stays open, until a click on another window hides it.
        EXPECT_FALSE(serveUntil([&] { return session.windowsNamed("^Form10$").isEmpty(); }, 1500));
        session.click(elsewhere, 10, 10);
        EXPECT_TRUE(serveUntil([&] { return session.windowsNamed("^Form10$").isEmpty(); }, 10000));
        x -= 150;
    }
    endSessionOf(program);
}
