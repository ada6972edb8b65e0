// The built program under a real X session with an accessibility bus, read the way a screen
// reader reads it (python3-pyatspi): every lesson's subject, every button's name and every
// field's name, in the main window, the New dialog and the lesson dialog; the focus that a
// navigation key gives the class panel.
#include "fileutil.h"
#include "pupil_fixture.h"
#include "timetable/model/dates.h"
#include "xsession.h"

#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <vector>

using namespace plandor;

namespace {

struct Node {
    int depth = 0;
    QString role, name, description, states, labels;
    bool has(const char* state) const { return states.split(',').contains(QLatin1String(state)); }
};

QString Subject(int j)
{
    return j == 0 ? QStringLiteral("Français & Éco") : QStringLiteral("Subject %1").arg(j);
}

// Debian's python, where python3-pyatspi lies, also when another python comes first on PATH.
QString Python()
{
    return QFile::exists("/usr/bin/python3") ? QStringLiteral("/usr/bin/python3") : QStringLiteral("python3");
}

bool ReaderAvailable()
{
    if (!XSession::drivable() || QStandardPaths::findExecutable("dbus-daemon").isEmpty()
        || QStandardPaths::findExecutable(Python()).isEmpty())
        return false;
    QProcess p;
    p.start(Python(), {"-c", "import pyatspi"});
    return p.waitForFinished(20000) && p.exitCode() == 0;
}

class Reader {
public:
    explicit Reader(const XSession& x) : env_(x.env()) {}

    // A session bus of its own; the accessibility bus is started from it when Qt asks.
    bool start()
    {
        bus_.process.setProcessEnvironment(env_);
        bus_.process.start("dbus-daemon", {"--session", "--nofork", "--print-address=1"});
        if (!bus_.process.waitForStarted(10000))
            return false;
        QString address;
        waitFor(
            [&] {
                bus_.process.waitForReadyRead(50);
                address += QString::fromLatin1(bus_.process.readAllStandardOutput());
                return address.contains('\n');
            },
            10000);
        address = address.trimmed();
        if (address.isEmpty())
            return false;
        env_.insert("DBUS_SESSION_BUS_ADDRESS", address);
        env_.insert("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
        env_.insert("NO_AT_BRIDGE", "0");
        return true;
    }
    QProcessEnvironment env() const { return env_; }

    // The program's objects as the bus gives them.
    std::vector<Node> tree(qint64 pid) const
    {
        QProcess p;
        p.setProcessEnvironment(env_);
        p.start(Python(), {QStringLiteral(QUORVEL_SOURCE_DIR "/tests/timetable/readertree.py"), QString::number(pid)});
        std::vector<Node> nodes;
        if (!p.waitForFinished(60000) || p.exitCode() != 0)
            return nodes;
        for (const QString& line : QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts)) {
            const QStringList f = line.split('\t');
            if (f.size() == 6)
                nodes.push_back({f[0].toInt(), f[1], f[2], f[3], f[4], f[5]});
        }
        return nodes;
    }

    // The tree once it holds what done looks for, within the deadline.
    std::vector<Node> treeWhen(qint64 pid, const std::function<bool(const std::vector<Node>&)>& done) const
    {
        std::vector<Node> nodes;
        waitFor([&] { return done(nodes = tree(pid)); }, 60000);
        return nodes;
    }

private:
    QProcessEnvironment env_;
    Child bus_;
};

int Count(const std::vector<Node>& nodes, const QString& role, const QString& name)
{
    return int(std::count_if(nodes.begin(), nodes.end(),
                             [&](const Node& n) { return n.role == role && n.name == name; }));
}

// The objects of the top-level window (depth 1) whose role is given, with all below it.
std::vector<Node> WindowOf(const std::vector<Node>& nodes, const QString& role)
{
    std::vector<Node> window;
    bool inside = false;
    for (const Node& n : nodes) {
        if (n.depth == 1)
            inside = n.role == role && n.has("showing");
        if (inside)
            window.push_back(n);
    }
    return window;
}

QString Listing(const std::vector<Node>& nodes)
{
    QString s;
    for (const Node& n : nodes)
        s += QString(n.depth, ' ') + n.role + " [" + n.name + "] (" + n.description + ") {" + n.states + "} <"
            + n.labels + ">\n";
    return s;
}

// Every button that shows has a name; every field that shows has a name or a label.
void ExpectEveryButtonAndFieldNamed(const std::vector<Node>& nodes)
{
    QStringList roles;  // of the objects above, by depth
    for (const Node& n : nodes) {
        roles = roles.mid(0, n.depth);
        const QString parent = roles.value(n.depth - 1);
        roles << n.role;
        // The edit inside a combo box is read with the combo box.
        if (!n.has("showing") || parent == "combo box")
            continue;
        if (n.role == "push button") {
            EXPECT_FALSE(n.name.trimmed().isEmpty()) << "a nameless button";
        }
        if (n.role == "text" || n.role == "combo box" || n.role == "list") {
            EXPECT_FALSE(n.name.trimmed().isEmpty() && n.labels.isEmpty()) << "a nameless " << n.role.toStdString();
        }
    }
}

TEST(PlandorProcess, AScreenReaderReadsEveryLessonButtonAndFieldOfTheWindowAndItsDialogs)
{
    if (!ReaderAvailable())
        GTEST_SKIP() << "no Xvfb, xdotool, dbus-daemon or python3-pyatspi";
    XSession x;
    ASSERT_TRUE(x.start());
    Reader reader(x);
    ASSERT_TRUE(reader.start());
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString folder = dir.path() + QStringLiteral("/program/");
    ASSERT_TRUE(copyFolderFiles(QStringLiteral(QUORVEL_PROGRAM_DIR), folder));
    ASSERT_TRUE(WritePupilTimetable(folder, dates::DayNumber(2000, 1, 3), Subject));

    QProcessEnvironment env = reader.env();
    env.insert(QStringLiteral("QUORVEL_REGISTRY"), dir.path() + QStringLiteral("/registry"));
    Child plandor;
    plandor.process.setProcessEnvironment(env);
    plandor.process.setWorkingDirectory(dir.path());
    plandor.process.start(folder + QStringLiteral("plandor"), {"Pupil"});
    ASSERT_TRUE(plandor.process.waitForStarted(10000));
    const qint64 pid = plandor.process.processId();
    const QString window = x.waitForWindow({"--name", "^Pupil\\.dfd$"}, 60000);
    ASSERT_FALSE(window.isEmpty()) << plandor.process.readAllStandardError().toStdString();

    // The main window: a frame named by its caption, with all 60 lessons.
    std::vector<Node> nodes = reader.treeWhen(pid, [](const std::vector<Node>& n) {
        return Count(n, "table cell", Subject(11)) == 5 && Count(n, "frame", "Pupil.dfd") == 1;
    });
    const std::vector<Node> main = WindowOf(nodes, "frame");
    for (int j = 0; j < 12; ++j)
        EXPECT_EQ(Count(main, "table cell", Subject(j)), 5) << Subject(j).toStdString() << "\n"
                                                            << Listing(main).toStdString();
    EXPECT_EQ(Count(main, "push button", "Create new Time-Table"), 1);
    EXPECT_EQ(Count(main, "push button", "one year back"), 1);
    EXPECT_EQ(Count(main, "label", "7b"), 1);
    ExpectEveryButtonAndFieldNamed(main);

    // The New dialog, from its picture button (the client area starts below the menu bar).
    x.click(window, 16, 30);
    const QString newDialog = x.waitForWindow({"--name", "^Create new user$"});
    ASSERT_FALSE(newDialog.isEmpty());
    nodes = reader.treeWhen(pid, [](const std::vector<Node>& n) { return Count(n, "dialog", "Create new user") == 1; });
    const std::vector<Node> created = WindowOf(nodes, "dialog");
    EXPECT_EQ(Count(created, "text", "Your name:"), 1) << Listing(created).toStdString();
    EXPECT_EQ(Count(created, "text", "Class name"), 1);
    EXPECT_EQ(Count(created, "push button", "OK"), 1);
    EXPECT_EQ(Count(created, "push button", "Cancel"), 1);
    ExpectEveryButtonAndFieldNamed(created);
    x.key(newDialog, "Escape");
    ASSERT_TRUE(waitFor([&] { return x.windowsNamed("^Create new user$").isEmpty(); }, 20000));

    // The lesson dialog, from the popup menu of Monday's first lesson (Alt+E is the
    // Homework button's, before the Edit menu's).
    const int shown = int(x.windowsOf(pid).size());
    x.click(window, 50, 93, 3);
    // The menu is a window of its own: its key goes once it shows.
    EXPECT_TRUE(waitFor([&] { return int(x.windowsOf(pid).size()) > shown; }, 20000));
    // "Change lesson", the second item.
    x.xdotool({"key", "Down", "Down", "Return"});
    const QString lessonDialog = x.waitForWindow({"--name", "^Change lesson "});
    ASSERT_FALSE(lessonDialog.isEmpty());
    nodes = reader.treeWhen(pid, [](const std::vector<Node>& n) {
        return std::any_of(n.begin(), n.end(), [](const Node& o) { return o.role == "dialog" && o.has("showing"); });
    });
    const std::vector<Node> lesson = WindowOf(nodes, "dialog");
    EXPECT_EQ(Count(lesson, "text", "Room"), 1) << Listing(lesson).toStdString();
    EXPECT_EQ(Count(lesson, "text", "Teacher"), 1);
    EXPECT_TRUE(std::any_of(lesson.begin(), lesson.end(),
                            [](const Node& n) { return n.role == "combo box" && n.labels == "Lesson"; }));
    EXPECT_EQ(Count(lesson, "push button", "OK"), 1);
    ExpectEveryButtonAndFieldNamed(lesson);
    x.key(lessonDialog, "Escape");
    ASSERT_TRUE(waitFor([&] { return x.windowsNamed("^Change lesson ").isEmpty(); }, 20000));

    // A navigation key puts the focus on the class panel, and the reader is told so; the
    // next lesson is the selected one.
    x.key(window, "alt+l");
    nodes = reader.treeWhen(pid, [](const std::vector<Node>& n) {
        return std::any_of(n.begin(), n.end(), [](const Node& o) { return o.name == "7b" && o.has("focused"); });
    });
    EXPECT_TRUE(std::any_of(nodes.begin(), nodes.end(),
                            [](const Node& n) { return n.role == "label" && n.name == "7b" && n.has("focused"); }))
        << Listing(WindowOf(nodes, "frame")).toStdString();
    EXPECT_TRUE(std::any_of(nodes.begin(), nodes.end(), [](const Node& n) {
        return n.role == "table cell" && n.name == Subject(1) && n.description == "Monday" && n.has("selected");
    }));

    endSessionOf(plandor);
}

}  // namespace
