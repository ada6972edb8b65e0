/*
 * Tests the shell-launch layer. SplitCommandLine turns a parameter string into words. ShellExecute
 * and ShellOpenDocument choose between starting a program, opening a document, handing an address
 * to the desktop opener, or reporting not found. The tray-icon and screen seams are tested too.
 * Most shell tests install a recorder with SetShellExecuteRecorder, so each call is reported as
 * one ShellCall and nothing is launched. Tests that need a real start clear the recorder, and
 * fakeOpener puts a scripted xdg-open first in PATH so the script can write its exact arguments to
 * files. The seams are set through free functions and outlive a test, so each test resets what it
 * sets; SeamGuard, tested last, resets them all when its scope ends.
 */
#include "platform/core/seams.h"
#include "platform/core/shell.h"
#include "platform/widgets/desktop.h"
#include "platform/widgets/forms.h"
#include "platform/widgets/trayicon.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

#include <vector>

// Rules read from the table: blanks and tabs separate words and runs of them collapse. Double
// quotes group text and may sit mid-word, as in a"b c"d giving ab cd. An empty pair gives an empty
// word, a doubled quote inside a group gives one literal quote, and an unclosed group runs to the
// end. A backslash stays literal unless quotes follow it, so "dir\\" gives dir\. Shell characters
// such as ;, $( ), backquotes and single quotes are ordinary text.
TEST(SplitCommandLine, Table)
{
    // Each case is a UTF-8 line and the exact words it must split into.
    struct Case {
        const char* line;
        QStringList words;
    };
    const std::vector<Case> cases = {
        {"", {}},
        {"   ", {}},
        {"Team", {"Team"}},
        {"Team Blue", {"Team", "Blue"}},
        {"  Team   Blue  ", {"Team", "Blue"}},
        {"Team\tBlue", {"Team", "Blue"}},
        {"\"Team Blue\"", {"Team Blue"}},
        {"a\"b c\"d e", {"ab cd", "e"}},
        {"\"\" x", {"", "x"}},
        {"\"a \"\"q\"\" b\"", {"a \"q\" b"}},
        {"\"unclosed group", {"unclosed group"}},
        {"a\\b c\\\\d", {"a\\b", "c\\\\d"}},
        {"\\\"x\\\"", {"\"x\""}},
        {"\"dir\\\\\" next", {"dir\\", "next"}},
        {"; touch pwned", {";", "touch", "pwned"}},
        {"$(id) `id` 'a b'", {"$(id)", "`id`", "'a", "b'"}},
    };
    // The input line is streamed into the failure message so that a failing row can be identified.
    for (const Case& c : cases)
        EXPECT_EQ(SplitCommandLine(QString::fromUtf8(c.line)), c.words) << c.line;
}

namespace {

// Records each ShellExecute into calls through the recorder, and creates files in a temporary
// folder that is removed with the fixture.
class ShellRecorderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An ASSERT in SetUp stops the test before any case runs against a missing folder.
        ASSERT_TRUE(dir.isValid());
        // From here on, ShellExecute reports a ShellCall instead of launching anything, until a
        // test clears the recorder.
        SetShellExecuteRecorder([this](const ShellCall& c) { calls.push_back(c); });
    }
    void TearDown() override
    {
        // The recorder captures this fixture, so it must be cleared before the fixture goes, or
        // the next test would write into a dead object.
        SetShellExecuteRecorder(nullptr);
        // savedPath is only filled by fakeOpener, so PATH is restored only when it was changed.
        if (!savedPath.isNull())
            qputenv("PATH", savedPath);
    }

    // A desktop opener of the script's making, first in PATH, in place of the recorder.
    void fakeOpener(const QByteArray& script)
    {
        // The real opener must run, so the recorder that would swallow the call is removed.
        SetShellExecuteRecorder(nullptr);
        ASSERT_TRUE(QDir().mkpath(dir.filePath("bin")));
        write("bin/xdg-open", script, true);
        savedPath = qgetenv("PATH");
        // The script's folder is prepended, so it is found before any system xdg-open; the old
        // value is kept for TearDown.
        qputenv("PATH", QFile::encodeName(dir.filePath("bin")) + ":" + savedPath);
    }

    // Writes content to a file under the temporary folder and returns its full path. A failed open
    // is an EXPECT, not an ASSERT, so the test goes on and fails later on that file.
    QString write(const QString& name, const QByteArray& content, bool executable)
    {
        const QString path = dir.filePath(name);
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        // setPermissions replaces every bit, so group and others get none and only the owner may
        // run the file.
        QFile::Permissions p = QFile::ReadOwner | QFile::WriteOwner;
        if (executable)
            p |= QFile::ExeOwner;
        f.setPermissions(p);
        return path;
    }

    QTemporaryDir dir;
    std::vector<ShellCall> calls;
    QByteArray savedPath;
};

}  // namespace

TEST_F(ShellRecorderTest, DecidesBetweenProgramDocumentAndAddress)
{
    // An executable script, so "plandor" is started rather than opened.
    write("plandor", "#!/bin/sh\nexit 0\n", true);
    write("notes.txt", "text", false);
    // A document with the execute bit, as on removable drives, is opened, not run.
    write("report.doc", "not a program", true);
    // A path named by its full name is that file, however it reads; an address is never
    // looked for as a file, also when one of its name lies in the folder.
    write("mailto:x.txt", "text", false);
    write("http:notes.txt", "text", false);
    // The folder "https:" makes the relative path https:/evil.sh name a real executable inside d,
    // next to the address of the same spelling.
    ASSERT_TRUE(QDir(dir.path()).mkpath("https:"));
    write("https:/evil.sh", "#!/bin/sh\ntouch pwned\n", true);
    write("www.evil.sh", "#!/bin/sh\ntouch pwned\n", true);

    // target is compared after cleanPath, and result is ShellExecute's return code.
    struct Case {
        QString file, parameters, directory;
        ShellAction action;
        QString target;
        int result;
    };
    const QString d = dir.path();
    const std::vector<Case> cases = {
        {"plandor", "Team Blue", d, ShellAction::Start, d + "/plandor", SHELL_EXECUTE_OK},
        {d + "/plandor", " ", "", ShellAction::Start, d + "/plandor", SHELL_EXECUTE_OK},
        {"notes.txt", " ", d, ShellAction::Open, d + "/notes.txt", SHELL_EXECUTE_OK},
        {"report.doc", "", d, ShellAction::Open, d + "/report.doc", SHELL_EXECUTE_OK},
        {".", "", d, ShellAction::Open, d, SHELL_EXECUTE_OK},
        {"http://example.org/a b", "", d, ShellAction::Url, "http://example.org/a b",
         SHELL_EXECUTE_OK},
        {"MAILTO:pupil@example.org", "", "", ShellAction::Url, "MAILTO:pupil@example.org",
         SHELL_EXECUTE_OK},
        {"mailto:x.txt", " ", d, ShellAction::Url, "mailto:x.txt", SHELL_EXECUTE_OK},
        {"https://evil.sh", " ", d, ShellAction::Url, "https://evil.sh", SHELL_EXECUTE_OK},
        {"https:/evil.sh", " ", d, ShellAction::Url, "https:/evil.sh", SHELL_EXECUTE_OK},
        {"www.evil.sh", " ", d, ShellAction::Url, "http://www.evil.sh", SHELL_EXECUTE_OK},
        {"javascript:evil.sh", " ", d, ShellAction::NotFound, "", SHELL_FILE_NOT_FOUND},
        {d + "/http:notes.txt", " ", "", ShellAction::Open, d + "/http:notes.txt", SHELL_EXECUTE_OK},
        {"mailto:y.txt", " ", d, ShellAction::Url, "mailto:y.txt", SHELL_EXECUTE_OK},
        // A web address typed without its scheme, as the shell takes it.
        {"www.example.org", " ", d, ShellAction::Url, "http://www.example.org", SHELL_EXECUTE_OK},
        {"WWW.example.org/a", "", "", ShellAction::Url, "http://WWW.example.org/a", SHELL_EXECUTE_OK},
        {"www.", "", d, ShellAction::NotFound, "", SHELL_FILE_NOT_FOUND},
        {"www.example.org:8080/a", "", d, ShellAction::Url, "http://www.example.org:8080/a", SHELL_EXECUTE_OK},
        {"missing.doc", "", d, ShellAction::NotFound, "", SHELL_FILE_NOT_FOUND},
        {"", "", d, ShellAction::NotFound, "", SHELL_FILE_NOT_FOUND},
        {"javascript:alert(1)", "", d, ShellAction::NotFound, "", SHELL_FILE_NOT_FOUND},
        // Every other scheme goes to the program the desktop has for it.
        {"ftp://ftp.example.org/x", " ", d, ShellAction::Url, "ftp://ftp.example.org/x", SHELL_EXECUTE_OK},
        {"file:///tmp/a%20b.txt", " ", d, ShellAction::Url, "file:///tmp/a%20b.txt", SHELL_EXECUTE_OK},
        {"news:comp.lang.c++", " ", d, ShellAction::Url, "news:comp.lang.c++", SHELL_EXECUTE_OK},
        {"c:notes.txt", " ", d, ShellAction::Url, "c:notes.txt", SHELL_EXECUTE_OK},
    };
    for (const Case& c : cases) {
        calls.clear();
        EXPECT_EQ(ShellExecute(nullptr, "", c.file, c.parameters, c.directory, SW_SHOW), c.result)
            << c.file.toStdString();
        // Even not-found cases are recorded exactly once, with an empty target.
        ASSERT_EQ(calls.size(), 1u);
        EXPECT_EQ(calls[0].action, c.action) << c.file.toStdString();
        // Both sides are cleaned, so the "." case's target d matches however the code joins it.
        EXPECT_EQ(QDir::cleanPath(calls[0].target), QDir::cleanPath(c.target))
            << c.file.toStdString();
        EXPECT_EQ(calls[0].file, c.file);
        EXPECT_EQ(calls[0].show, SW_SHOW);
    }

    calls.clear();
    // The parameters go through SplitCommandLine: the doubled blank collapses, and the quoted
    // group stays one word.
    ShellExecute(nullptr, "", "plandor", "Team  \"Blue Class\"", d, SW_SHOW);
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].arguments, (QStringList{"Team", "Blue Class"}));
    EXPECT_EQ(calls[0].workingDir, d);
}

// A real start: the words arrive one by one and nothing in them is interpreted.
TEST_F(ShellRecorderTest, StartsProgramWithSeparateWordsAndNoShell)
{
    // No recorder, so ShellExecute really starts the script.
    SetShellExecuteRecorder(nullptr);
    // The script writes each argument on its own line, then its working folder. It writes to a
    // temporary name and renames the file, so the test never reads half a file.
    write("echoargs",
          "#!/bin/sh\n"
          "for a in \"$@\"; do printf '%s\\n' \"$a\"; done > args.tmp\n"
          "pwd >> args.tmp\n"
          "mv args.tmp args.txt\n",
          true);
    // A shell would split at ;, expand $HOME and run the backquoted id. The expected list shows
    // each arriving as literal text.
    const QString parameters =
        "plain \"two words\" \"; touch pwned\" $HOME \"a \"\"quoted\"\" word\" `id`";
    ASSERT_EQ(ShellExecute(nullptr, "open", "echoargs", parameters, dir.path(), SW_SHOW),
              SHELL_EXECUTE_OK);

    QElapsedTimer clock;
    clock.start();
    // Polls every 20 ms for up to 10 s for the renamed file.
    while (!QFile::exists(dir.filePath("args.txt")) && clock.elapsed() < 10000)
        QThread::msleep(20);
    QFile out(dir.filePath("args.txt"));
    ASSERT_TRUE(out.open(QIODevice::ReadOnly));
    const QStringList lines = QString::fromUtf8(out.readAll()).split('\n', Qt::SkipEmptyParts);
    const QStringList expected = {"plain", "two words", "; touch pwned", "$HOME",
                                  "a \"quoted\" word", "`id`",
                                  QDir(dir.path()).canonicalPath()};
    EXPECT_EQ(lines, expected);
    // No file named pwned appeared, so the text after ; was never run as a command.
    EXPECT_FALSE(QFile::exists(dir.filePath("pwned")));
}

// What the desktop's opener receives: the address as exactly one argument, never an
// empty one, a blank (a pasted line break) included.
TEST_F(ShellRecorderTest, TheOpenerGetsTheAddressAsOneArgument)
{
    // The opener writes its argument count, then each argument in brackets, to the path in
    // $OPENED. The brackets make blanks and empty arguments visible.
    fakeOpener("#!/bin/sh\n"
               "{ echo \"$#\"; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } > \"$OPENED.tmp\"\n"
               "mv \"$OPENED.tmp\" \"$OPENED\"\n");
    const struct {
        QString file, opened;
    } cases[] = {
        {"www.example.org/a b", "1\n[http://www.example.org/a b]\n"},
        {"www.example .org", "1\n[http://www.example .org]\n"},
        {"ftp://ftp.example.org/x", "1\n[ftp://ftp.example.org/x]\n"},
        {"https://example.org/?q=a%20b&x=$HOME", "1\n[https://example.org/?q=a%20b&x=$HOME]\n"},
        {"file:///tmp/a b.txt", "1\n[file:///tmp/a b.txt]\n"},
        // A program at the address's path is not started: the opener gets the address.
        {"https://evil.sh", "1\n[https://evil.sh]\n"},
        {"www.evil.sh", "1\n[http://www.evil.sh]\n"},
    };
    // The same executables as in the recorded test, placed at the addresses' paths, to show that
    // they are not run.
    ASSERT_TRUE(QDir(dir.path()).mkpath("https:"));
    write("https:/evil.sh", "#!/bin/sh\ntouch pwned\n", true);
    write("www.evil.sh", "#!/bin/sh\ntouch pwned\n", true);
    int n = 0;
    for (const auto& c : cases) {
        // Each case gets its own output file (opened1, opened2, …), so a late write from one case
        // cannot satisfy the next case's wait.
        const QString opened = dir.filePath(QString("opened%1").arg(++n));
        // The opener inherits OPENED from this process's environment.
        qputenv("OPENED", QFile::encodeName(opened));
        EXPECT_EQ(ShellExecute(nullptr, "", c.file, " ", dir.path(), SW_SHOW), SHELL_EXECUTE_OK);
        QElapsedTimer clock;
        clock.start();
        while (!QFile::exists(opened) && clock.elapsed() < 10000)
            QThread::msleep(20);
        QFile out(opened);
        ASSERT_TRUE(out.open(QIODevice::ReadOnly)) << c.file.toStdString();
        EXPECT_EQ(QString::fromUtf8(out.readAll()), c.opened);
    }
    // Neither decoy script ran.
    EXPECT_FALSE(QFile::exists(dir.filePath("pwned")));
    EXPECT_FALSE(QFile::exists(dir.filePath("https:/pwned")));
    qunsetenv("OPENED");
}

// The opener's verdict comes later: an opener that ends with a failure (no program for the
// type, as xdg-open's "no method available"), or none at all, is reported to the caller;
// one that succeeds is not.
TEST_F(ShellRecorderTest, AFailedOpenerIsReported)
{
    // Any argument containing "fail" makes the opener print an error and exit with 3 after a short
    // sleep; every other argument exits with 0.
    fakeOpener("#!/bin/sh\n"
               "case \"$1\" in *fail*) echo \"xdg-open: no method available for opening '$1'\" >&2; sleep 0.2; exit 3;; esac\n"
               "exit 0\n");
    write("ok.txt", "text", false);
    write("fail.odt", "text", false);
    QStringList failures;
    // Builds a callback that appends its label to failures. The list is captured by reference, so
    // every callback must have run before the test returns.
    const auto note = [&failures](const char* what) { return [&failures, what] { failures << what; }; };
    // Failure reports arrive through the event loop, so the wait pumps events for up to 20 s, not
    // just sleeping.
    const auto waitForFailures = [&failures](int count) {
        QElapsedTimer clock;
        clock.start();
        while (failures.size() < count && clock.elapsed() < 20000) {
            QCoreApplication::processEvents();
            QThread::msleep(10);
        }
    };
    // Every call returns OK at once; only the opener's later exit decides whether the callback
    // runs.
    EXPECT_EQ(ShellOpenDocument(nullptr, "ok.txt", dir.path(), SW_SHOW, note("ok.txt")), SHELL_EXECUTE_OK);
    EXPECT_EQ(ShellOpenDocument(nullptr, "fail.odt", dir.path(), SW_SHOW, note("fail.odt")), SHELL_EXECUTE_OK);
    EXPECT_EQ(ShellExecute(nullptr, "", "https://fail.example", " ", dir.path(), SW_SHOW, note("address")),
              SHELL_EXECUTE_OK);
    waitForFailures(2);
    // The two failing openers may finish in either order, so the list is sorted before comparing;
    // ok.txt must not appear.
    failures.sort();
    EXPECT_EQ(failures, (QStringList{"address", "fail.odt"}));

    // No opener on the system at all.
    failures.clear();
    // PATH names a folder that does not exist, so no opener can be found.
    qputenv("PATH", QFile::encodeName(dir.filePath("none")));
    // The missing opener shows in the return code, and the callback still comes later.
    EXPECT_EQ(ShellOpenDocument(nullptr, "ok.txt", dir.path(), SW_SHOW, note("ok.txt")), SHELL_FILE_NOT_FOUND);
    EXPECT_TRUE(failures.isEmpty());  // from the event loop, not from inside the call
    waitForFailures(1);
    EXPECT_EQ(failures, QStringList{"ok.txt"});
    // Restored now, because the recorder part below depends on nothing in PATH.
    qputenv("PATH", savedPath);

    // The seam hands the caller's report on to the recorder, which may play a failed opener.
    failures.clear();
    // With the recorder back, the failure callback is stored in the ShellCall instead of being
    // run.
    SetShellExecuteRecorder([this](const ShellCall& c) { calls.push_back(c); });
    ShellOpenDocument(nullptr, "fail.odt", dir.path(), SW_SHOW, note("recorded"));
    ShellOpenDocument(nullptr, "missing.odt", dir.path(), SW_SHOW, note("missing"));
    ASSERT_EQ(calls.size(), 2u);
    ASSERT_TRUE(calls[0].failed);
    // missing.odt does not exist, so no opener would run and no callback is handed on.
    EXPECT_FALSE(calls[1].failed);  // nothing was handed to an opener
    // Calling the stored callback plays a failed opener and reaches the caller's note directly.
    calls[0].failed();
    EXPECT_EQ(failures, QStringList{"recorded"});
}

// Double click, context and trigger each map to a message; middle click and Unknown map to 0,
// meaning none.
TEST(Tray, ActivationMapping)
{
    EXPECT_EQ(TrayMessageFor(QSystemTrayIcon::DoubleClick), 0x203u);
    EXPECT_EQ(TrayMessageFor(QSystemTrayIcon::Context), 0x205u);
    EXPECT_EQ(TrayMessageFor(QSystemTrayIcon::Trigger), 0x201u);
    EXPECT_EQ(TrayMessageFor(QSystemTrayIcon::MiddleClick), 0u);
    EXPECT_EQ(TrayMessageFor(QSystemTrayIcon::Unknown), 0u);
}

// Follows one icon through add, message delivery and delete, checking what the tray recorder saw.
TEST(Tray, AddDeliverDelete)
{
    std::vector<TrayCall> calls;
    SetTrayRecorder([&](const TrayCall& c) { calls.push_back(c); });
    std::vector<std::pair<unsigned, unsigned>> delivered;

    NOTIFYICONDATA nid;
    nid.uID = 1;
    nid.uFlags = NIF_MESSAGE | NIF_ICON | NIF_TIP;
    // This value comes back as the first argument of every callback.
    nid.uCallbackMessage = 0x7E9;
    nid.szTip = "School";
    nid.callback = [&](unsigned msg, unsigned lParam) { delivered.emplace_back(msg, lParam); };

    EXPECT_TRUE(Shell_NotifyIcon(NIM_ADD, &nid));
    // A second add with the same uID fails while the first icon is still there.
    EXPECT_FALSE(Shell_NotifyIcon(NIM_ADD, &nid));  // already there
    EXPECT_EQ(TrayIconTip(nullptr, 1), std::optional<QString>("School"));

    // All eight messages are accepted because the icon exists. Only the three that TrayMessageFor
    // produces reach the callback, each paired with uCallbackMessage.
    for (unsigned m : {0x200u, 0x201u, 0x202u, 0x203u, 0x204u, 0x205u, 0x207u, 0x208u})
        EXPECT_TRUE(InjectTrayMessage(nullptr, 1, m));
    const std::vector<std::pair<unsigned, unsigned>> expected = {
        {0x7E9u, 0x201u}, {0x7E9u, 0x203u}, {0x7E9u, 0x205u}};
    EXPECT_EQ(delivered, expected);

    NOTIFYICONDATA del;
    del.uID = 1;
    // After deletion the tip is gone, injection fails, and a second delete reports false.
    EXPECT_TRUE(Shell_NotifyIcon(NIM_DELETE, &del));
    EXPECT_FALSE(TrayIconTip(nullptr, 1).has_value());
    EXPECT_FALSE(InjectTrayMessage(nullptr, 1, 0x203));
    EXPECT_FALSE(Shell_NotifyIcon(NIM_DELETE, &del));

    // Four recorded calls: two adds and two deletes. Injection and tip lookups are not recorded.
    ASSERT_EQ(calls.size(), 4u);
    EXPECT_EQ(calls[0].message, unsigned(NIM_ADD));
    EXPECT_EQ(calls[0].tip, "School");
    EXPECT_EQ(calls[0].uFlags, 7u);
    EXPECT_TRUE(calls[0].result);
    EXPECT_FALSE(calls[1].result);
    EXPECT_EQ(calls[2].message, unsigned(NIM_DELETE));
    EXPECT_TRUE(calls[2].result);
    SetTrayRecorder(nullptr);
}

// A callback that deletes its own icon while a message is being delivered.
TEST(Tray, CallbackMayRemoveItsIcon)
{
    SetTrayRecorder([](const TrayCall&) {});
    NOTIFYICONDATA nid;
    nid.uID = 7;
    nid.uFlags = NIF_MESSAGE;
    int seen = 0;
    nid.callback = [&](unsigned, unsigned) {
        ++seen;
        NOTIFYICONDATA del;
        del.uID = 7;
        Shell_NotifyIcon(NIM_DELETE, &del);
    };
    ASSERT_TRUE(Shell_NotifyIcon(NIM_ADD, &nid));
    // Injection still reports true, the callback ran exactly once, and the icon is gone
    // afterwards.
    EXPECT_TRUE(InjectTrayMessage(nullptr, 7, 0x205));
    EXPECT_EQ(seen, 1);
    EXPECT_FALSE(TrayIconTip(nullptr, 7).has_value());
    SetTrayRecorder(nullptr);
}

TEST(Screen, WorkAreaAndCursorSeams)
{
    // The override changes what SPI_GETWORKAREA reports until it is cleared with nullopt.
    SetWorkAreaOverride(RECT{0, 0, 1024, 738});
    RECT r;
    EXPECT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0));
    EXPECT_EQ(r.bottom, 738);
    EXPECT_EQ(r.right, 1024);
    // Cleared so that later tests see the real work area.
    SetWorkAreaOverride(std::nullopt);

    SetCursorPosOverride(POINT{300, 700});
    POINT p;
    EXPECT_TRUE(GetCursorPos(&p));
    EXPECT_EQ(p.x, 300);
    EXPECT_EQ(p.y, 700);
    SetCursorPosOverride(std::nullopt);
}

// A test that forgets one of these seams leaves no recorder of its own for the next test.
TEST(Seams, TheGuardResetsTheDesktopShellAndTraySeams)
{
    RECT real;
    // The real work area is read before any override, for comparison afterwards.
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &real, 0));
    int recorded = 0;
    NOTIFYICONDATA none;
    // This uID is never added, so the delete fails but is still recorded.
    none.uID = 4711;
    {
        // Every seam set inside this block must be reset when the guard leaves scope.
        SeamGuard guard;
        SetWorkAreaOverride(RECT{0, 0, 11, 13});
        SetCursorPosOverride(POINT{-7777, -8888});
        SetShellExecuteRecorder([&](const ShellCall&) { ++recorded; });
        SetTrayRecorder([&](const TrayCall&) { ++recorded; });
        // Recorded although no such program exists, because the recorder replaces the launch.
        ShellExecute(nullptr, "open", "no-such-program-here", "", "", SW_SHOW);
        Shell_NotifyIcon(NIM_DELETE, &none);
        ASSERT_EQ(recorded, 2);
    }
    RECT r;
    ASSERT_TRUE(SystemParametersInfo(SPI_GETWORKAREA, 0, &r, 0));
    EXPECT_EQ(r.right, real.right);
    EXPECT_EQ(r.bottom, real.bottom);
    POINT p;
    ASSERT_TRUE(GetCursorPos(&p));
    // The cursor no longer reads as the override's coordinates.
    EXPECT_NE(p.x, -7777);
    ShellExecute(nullptr, "open", "no-such-program-here", "", "", SW_SHOW);
    Shell_NotifyIcon(NIM_DELETE, &none);
    // The count is unchanged, so both recorders were removed by the guard.
    EXPECT_EQ(recorded, 2);
}
