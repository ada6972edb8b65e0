// File > Convert to HTML on the main window: the page written into the user folder from
// what the window shows, opened through the shell; without a timetable Save As instead.
#include "periods_fixture.h"

#include "platform/core/shell.h"
#include "platform/widgets/dialogs.h"

#include <QRegularExpression>

#include <functional>
#include <vector>

using namespace plandor;

namespace {

class ExportTest : public PeriodsWindowTest {
protected:
    void SetUp() override
    {
        PeriodsWindowTest::SetUp();
        // Shell calls are recorded instead of run, so tests can count one open per export and none
        // when writing fails.
        SetShellExecuteRecorder([this](const ShellCall& call) { shellCalls.push_back(call); });
    }

    void WriteTeam()
    {
        // Team.dfd gets every day starting at 800, a subject full of HTML specials on Monday and
        // Maths on Wednesday starting at 905. The period list starts on Monday 9 March 2026.
        document::skemadag days[document::DayCount];
        document::ClearTimetable(days);
        for (int d = 0; d < document::DayCount; ++d)
            days[d].start = 800;
        // Markup characters must come out escaped in both pages.
        days[0].subject[0] = QStringLiteral("<b>&\"x\"");
        days[2].start = 905;  // drawn one row down
        days[2].subject[0] = QStringLiteral("Maths");
        TStringList lines;
        document::TimetableToLines(days, QStringLiteral("7b"), lines);
        lines.SaveToFile(programFolder + QStringLiteral("Team.dfd"));
        WriteList({Day(2026, 3, 9)});
    }

    // The page is written to the user folder and named after the timetable file.
    QString PagePath() const { return userFolder + QStringLiteral("Team.html"); }

    std::vector<ShellCall> shellCalls;
};

TEST_F(ExportTest, WeekPageOfTheShownGridIsWrittenAndOpened)
{
    WriteTeam();
    // The school card's first, fifth and sixth lines make up the heading after the class name.
    TStringList card(QStringList{"North & School", "road", "1234", "town", "555", "666"});
    card.SaveToFile(userFolder + QStringLiteral("skol.dfd"));
    Open(2026, 3, 11);
    ASSERT_EQ(form->Caption(), QStringLiteral("Team.dfd"));

    Application->CallHandler([&] { form->Timetable->Click(); });

    const QStringList page = Lines(PagePath());
    ASSERT_EQ(page.size(), 103);
    EXPECT_EQ(page[2], "<title>Team</title>");
    EXPECT_EQ(page[6], "<p>Team " + form->SchoolClassName + " North &amp; School 555 666<BR></p>");
    // Each day's header cell holds its start time and the day name. Monday's is page[9] and
    // Wednesday's, page[11], shows 09:05.
    EXPECT_EQ(page[9], R"(<td align="center" width="20%">08:00<font size="4"><strong> )" + form->DayMonthNames.LongDay(1) + "</strong></font></td>");
    EXPECT_EQ(page[11].left(40), R"(<td align="center" width="20%">09:05<fon)");
    EXPECT_EQ(page[16], R"(<td align="center" width="20%">&lt;b&gt;&amp;&quot;x&quot;</td>)");
    // Wednesday starts later, so its first lesson is in the second row.
    EXPECT_EQ(page[18], R"(<td align="center" width="20%">&nbsp;</td>)");
    EXPECT_EQ(page[15 + 7 + 3], R"(<td align="center" width="20%">Maths</td>)");
    // The page is also kept in Memo2, line for line.
    EXPECT_EQ(form->Memo2.Lines(), page);

    ASSERT_EQ(shellCalls.size(), 1u);
    // The page is opened by its bare name, with the user folder as the working directory.
    EXPECT_EQ(shellCalls[0].file, QStringLiteral("Team.html"));
    EXPECT_EQ(shellCalls[0].directory, userFolder);
    EXPECT_EQ(shellCalls[0].show, SW_SHOW);
    EXPECT_EQ(shellCalls[0].action, ShellAction::Open);
    EXPECT_EQ(shellCalls[0].target, QFileInfo(PagePath()).absoluteFilePath());
}

TEST_F(ExportTest, CalendarPageReplacesTheWeekPageAndCarriesVisibleHolidays)
{
    WriteTeam();
    Open(2026, 3, 11);
    // Moving the shown date makes the day headers follow it.
    GoTo(2026, 3, 11);  // the day headers follow
    Application->CallHandler([&] { form->Timetable->Click(); });
    ASSERT_EQ(Lines(PagePath()).size(), 103);
    // Without skol.dfd the heading ends in a question mark.
    EXPECT_EQ(Lines(PagePath())[6], "<p>Team " + form->SchoolClassName + " ?</p>");  // no school card

    // A visible holiday label is carried into the calendar page, escaped like the subjects.
    form->HolidayLabels[2]->SetCaption(QStringLiteral("<Easter>"));
    form->HolidayLabels[2]->SetVisible(true);
    // The calendar page is written to the same Team.html and replaces the week page; it is 342
    // lines long.
    Application->CallHandler([&] { form->Calendar1->Click(); });

    const QStringList page = Lines(PagePath());
    ASSERT_EQ(page.size(), 342);
    EXPECT_EQ(page[105], R"(<td align="center" width="100%"><font size="2">)" + form->DayMonthNames.LongMonth(3) + " 2026</font></td>");
    // Week 11 is the third row of March.
    EXPECT_EQ(page[25 + 26], R"(<div align="left"><table border="1" cellpadding="0" cellspacing="0" width="100%">)");
    EXPECT_EQ(page[212], R"(<td align="center" width="20%"><font size="2">&lt;b&gt;&amp;&quot;x&quot;</font></td>)");
    EXPECT_EQ(page[302], form->DayMonthNames.LongDay(1) + " " + form->DayMonthNames.ShortMonth(3) + " 9 2026</td>");
    EXPECT_EQ(page[318], form->DayMonthNames.LongDay(3) + " " + form->DayMonthNames.ShortMonth(3) + " 11 2026</td>");
    EXPECT_EQ(page[320], "&lt;Easter&gt;");
    ASSERT_EQ(shellCalls.size(), 2u);
    EXPECT_EQ(shellCalls[1].file, QStringLiteral("Team.html"));
    EXPECT_EQ(shellCalls[1].directory, userFolder);
}

// The page declares no charset: outside ASCII every character is a numeric reference,
// so a browser that guesses the encoding still shows the school's and the lessons' names.
TEST_F(ExportTest, PagesHoldOnlyAsciiAndDecodeToTheShownText)
{
    WriteTeam();
    TStringList card(QStringList{"\u00C6r\u00F8 & co", "road", "1234", "town", "\u00A7 5", "\U0001F4DE 6"});
    card.SaveToFile(userFolder + QStringLiteral("skol.dfd"));
    Open(2026, 3, 11);
    form->HolidayLabels[2]->SetCaption(QStringLiteral("P\u00E5ske"));
    form->HolidayLabels[2]->SetVisible(true);
    // The page text a browser shows: references decoded, whatever the file's encoding is taken to be.
    const auto shown = [](const QByteArray& bytes) {
        // Every byte is checked as ASCII below, so reading it as Latin-1 gives what any
        // ASCII-based encoding would.
        QString text = QString::fromLatin1(bytes);
        static const QRegularExpression ref(QStringLiteral("&#([0-9]+);"));
        // Each search restarts where the last reference was replaced, because the decoded
        // character is shorter than its reference.
        for (QRegularExpressionMatch m = ref.match(text); m.hasMatch(); m = ref.match(text, m.capturedStart())) {
            const char32_t c = m.captured(1).toUInt();
            text.replace(m.capturedStart(), m.capturedLength(), QString::fromUcs4(&c, 1));
        }
        // &amp; is decoded after the numeric references, so an escaped ampersand followed by '#'
        // is not decoded a second time.
        return text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    };
    const struct {
        std::function<void()> click;
        int lines;
        QString text;
    } cases[] = {
        {[&] { form->Timetable->Click(); }, 103, QStringLiteral("\u00C6r\u00F8 & co \u00A7 5 \U0001F4DE 6<BR>")},
        {[&] { form->Calendar1->Click(); }, 342, QStringLiteral("P\u00E5ske")},
    };
    for (const auto& c : cases) {
        Application->CallHandler(c.click);
        QFile page(PagePath());
        ASSERT_TRUE(page.open(QIODevice::ReadOnly));
        const QByteArray bytes = page.readAll();
        for (const char b : bytes)
            ASSERT_LT(static_cast<unsigned char>(b), 128u) << bytes.indexOf(b);
        EXPECT_EQ(Lines(PagePath()).size(), c.lines);
        EXPECT_TRUE(shown(bytes).contains(c.text)) << shown(bytes).toStdString();
    }
}

TEST_F(ExportTest, WithoutATimetableBothExportsAskForSaveAs)
{
    // No timetable is open, so both exports fall back to a save dialog.
    ASSERT_EQ(form->Caption(), form->UntitledCaption);
    int dialogs = 0;
    SetFileDialogHandler([&](const FileDialogRequest& request) -> std::optional<QString> {
        EXPECT_EQ(request.kind, FileDialogKind::Save);
        ++dialogs;
        // Returning nothing cancels the dialog, so no page may be written or opened.
        return std::nullopt;
    });
    Application->CallHandler([&] { form->ConverttoClick(nullptr); });
    Application->CallHandler([&] { form->Calendar1Click(nullptr); });
    EXPECT_EQ(dialogs, 2);
    EXPECT_TRUE(shellCalls.empty());
    EXPECT_TRUE(QDir(programFolder).entryList({"*.html"}, QDir::Files).isEmpty());
}

TEST_F(ExportTest, PageThatCannotBeWrittenIsReportedAndNotOpened)
{
    WriteTeam();
    Open(2026, 3, 11);
    // Removing the user folder leaves nowhere to write the page.
    ASSERT_TRUE(QDir(userFolder).removeRecursively());
    ClearRecordedMessages();
    Application->CallHandler([&] { form->ConverttoClick(nullptr); });
    Application->CallHandler([&] { form->Calendar1Click(nullptr); });
    // Each export gives one message, and neither one opens a page.
    ASSERT_EQ(RecordedMessages().size(), 2u);
    EXPECT_EQ(RecordedMessages()[0].kind, MessageKind::Exception);
    EXPECT_TRUE(shellCalls.empty());
}

}  // namespace
