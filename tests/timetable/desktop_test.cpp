// The timetable program on a desktop: every caption of the main window and its dialogs
// stands out from the colour behind it, whatever the theme (Qt's default one, and in a child
// run under a real X server Qt's GTK platform theme with GTK's dark Adwaita); under a window
// manager every dialog and message box stands over the window it was shown from and has no
// taskbar button of its own.
#include "fileutil.h"
#include "mainwindow_fixture.h"
#include "pupil_fixture.h"
#include "xsession.h"

#include "platform/widgets/control.h"
#include "platform/widgets/private/widgetmap.h"
#include "timetable/elev.h"
#include "timetable/klasse.h"
#include "timetable/laere.h"
#include "timetable/nytskema.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QImage>
#include <QLibraryInfo>
#include <QMenuBar>
#include <QPalette>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QWidget>

#include <cmath>
#include <map>

using namespace plandor;

namespace {

double luminance(QRgb c)
{
    const auto channel = [](int v) {
        const double s = v / 255.0;
        return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
    };
    return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
}

// The contrast of the text in a rectangle of the picture with its background (its most
// frequent colour): the ratio of the pixel that differs from it most, 1 to 21 (3 is the
// least for text that stands out).
double captionContrast(const QImage& picture, const QRect& rect)
{
    std::map<QRgb, int> counts;
    const QRect r = rect.intersected(picture.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x)
            ++counts[picture.pixel(x, y)];
    if (counts.empty())
        return 0;
    QRgb back = counts.begin()->first;
    for (const auto& [colour, n] : counts)
        if (n > counts[back])
            back = colour;
    const double lb = luminance(back);
    double best = 1;
    for (const auto& entry : counts) {
        const double l = luminance(entry.first);
        best = std::max(best, (std::max(l, lb) + 0.05) / (std::min(l, lb) + 0.05));
    }
    return best;
}

// Each visible caption of the window (menu bar entries, controls with a caption or text)
// whose text its background hides: "name: ratio".
QStringList hiddenCaptions(QWidget* window)
{
    QApplication::processEvents();
    const QImage picture = window->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QStringList hidden;
    const auto check = [&](const QString& name, const QRect& rect) {
        const double ratio = captionContrast(picture, rect);
        if (ratio < 3)
            hidden << QStringLiteral("%1 in %2: %3").arg(name, window->windowTitle()).arg(ratio, 0, 'f', 2);
    };
    for (QMenuBar* bar : window->findChildren<QMenuBar*>())
        if (bar->isVisible())
            for (QAction* action : bar->actions())
                check(action->text(), QRect(bar->mapTo(window, bar->actionGeometry(action).topLeft()), bar->actionGeometry(action).size()));
    for (QWidget* w : window->findChildren<QWidget*>()) {
        TControl* control = ControlOfWidget(w);
        if (!control || control->Widget() != w || !w->isVisibleTo(window) || control->Text().trimmed().isEmpty())
            continue;
        // A control that another covers shows nothing of its caption.
        const QWidget* top = window->childAt(w->mapTo(window, w->rect().center()));
        if (top != w && !w->isAncestorOf(top))
            continue;
        // Inside the control's frame.
        const QRect inner = w->rect().adjusted(3, 3, -3, -3);
        if (inner.width() > 2 && inner.height() > 2)
            check(control->Text(), QRect(w->mapTo(window, inner.topLeft()), inner.size()));
    }
    return hidden;
}

class CaptionsTest : public MainWindowTest {
protected:
    // The theme's own colours, before the program sets up its application.
    const QColor themeText = QApplication::palette().color(QPalette::WindowText);
};

TEST_F(CaptionsTest, EveryCaptionStandsOutFromItsBackground)
{
    if (qEnvironmentVariableIsSet("QUORVEL_DARK_THEME")) {
        ASSERT_GT(themeText.lightness(), 128) << "the desktop theme is not dark";
    }
    CreateForms();
    CreateForm(newtime);
    CreateForm(Form7);
    CreateForm(Form8);
    CreateForm(Form12);
    ShowMainWindow();
    Form1->Show();
    EXPECT_EQ(hiddenCaptions(Form1->Widget()).join('\n').toStdString(), "");
    for (TForm* dialog : std::initializer_list<TForm*>{Form4, newtime, Form7, Form8, Form12}) {
        dialog->Show();
        EXPECT_EQ(hiddenCaptions(dialog->Widget()).join('\n').toStdString(), "");
        dialog->Hide();
    }
}

// The same test in a child under an X server with the GTK theme and dark Adwaita.
TEST(PlandorProcess, CaptionsStandOutInADarkGtkTheme)
{
    const QString plugin = QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platformthemes/libqgtk3.so";
    if (!XSession::available() || !QFile::exists(plugin) || !QFile::exists("/usr/share/themes/Adwaita-dark"))
        GTEST_SKIP() << "Xvfb, Qt's GTK platform theme or the dark Adwaita theme is not installed";
    XSession session;
    ASSERT_TRUE(session.start());
    QProcessEnvironment env = session.env();
    env.insert("QT_QPA_PLATFORMTHEME", "gtk3");
    env.insert("GTK_THEME", "Adwaita:dark");
    env.insert("QUORVEL_DARK_THEME", "1");
    QProcess child;
    child.setProcessEnvironment(env);
    child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=CaptionsTest.*"});
    ASSERT_TRUE(child.waitForFinished(120000));
    const QString said = QString::fromLocal8Bit(child.readAllStandardOutput() + child.readAllStandardError());
    EXPECT_EQ(child.exitCode(), 0) << said.toStdString();
    EXPECT_TRUE(said.contains("[  PASSED  ] 1 test")) << said.toStdString();
}

// The window an X window is transient for, as a number; 0 when none.
qulonglong transientFor(const XSession& session, const QString& window)
{
    const QString said = session.run("xprop", {"-id", window, "WM_TRANSIENT_FOR"});
    return said.section('#', 1).trimmed().toULongLong(nullptr, 0);
}

bool offTaskbar(const XSession& session, const QString& window)
{
    return session.run("xprop", {"-id", window, "_NET_WM_STATE"}).contains("_NET_WM_STATE_SKIP_TASKBAR");
}

TEST(PlandorProcess, DialogsAndMessageBoxesStandOverTheirWindowWithoutATaskbarButton)
{
    if (!XSession::drivable() || QStandardPaths::findExecutable("openbox").isEmpty() || QStandardPaths::findExecutable("xprop").isEmpty())
        GTEST_SKIP() << "Xvfb, xdotool, xprop or openbox is not installed";
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString folder = root.path() + "/program/";
    ASSERT_TRUE(copyFolderFiles(QUORVEL_PROGRAM_DIR, folder));
    ASSERT_TRUE(WritePupilTimetable(folder, 12668, [](int j) { return QString("Maths%1").arg(j); }));
    XSession session;
    ASSERT_TRUE(session.start());
    QProcessEnvironment env = session.env();
    env.insert("QUORVEL_REGISTRY", root.path() + "/registry");
    Child wm;
    ASSERT_TRUE(session.startWindowManager(wm));

    Child program;
    program.process.setProcessEnvironment(env);
    program.process.setWorkingDirectory(root.path());
    program.process.start(folder + "plandor", {"Pupil"});
    ASSERT_TRUE(program.process.waitForStarted(10000));
    const QString pid = QString::number(program.process.processId());
    const auto shown = [&](const QString& title) {
        return session.waitForWindow({"--all", "--pid", pid, "--name", "^" + title + "$"}, 60000);
    };
    const QString window = shown("Pupil.dfd");
    ASSERT_FALSE(window.isEmpty());
    EXPECT_FALSE(offTaskbar(session, window));

    // The new-timetable dialog, and the box its refused character gives.
    session.key(window, "alt+f");
    QThread::msleep(500);
    session.xdotool({"key", "n"});
    const QString dialog = shown("Create new user");
    ASSERT_FALSE(dialog.isEmpty());
    EXPECT_EQ(transientFor(session, dialog), window.toULongLong());
    EXPECT_TRUE(offTaskbar(session, dialog));
    session.xdotool({"type", "--delay", "20", "Kim/"});
    const QString box = shown("Information");
    ASSERT_FALSE(box.isEmpty());
    EXPECT_EQ(transientFor(session, box), dialog.toULongLong());
    EXPECT_TRUE(offTaskbar(session, box));
    session.key(box, "Return");
    EXPECT_TRUE(waitFor([&] { return session.windows({"--all", "--pid", pid, "--name", "^Information$"}).isEmpty(); }, 10000));
    session.key(dialog, "Escape");
    EXPECT_TRUE(waitFor([&] { return session.windows({"--all", "--pid", pid, "--name", "^Create new user$"}).isEmpty(); }, 10000));
    endSessionOf(program);
}

}  // namespace
