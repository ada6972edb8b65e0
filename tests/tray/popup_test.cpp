/*
 * Tests of the tray program. Form1 owns the tray icon and a 500 ms timer, and Form10 is the popup
 * that lists timetables and their reminders and slides up from below the work area. The fixture
 * points the program folder at a temporary directory and fixes the work area and cursor. It
 * records tray and shell calls instead of making them, and creates Form1 before Form10. Tests
 * drive timers by calling Tick, inject tray messages with InjectTrayMessage, and read the globals
 * TimetableCount, HomeworkCount, PopupOpen and SlideBase.
 */
#include "platform/core/filesys.h"
#include "platform/core/seams.h"
#include "platform/core/shell.h"
#include "platform/widgets/desktop.h"
#include "platform/widgets/msgbox.h"
#include "platform/widgets/seams.h"
#include "platform/widgets/trayicon.h"
#include "tray/Unit10.h"
#include "tray/notivomain.h"

#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QMouseEvent>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>

#include <vector>

using namespace notivo;

namespace {

// The work area ends at y 740. The cursor lies below it at x 900, which fixes where the popup's
// right edge goes.
const RECT WorkArea{0, 0, 1024, 740};
const POINT Cursor{900, 750};

class TrayTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        SetProgramFolderForTest(dir.path());
        SetWorkAreaOverride(WorkArea);
        SetCursorPosOverride(Cursor);
        SetShellExecuteRecorder([this](const ShellCall& c) { shell.push_back(c); });
        SetTrayRecorder([this](const TrayCall& c) { tray.push_back(c); });
        // Form1 is created before Form10, and TearDown deletes them in the opposite order.
        Application->CreateForm(Form1);
        Application->CreateForm(Form10);
    }
    void TearDown() override
    {
        delete Form10;
        delete Form1;
        // Both form pointers are globals, so they are cleared for the next test's SetUp.
        Form10 = nullptr;
        Form1 = nullptr;
        SetProgramFolderForTest(std::nullopt);
        // Clears the recorders and the work-area and cursor overrides set in SetUp.
        ResetSeams();
    }

    QString path(const QString& name) const { return dir.filePath(name); }
    // Creates parent folders first, so names such as Anna/lek.flk work. executable adds the
    // owner's execute bit after the file is written.
    void write(const QString& name, const QByteArray& content = {}, bool executable = false)
    {
        const QString p = path(name);
        QDir().mkpath(QFileInfo(p).path());
        QFile f(p);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(content);
        f.close();
        if (executable)
            f.setPermissions(f.permissions() | QFile::ExeOwner);
    }
    // A reminder list of n records: day, subject<i>, path<i>.
    void reminders(const QString& user, int n, const QString& prefix)
    {
        QByteArray text;
        for (int i = 0; i < n; ++i)
            text += QStringLiteral("%1\r\n%2%3\r\n/docs/%2%3.txt\r\n")
                        .arg(19000 + i)
                        .arg(prefix)
                        .arg(i)
                        .toUtf8();
        write(user + "/lek.flk", text);
    }

    // The first tick of Form1's timer adds the icon and stops the timer.
    void addIcon() { Form1->Timer1->Tick(); }
    // Sends the mouse message for icon id 1 through InjectTrayMessage.
    void click(unsigned mouse) { InjectTrayMessage(Form1, 1, mouse); }
    void open()
    {
        addIcon();
        click(WM_LBUTTONDBLCLK);
    }
    void slideToEnd()
    {
        // At most 100 ticks, so a slide timer that never stops cannot hang the test.
        for (int i = 0; i < 100 && Form10->Timer1->Enabled(); ++i)
            Form10->Timer1->Tick();
    }
    QStringList visibleCaptions() const
    {
        // Captions of the visible timetable labels in label order; hidden labels are left out.
        QStringList out;
        for (TLabel* L : Form10->TimetableLabels)
            if (L->Visible())
                out << L->Caption();
        return out;
    }

    QTemporaryDir dir;
    std::vector<ShellCall> shell;
    std::vector<TrayCall> tray;
};

}  // namespace

TEST_F(TrayTest, FirstTickAddsTheIconAndOnlyTwoMessagesOpenThePopup)
{
    // Before the first tick no icon exists for id 1.
    EXPECT_FALSE(TrayIconTip(Form1, 1).has_value());
    EXPECT_TRUE(Form1->Timer1->Enabled());
    EXPECT_EQ(Form1->Timer1->Interval(), 500u);
    addIcon();
    ASSERT_EQ(tray.size(), 1u);
    EXPECT_EQ(tray[0].message, unsigned(NIM_ADD));
    EXPECT_EQ(tray[0].owner, Form1);
    EXPECT_EQ(tray[0].uID, 1u);
    EXPECT_EQ(tray[0].uFlags, 7u);
    EXPECT_EQ(tray[0].uCallbackMessage, 0x7E9u);
    EXPECT_EQ(tray[0].tip, "School");
    EXPECT_TRUE(tray[0].hasIcon);
    // The icon picture is at most 32 by 32 even when asked for 64.
    EXPECT_EQ(Form1->TrayIconPicture()->actualSize(QSize(64, 64)), QSize(32, 32));
    EXPECT_FALSE(Form1->Timer1->Enabled());

    // A later tick with no popup open adds nothing.
    Form1->Timer1->Tick();
    EXPECT_EQ(tray.size(), 1u);

    // Single clicks, presses, other buttons and moves are ignored, also when delivered
    // straight to the form.
    for (unsigned m : {0x200u, 0x201u, 0x202u, 0x204u, 0x206u, 0x207u, 0x208u}) {
        click(m);
        TMessage msg{WM_TRAYNOTIFY, 1, m, 0};
        Form1->Dispatch(msg);
        EXPECT_FALSE(Form10->Visible()) << std::hex << m;
        EXPECT_FALSE(PopupOpen);
    }
    // Only a left double click and a right button release open the popup. After each one the test
    // closes it and clears PopupOpen itself, so the second message is checked from a closed state.
    for (unsigned m : {unsigned(WM_LBUTTONDBLCLK), unsigned(WM_RBUTTONUP)}) {
        click(m);
        EXPECT_TRUE(Form10->Visible()) << std::hex << m;
        EXPECT_TRUE(PopupOpen);
        Form10->Close();
        PopupOpen = false;
    }
}

TEST_F(TrayTest, EmptyFolderLayout)
{
    open();
    ASSERT_TRUE(Form10->Visible());
    EXPECT_EQ(TimetableCount, 0);
    EXPECT_EQ(Form10->StartLabel->Left(), 4);
    EXPECT_EQ(Form10->StartLabel->Top(), 5);
    EXPECT_EQ(Form10->CloseLabel->Left(), 4);
    EXPECT_EQ(Form10->CloseLabel->Top(), 22);
    // With nothing listed, CloseLabel sits at Top 22 and the height is 22 + 80 = 102.
    EXPECT_EQ(Form10->Height(), 102);
    EXPECT_GE(Form10->Width(), 115);
    // The width is the content width plus 15 and never below 115. InnerPanel is inset 5 on each
    // side, starts at 32 and is 30 shorter than the form.
    EXPECT_EQ(Form10->Width(), Form10->ContentWidth() + 15);
    EXPECT_EQ(Form10->ClientWidth(), Form10->Width());  // no frame
    EXPECT_EQ(Form10->InnerPanel->Left(), 5);
    EXPECT_EQ(Form10->InnerPanel->Top(), 32);
    EXPECT_EQ(Form10->InnerPanel->Width(), Form10->Width() - 10);
    EXPECT_EQ(Form10->InnerPanel->Height(), 102 - 30);
    EXPECT_EQ(Form10->LogoImage->Width(), 85);
    EXPECT_EQ(Form10->LogoImage->Top(), 4);
    EXPECT_EQ(Form10->LogoImage->Left(), (Form10->Width() - 85) / 2);
    // Starts wholly below the work area with its right edge at the cursor.
    EXPECT_EQ(SlideBase, WorkArea.bottom + 20);
    EXPECT_EQ(Form10->Top(), SlideBase);
    EXPECT_EQ(Form10->Left(), Cursor.x - Form10->Width());
    EXPECT_FALSE(Form10->ShowInTaskbar());
    EXPECT_FALSE(Form1->ShowInTaskbar());
}

TEST_F(TrayTest, ListsFiveTimetablesInFolderOrderWithFourRemindersEach)
{
    // Seven timetable files exist, but only five can be listed.
    for (const char* name : {"Anna", "Bo", "Carl Erik", "Dina", "Eva", "Finn", "Gry"})
        write(QString(name) + ".dfd", "whatever\r\n");
    // Neither hidden files, folders nor other patterns count; side files lie in user folders.
    write(".Hidden.dfd");
    QDir().mkpath(path("Folder.dfd"));
    write("Anna.txt");
    write("Anna/fratil.dfd", "19000\r\n");
    write("Anna/skol.dfd");

    // The expected order comes from QDirIterator over plain files, not from sorting by name, and
    // skips dot files.
    QStringList order;
    QDirIterator it(dir.path(), QDir::Files);
    while (it.hasNext()) {
        it.next();
        if (it.fileName().endsWith(".dfd") && !it.fileName().startsWith('.'))
            order << it.fileName().chopped(4);
    }
    // All seven names count here, and the first five of this order are the ones expected on the
    // labels.
    ASSERT_EQ(order.size(), 7);
    const QStringList listed = order.mid(0, 5);
    reminders(listed[0], 6, "A");                                            // shows four of six
    write(listed[1] + "/lek.flk", "1\r\nX\r\n/x\r\n2\r\nY\r\n/y\r\n3\r\n");  // 7 lines: two
    write(listed[2] + "/lek.flk", "5\r\nOnly\r\n");                          // no whole record
    write(listed[3] + "/lek.flk");                                           // empty

    open();
    EXPECT_EQ(TimetableCount, 5);
    QStringList expected;
    for (const QString& n : listed)
        expected << " " + n + " ";
    EXPECT_EQ(visibleCaptions(), expected);
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(TimetableNames[k], listed[k]);

    // Six reminders are listed: four of Anna's six records plus the two whole records of the
    // seven-line file. The two-line file and the empty file add none.
    ASSERT_EQ(HomeworkCount, 6);
    const QStringList subjects = {" A0 ", " A1 ", " A2 ", " A3 ", " X ", " Y "};
    const QStringList paths = {"/docs/A0.txt", "/docs/A1.txt", "/docs/A2.txt",
                               "/docs/A3.txt", "/x", "/y"};
    for (int s = 0; s < 6; ++s) {
        EXPECT_EQ(Form10->HomeworkLabels[s]->Caption(), subjects[s]);
        EXPECT_EQ(HomeworkPaths[s], paths[s]);
        EXPECT_TRUE(Form10->HomeworkLabels[s]->Visible());
        EXPECT_EQ(Form10->HomeworkLabels[s]->Left(), 28);
    }
    for (int s = 6; s < 20; ++s)
        EXPECT_FALSE(Form10->HomeworkLabels[s]->Visible());

    // Rows 14 apart: T0 20, four reminders, T1 90, two reminders, T2..T4.
    const int tops[] = {20, 90, 132, 146, 160};
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(Form10->TimetableLabels[k]->Top(), tops[k]) << k;
        EXPECT_EQ(Form10->TimetableLabels[k]->Left(), 16);
    }
    EXPECT_EQ(Form10->HomeworkLabels[0]->Top(), 34);
    EXPECT_EQ(Form10->HomeworkLabels[3]->Top(), 76);
    EXPECT_EQ(Form10->HomeworkLabels[4]->Top(), 104);
    // CloseLabel sits 16 below the last row, and the height is CloseLabel's Top plus 80: 176 + 80
    // = 256.
    EXPECT_EQ(Form10->CloseLabel->Top(), 176);
    EXPECT_EQ(Form10->Height(), 256);
}

TEST_F(TrayTest, EveryOpeningRebuildsFromDiskButKeepsTheWidestWidth)
{
    write("Bo.dfd");
    write("Bo/lek.flk", "1\r\nMath\r\n/m\r\n2\r\nA rather long subject for the width\r\n/l\r\n");
    open();
    ASSERT_EQ(HomeworkCount, 2);
    const int wide = Form10->Width();
    EXPECT_GT(wide, 115);
    // One timetable at 20 and two reminders (28) put CloseLabel at 64, so the height is 64 + 80 =
    // 144.
    EXPECT_EQ(Form10->Height(), 20 + 28 + 16 + 80);

    // A tray click on the visible popup neither rebuilds it nor restarts the slide.
    write("Cy.dfd");
    // A tick runs while the popup is visible, then the cursor moves and a right release arrives.
    // The list is not rebuilt (Cy.dfd is not counted) and Top stays, but Left follows the new
    // cursor: 600 minus the width.
    Form10->Timer1->Tick();
    const int top = Form10->Top();
    SetCursorPosOverride(POINT{600, 10});
    click(WM_RBUTTONUP);
    EXPECT_EQ(TimetableCount, 1);
    EXPECT_EQ(Form10->Top(), top);
    EXPECT_EQ(Form10->Left(), 600 - wide);

    // The next opening reads the folder again; the hidden label keeps its long caption.
    Form10->Close();
    // PopupOpen is cleared next to Close so the double click below opens the popup again.
    PopupOpen = false;
    write("Bo/lek.flk", "1\r\nMath\r\n/m\r\n");
    click(WM_LBUTTONDBLCLK);
    // The reopened popup reads the folder again: two timetables, one reminder, and height 20 + 14
    // + 14 + 16 + 80 = 144. The width stays at its earlier maximum.
    EXPECT_EQ(TimetableCount, 2);
    EXPECT_EQ(HomeworkCount, 1);
    EXPECT_FALSE(Form10->HomeworkLabels[1]->Visible());
    EXPECT_EQ(Form10->Height(), 20 + 14 + 14 + 16 + 80);
    EXPECT_EQ(Form10->Width(), wide);
}

TEST_F(TrayTest, SlidesUpInStepsThenTakesFocusAndHidesAfterLosingIt)
{
    write("Anna.dfd");
    reminders("Anna", 2, "S");
    open();
    const int height = Form10->Height();
    ASSERT_EQ(height, 20 + 28 + 16 + 80);
    EXPECT_TRUE(Form10->Timer1->Enabled());
    // The slide timer ticks every 2 ms, and Form1's timer is stopped until the slide ends.
    EXPECT_EQ(Form10->Timer1->Interval(), 2u);
    EXPECT_FALSE(Form1->Timer1->Enabled());

    std::vector<int> tops{Form10->Top()};
    while (Form10->Timer1->Enabled() && tops.size() < 100) {
        Form10->Timer1->Tick();
        tops.push_back(Form10->Top());
    }
    // Each tick lifts the popup 22 pixels, and the number of moves is the height divided by 22,
    // rounded up. For height 144: (144 + 21) / 22 = 7 moves of 154 pixels, from 760 to 606, so the
    // bottom ends at 750.
    const int moves = (height + 21) / 22;
    // The tops are the start position, one per move, and the final tick, which stops the timer
    // without moving.
    ASSERT_EQ(int(tops.size()), moves + 2);  // start, the moves, the final tick
    for (int i = 1; i <= moves; ++i)
        EXPECT_EQ(tops[i], SlideBase - 22 * i);
    // The final tick does not move the popup.
    EXPECT_EQ(tops.back(), tops[moves]);
    const int bottom = Form10->Top() + height;
    EXPECT_LE(bottom, WorkArea.bottom + 20);
    EXPECT_GE(bottom, WorkArea.bottom - 1);
    // Form1's timer runs again once the slide has stopped.
    EXPECT_TRUE(Form1->Timer1->Enabled());

    // Focus arrives: the popup stays open at every tick while active.
    EXPECT_TRUE(QTest::qWaitFor([] { return Form10->Active(); }, 3000));
    // While the popup is active, a tick of Form1's timer leaves it open.
    Form1->Timer1->Tick();
    EXPECT_TRUE(Form10->Visible());
    EXPECT_TRUE(PopupOpen);

    // Another window takes activation: the next tick hides the popup.
    TForm other(nullptr);
    other.Show();
    other.SetFocus();
    ASSERT_TRUE(QTest::qWaitFor([&] { return other.Active(); }, 3000));
    // With another window active, the tick hides the popup, clears PopupOpen and stops Form1's
    // timer.
    Form1->Timer1->Tick();
    EXPECT_FALSE(Form10->Visible());
    EXPECT_FALSE(PopupOpen);
    EXPECT_FALSE(Form1->Timer1->Enabled());
}

// The popup lists only what the timetable program opens: a name with a character no
// timetable name holds is passed over and takes no place of the five.
TEST_F(TrayTest, ListsOnlyNamesTheTimetableProgramOpens)
{
    // Nine names hold quotes, a backslash, a colon, a pipe, an angle bracket, ?, * or a control
    // character and are passed over. Six names fit, so five of them are shown.
    const struct {
        QString name;
        bool listed;
    } cases[] = {
        {"Q \"x\"", false},
        {"B \\z", false},
        {"a:b", false},
        {"p|q", false},
        {"l<t", false},
        {"g>t", false},
        {"s?", false},
        {"s*", false},
        {"c\x01"
         "d",
         false},
        {"O'Neil", true},
        {"\u00C6r\u00F8 & co", true},
        {"x  y", true},
        {"$HOME", true},
        {"50% done", true},
        {"-style", true},
    };
    QStringList fit;
    for (const auto& c : cases) {
        write(c.name + ".dfd");
        if (c.listed)
            fit << c.name;
    }
    QStringList order;
    QDirIterator it(dir.path(), QDir::Files);
    while (it.hasNext()) {
        it.next();
        // chopped(4) strips .dfd. Only fitting names enter the expected order, which keeps
        // QDirIterator's order.
        if (fit.contains(it.fileName().chopped(4)))
            order << " " + it.fileName().chopped(4) + " ";
    }
    open();
    EXPECT_EQ(TimetableCount, 5);
    EXPECT_EQ(visibleCaptions(), order.mid(0, 5));
}

TEST_F(TrayTest, ClicksGoThroughTheShell)
{
    // An executable named plandor in the program folder is the target of every Start call below.
    write("plandor", "#!/bin/sh\nexit 0\n", true);
    write("Team  'Blue' $x.dfd");
    write("Anna.dfd");
    // A name that the toolkit would take as its own option reaches plandor all the same.
    write("-style.dfd");
    // The document name is 90 characters long.
    const QString longDoc = path(QString(90, 'd') + ".odt");
    write(QFileInfo(longDoc).fileName(), "document");
    // An executable file as a reminder's document must be opened, never run.
    write("docs/run.sh", "#!/bin/sh\ntouch pwned\n", true);
    write("docs/a.txt", "A");
    write("docs/b.txt", "B");
    const QByteArray list = ("1\r\nMath\r\n" + path("docs/a.txt") + "\r\n2\r\nMath\r\n" + path("docs/b.txt") + "\r\n3\r\nTool\r\n" + path("docs/run.sh") + "\r\n4\r\nLong\r\n" + longDoc + "\r\n")
                                .toUtf8();
    write("Anna/lek.flk", list);
    open();
    slideToEnd();
    ASSERT_EQ(TimetableCount, 3);
    ASSERT_EQ(HomeworkCount, 4);

    const QString folder = dir.path() + "/";
    // StartLabel starts plandor in the program folder, which is both its directory and its working
    // folder, with no arguments.
    Form10->StartLabel->Click();
    ASSERT_EQ(shell.size(), 1u);
    EXPECT_EQ(shell[0].action, ShellAction::Start);
    EXPECT_EQ(shell[0].file, "plandor");
    EXPECT_EQ(shell[0].directory, folder);
    EXPECT_EQ(shell[0].workingDir, folder);
    EXPECT_TRUE(shell[0].arguments.isEmpty());
    EXPECT_EQ(shell[0].show, SW_SHOW);

    for (TLabel* L : Form10->TimetableLabels) {
        if (!L->Visible())
            continue;
        shell.clear();
        // Each visible timetable label gives exactly one Start call.
        L->Click();
        ASSERT_EQ(shell.size(), 1u);
        EXPECT_EQ(shell[0].action, ShellAction::Start);
        EXPECT_EQ(shell[0].file, "plandor");
        // The name arrives whole as the one argument, blanks and quotes included.
        EXPECT_EQ(shell[0].arguments, QStringList{L->Caption().mid(1, L->Caption().size() - 2)});
    }

    const QString targets[] = {path("docs/a.txt"), path("docs/b.txt"), path("docs/run.sh"),
                               longDoc};
    for (int s = 0; s < 4; ++s) {
        shell.clear();
        // Reminder clicks use Open, never Start, with the target split into its folder (ending in
        // a slash) and its file name. The script is therefore opened as a document, and its touch
        // never runs.
        Form10->HomeworkLabels[s]->Click();
        ASSERT_EQ(shell.size(), 1u);
        EXPECT_EQ(shell[0].action, ShellAction::Open) << s;
        EXPECT_EQ(QDir::cleanPath(shell[0].target), targets[s]);
        EXPECT_EQ(shell[0].directory, QFileInfo(targets[s]).path() + "/");
        EXPECT_EQ(shell[0].file, QFileInfo(targets[s]).fileName());
    }
    EXPECT_FALSE(QFile::exists(path("docs/pwned")));
    // Each of these clicks left the popup open.
    EXPECT_TRUE(Form10->Visible());  // the popup stays after each click

    // A document the desktop has no program for: the pupil is told.
    AnswerMessages(IDOK);
    // The last recorded call, for the long document, carries a failure handler. Running it shows
    // the message, whose box AnswerMessages answers with IDOK.
    ASSERT_TRUE(shell[0].failed);
    shell[0].failed();
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].text, "The document " + longDoc + " could not be opened.");

    tray.clear();
    // CloseLabel deletes icon 1 through a recorded tray call that reports success, so no tip
    // remains, and it terminates the application.
    Form10->CloseLabel->Click();
    ASSERT_EQ(tray.size(), 1u);
    EXPECT_EQ(tray[0].message, unsigned(NIM_DELETE));
    EXPECT_EQ(tray[0].owner, Form1);
    EXPECT_EQ(tray[0].uID, 1u);
    EXPECT_TRUE(tray[0].result);
    EXPECT_FALSE(TrayIconTip(Form1, 1).has_value());
    EXPECT_TRUE(Application->Terminated());
}

TEST_F(TrayTest, HoverHighlightStaysUntilAnotherLabel)
{
    write("Anna.dfd");
    open();
    TLabel* start = Form10->StartLabel;
    TLabel* close = Form10->CloseLabel;
    TLabel* anna = Form10->TimetableLabels[0];
    // Hot means blue with white text, and plain means white with black text.
    auto isHot = [](TLabel* L) { return L->Color() == clBlue && L->Font().Color() == clWhite; };
    auto isPlain = [](TLabel* L) { return L->Color() == clWhite && L->Font().Color() == clBlack; };

    // Calling OnMouseMove directly marks the label hot, leaves the others plain and records it as
    // HotLabel.
    start->OnMouseMove(start, TShiftState(), 1, 1);
    EXPECT_TRUE(isHot(start));
    EXPECT_TRUE(isPlain(close));
    EXPECT_TRUE(isPlain(anna));
    EXPECT_EQ(Form10->HotLabel, start);

    // A real mouse move over the label reaches the same handler.
    QMouseEvent move(QEvent::MouseMove, QPointF(2, 2), anna->Widget()->mapToGlobal(QPointF(2, 2)),
                     Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // A real mouse-move event moves HotLabel to the timetable label and turns the previous hot
    // label plain.
    QApplication::sendEvent(anna->Widget(), &move);
    EXPECT_EQ(Form10->HotLabel, anna);
    EXPECT_TRUE(isHot(anna));
    EXPECT_TRUE(isPlain(start));
    close->OnMouseMove(close, TShiftState(), 1, 1);
    EXPECT_TRUE(isHot(close));
    EXPECT_TRUE(isPlain(start));
    EXPECT_TRUE(isPlain(anna));

    // Hiding and opening again leaves the highlight where it was.
    Form10->Close();
    PopupOpen = false;
    click(WM_LBUTTONDBLCLK);
    EXPECT_TRUE(isHot(close));
    EXPECT_EQ(Form10->HotLabel, close);
}
