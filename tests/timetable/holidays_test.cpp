/*
 * Tests the holiday month files and the main window's Holidays > New and Delete. Each month file
 * is named a, the year and the two-digit month, with the .dfg ending, and holds records of three
 * lines: a zero-based day index, a colour identifier and a name. The first test drives
 * holidays::ReadMonth, MonthLines and MarkDay directly. The others click the menu items: a modal
 * handler fills the holiday dialog, answers the date picker from a queue and records each
 * question. FileLines then checks the files on disk, and the labels show what the redraw read
 * back.
 */
#include "holidays_fixture.h"

#include "platform/widgets/msgbox.h"
#include "timetable/model/holidays.h"

#include <QDir>
#include <deque>
#include <map>

using namespace plandor;

namespace {

using Files = std::map<QString, std::optional<QStringList>>;

// ---- The month file format -------------------------------------------------------------------

TEST(HolidayFileTest, NamesAndRecordsBothWays)
{
    // The name is a, the four-digit year and the month padded to two digits, then .dfg.
    EXPECT_EQ(holidays::MonthFileName(2004, 12), "a200412.dfg");
    EXPECT_EQ(holidays::MonthFileName(2005, 1), "a200501.dfg");

    struct Case {
        const char* what;
        QStringList lines;
        int monthLength;
        std::vector<int> days;  // indexes read
    };
    // Records are read three lines at a time, and one counts only if its first line is an index
    // below the month length. So a lone trailing line is dropped and 29 is refused in a 29-day
    // month. x, -1 and an empty line are passed over, while 7 with a leading space is accepted. A
    // file shifted by one line loses every record.
    const Case cases[] = {
        {"seven lines: two records, the seventh ignored",
         {"0", "clRed", "A", "30", "clBlue", "B", "5"},
         31,
         {0, 30}},
        {"index beyond the month", {"29", "clRed", "A", "3", "clRed", "B"}, 29, {3}},
        {"damaged indexes are passed over", {"x", "clRed", "A", "-1", "clRed", "B", " 7", "clRed", "C", "", "", ""}, 31, {7}},
        {"a shifted file reads what still fits", {"extra", "4", "clRed", "Name"}, 31, {}},
        {"empty", {}, 31, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        feriedage month;
        // Index 12 is set first, so an empty list of read days proves that ReadMonth clears
        // earlier marks rather than adding to them.
        month.isHoliday[12] = true;  // cleared by the read
        holidays::ReadMonth(c.lines, c.monthLength, month);
        std::vector<int> read;
        for (int i = 0; i < 31; ++i)
            if (month.isHoliday[i])
                read.push_back(i);
        EXPECT_EQ(read, c.days);
    }

    feriedage month;
    holidays::ReadMonth({"30", "clBlue", "B", "0", "clRed", ""}, 31, month);
    EXPECT_EQ(month.colourName[30], "clBlue");
    EXPECT_EQ(month.holidayName[0], "");
    // Records read in the order 30, 0 are written back in day order, with an empty name as an
    // empty line. With a month length of 30, the record at index 30 is left out.
    EXPECT_EQ(holidays::MonthLines(month, 31), (QStringList{"0", "clRed", "", "30", "clBlue", "B"}));
    EXPECT_EQ(holidays::MonthLines(month, 30), (QStringList{"0", "clRed", ""}));

    // A name with a line break stays one line of its record; weekends are never marked.
    holidays::MarkDay(month, 2004, 12, 23, "clRed", "Two\r\nlines");
    holidays::MarkDay(month, 2004, 12, 24, "clRed", "Saturday");
    EXPECT_EQ(month.holidayName[23], "Two lines");
    EXPECT_FALSE(month.isHoliday[24]);
}

// ---- The main window's operations ------------------------------------------------------------

class HolidaysTest : public HolidayWindowTest {
protected:
    struct Question {
        QString caption, text;
    };

    // Holidays > New as a person uses it: the name and colour typed and chosen, the dates
    // picked with the two picker buttons, then OK (or the given result).
    void NewHoliday(QDate from, QDate to, const QString& name, int colourItem, std::deque<int> answers = {},
                    int result = mrYes)
    {
        // Nested dialogs get their own copy of the handler, so its state lies out here.
        std::deque<QDate> picks{from, to};
        // picks and answers are captured by reference and popped in place, so each picker and
        // question shown during the one click draws the next value in turn.
        SetModalHandler([&, name, colourItem, result](TForm* f) {
            if (f == Form9) {
                const QDate d = picks.front();
                picks.pop_front();
                Form9->PickedYear = d.year();
                Form9->PickedMonth = d.month();
                Form9->PickedDay = d.day();
                return int(mrYes);
            }
            if (f == Form4) {
                questions.push_back({Form4->Caption(), Form4->Label1->Caption()});
                if (answers.empty()) {
                    ADD_FAILURE() << "unexpected question";
                    return int(mrCancel);
                }
                const int a = answers.front();
                answers.pop_front();
                return a;
            }
            EXPECT_EQ(f, FerieForm);
            EXPECT_EQ(FerieForm->Caption(), "Holidays");
            FerieForm->Edit1->SetText(name);
            FerieForm->ComboBox1->SetItemIndex(colourItem);
            FerieForm->ComboBox1Change(FerieForm->ComboBox1);
            // knapfra and then knaptil each open the picker, so the first pick becomes the
            // from-date and the second the to-date.
            FerieForm->knapfra->Click();
            FerieForm->knaptil->Click();
            return result;
        });
        Form1->nyhelligdag->Click();
        // Answers left over mean fewer questions were asked than the caller expected.
        EXPECT_TRUE(answers.empty()) << "questions not asked";
        SetModalHandler(nullptr);
    }

    // Holidays > Delete on the shown day, answering the question.
    void DeleteShown(int answer)
    {
        SetModalHandler([&](TForm* f) {
            EXPECT_EQ(f, Form4);
            questions.push_back({Form4->Caption(), Form4->Label1->Caption()});
            return answer;
        });
        Form1->slethelligdag->Click();
        SetModalHandler(nullptr);
    }

    // None means the file must not exist, since FileLines gives nothing for a missing file.
    void ExpectFiles(const Files& files)
    {
        for (const auto& [name, lines] : files)
            EXPECT_EQ(FileLines(name), lines) << name.toStdString();
    }

    std::vector<Question> questions;
};

// Item indexes of the colour box; going by the files written, 2 gives clRed, 0 clGreen and 5
// clAqua.
constexpr int Red = 2, Green = 0, Aqua = 5;

TEST_F(HolidaysTest, RangesWriteEveryMonthTheyTouch)
{
    struct Case {
        const char* what;
        QDate from, to;
        Files before, after;
    };
    // Friday 24 to Monday 27 December writes indexes 23 and 26, skipping Saturday and Sunday, and
    // makes no file for the months either side. Across the year end, December gets 29 and 30 and
    // January only 2 (3 January), with the existing 9 kept after it. A to-date before the
    // from-date marks nothing and rewrites only the from-month.
    const Case cases[] = {
        {"Friday to Monday skips the weekend", QDate(2004, 12, 24), QDate(2004, 12, 27), {}, {{"a200412.dfg", QStringList{"23", "clRed", "Christmas", "26", "clRed", "Christmas"}}, {"a200501.dfg", None()}, {"a200411.dfg", None()}}},
        {"a weekend alone writes an empty month", QDate(2004, 12, 25), QDate(2004, 12, 26), {}, {{"a200412.dfg", QStringList{}}}},
        {"one day", QDate(2004, 12, 24), QDate(2004, 12, 24), {}, {{"a200412.dfg", QStringList{"23", "clRed", "Christmas"}}}},
        {"across the year end, old holidays kept in day order", QDate(2004, 12, 30), QDate(2005, 1, 3), {{"a200501.dfg", QStringList{"9", "clAqua", "Winter"}}}, {{"a200412.dfg", QStringList{"29", "clRed", "Christmas", "30", "clRed", "Christmas"}}, {"a200501.dfg", QStringList{"2", "clRed", "Christmas", "9", "clAqua", "Winter"}}, {"a200502.dfg", None()}}},
        {"to-date before the from-date rewrites the from-month only", QDate(2004, 12, 24), QDate(2004, 11, 20), {{"a200412.dfg", QStringList{"5", "clGreen", "Old"}}}, {{"a200412.dfg", QStringList{"5", "clGreen", "Old"}}, {"a200411.dfg", None()}}},
        {"to-date before 1970", QDate(2004, 12, 24), QDate(1969, 12, 31), {}, {{"a200412.dfg", QStringList{}}, {"a196912.dfg", None()}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Every file in the program folder is removed, so each case starts from its own before set
        // alone.
        for (const QString& f : QDir(programFolder).entryList(QDir::Files))
            QFile::remove(PathOf(f));
        for (const auto& [name, lines] : c.before)
            WriteFile(name, *lines);
        ShowDate(QDate(2004, 12, 22));
        NewHoliday(c.from, c.to, "Christmas", Red);
        ExpectFiles(c.after);
        EXPECT_TRUE(questions.empty());
    }
}

// The stored records sit at indexes 23 and 26, which are 24 and 27 December. Each one asks once:
// Yes replaces it and No keeps it. Cancel leaves the whole month unwritten, even a day already
// answered Yes.
TEST_F(HolidaysTest, ExistingHolidaysAskOncePerDay)
{
    const QStringList stored{"23", "clGreen", "Old", "26", "clGreen", "Older"};
    struct Case {
        std::deque<int> answers;
        std::optional<QStringList> after;
    };
    const Case cases[] = {
        {{mrYes, mrYes}, QStringList{"23", "clAqua", "New", "26", "clAqua", "New"}},
        {{mrNo, mrYes}, QStringList{"23", "clGreen", "Old", "26", "clAqua", "New"}},
        {{mrNo, mrNo}, stored},
        {{mrYes, mrCancel}, stored},  // the month in hand is not written
    };
    for (const Case& c : cases) {
        WriteFile("a200412.dfg", stored);
        questions.clear();
        ShowDate(QDate(2004, 12, 20));
        NewHoliday(QDate(2004, 12, 24), QDate(2004, 12, 27), "New", Aqua, c.answers);
        EXPECT_EQ(FileLines("a200412.dfg"), c.after);
        ASSERT_EQ(questions.size(), 2u);
        // The caption names the new holiday, and the text names the one it would delete.
        EXPECT_EQ(questions[0].caption, "Holiday already used! = New");
        EXPECT_EQ(questions[0].text, "Delete Old?");
        EXPECT_EQ(questions[1].text, "Delete Older?");
    }

    // The same period a second time asks again for each school day, even unchanged.
    QFile::remove(PathOf("a200412.dfg"));
    questions.clear();
    NewHoliday(QDate(2004, 12, 24), QDate(2004, 12, 27), "New", Aqua);
    // The first call finds free days and asks nothing. The second finds its own records and asks
    // about 24 and 27 December, answered Yes and then No.
    NewHoliday(QDate(2004, 12, 24), QDate(2004, 12, 27), "New", Aqua, {mrYes, mrNo});
    ASSERT_EQ(questions.size(), 2u);
    EXPECT_EQ(questions[1].text, "Delete New?");

    // Cancel in the second month keeps the first month written and the second as it was.
    WriteFile("a200501.dfg", {"2", "clGreen", "Back"});
    ShowDate(QDate(2004, 12, 20));
    questions.clear();
    // 30 and 31 December are free and 1 and 2 January fall on a weekend, so the only question is
    // about 3 January, whose Back record is cancelled.
    NewHoliday(QDate(2004, 12, 30), QDate(2005, 1, 3), "Break", Green, {mrCancel});
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(FileLines("a200412.dfg"),
              (QStringList{"23", "clAqua", "New", "26", "clAqua", "New", "29", "clGreen", "Break", "30",
                           "clGreen", "Break"}));
    EXPECT_EQ(FileLines("a200501.dfg"), (QStringList{"2", "clGreen", "Back"}));
    // The redraw reloads the records, so nothing of the abandoned month stays in memory.
    ShowDate(QDate(2005, 1, 3));
    // On 3 January, a Monday, the first holiday label shows Back read from the file.
    EXPECT_EQ(Form1->HolidayMonths[1].holidayName[2], "Back");
    EXPECT_EQ(Form1->HolidayLabels[0]->Caption(), "Back");
}

TEST_F(HolidaysTest, RefusedAndCancelledDialogsWriteNothing)
{
    AnswerMessages(IDOK);
    ShowDate(QDate(2004, 12, 22));
    // A from-date in 1969 is refused with one message and no file. A later Cancel result writes
    // nothing and adds no message.
    NewHoliday(QDate(1969, 12, 29), QDate(1970, 1, 2), "Old times", Red);
    ASSERT_EQ(RecordedMessages().size(), 1u);
    EXPECT_EQ(RecordedMessages()[0].text, "You can not sellect a date older than 1970.");
    NewHoliday(QDate(2004, 12, 24), QDate(2004, 12, 24), "Christmas", Red, {}, mrCancel);
    EXPECT_TRUE(QDir(programFolder).entryList(QDir::Files).isEmpty());
    EXPECT_EQ(RecordedMessages().size(), 1u);
}

TEST_F(HolidaysTest, TheViewsShowANewHolidayAfterTheRedraw)
{
    for (bool sundayFirst : {false, true}) {
        SCOPED_TRACE(sundayFirst ? "Sunday first" : "Monday first");
        QFile::remove(PathOf("a200412.dfg"));
        ShowDate(QDate(2004, 12, 22), sundayFirst);
        NewHoliday(QDate(2004, 12, 24), QDate(2004, 12, 24), "Christmas", Red);
        EXPECT_EQ(Form1->ShownDate.Day, 22);
        // Index 4 is Friday in both weekday orders, and MonthDayLabels counts from 0, so 23 is 24
        // December and 22 is 23 December.
        EXPECT_EQ(Form1->DayNumberLabels[4]->Font().Color(), clRed);
        EXPECT_TRUE(Form1->HolidayLabels[4]->Visible());
        EXPECT_EQ(Form1->HolidayLabels[4]->Caption(), "Christmas");
        EXPECT_EQ(Form1->MonthDayLabels[23]->Font().Color(), clRed);
        EXPECT_EQ(Form1->MonthDayLabels[22]->Font().Color(), clBlack);
        EXPECT_FALSE(Form1->slethelligdag->Enabled());  // the shown day is no holiday
        ShowDate(QDate(2004, 12, 24), sundayFirst);
        EXPECT_TRUE(Form1->slethelligdag->Enabled());
    }
    // The week of Monday 29 November shows the holiday of the next month too.
    ShowDate(QDate(2004, 11, 29));
    // The week of 29 November ends on Friday 3 December, which is index 2 of December's file.
    // Christmas at index 23 is outside the week, so the label stays hidden until a record at index
    // 2 is written.
    EXPECT_FALSE(Form1->HolidayLabels[4]->Visible());
    WriteFile("a200412.dfg", {"2", "clGreen", "Friday off"});
    ShowDate(QDate(2004, 11, 29));
    EXPECT_EQ(Form1->HolidayLabels[4]->Caption(), "Friday off");
    EXPECT_EQ(Form1->DayNumberLabels[4]->Font().Color(), clGreen);
}

TEST_F(HolidaysTest, DeletingTheShownDaysHoliday)
{
    const QStringList three{"2", "clRed", "A", "23", "clRed", "B", "30", "clRed", "C"};
    struct Case {
        const char* what;
        QStringList before;
        QDate shown;
        int answer;
        bool asked;
        std::optional<QStringList> after;
    };
    const Case cases[] = {
        {"the only holiday deletes the file", {"23", "clRed", "B"}, QDate(2004, 12, 24), mrYes, true, None()},
        {"one of several", three, QDate(2004, 12, 24), mrYes, true, QStringList{"2", "clRed", "A", "30", "clRed", "C"}},
        {"No keeps it", three, QDate(2004, 12, 24), mrNo, true, three},
        {"Cancel keeps it", three, QDate(2004, 12, 24), mrCancel, true, three},
        {"a day without a holiday", three, QDate(2004, 12, 25), mrYes, false, three},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("a200412.dfg", c.before);
        questions.clear();
        ShowDate(c.shown);
        // Delete is enabled by hand, so it also runs on 25 December, a day without a holiday,
        // where it must ask nothing and change nothing.
        Form1->slethelligdag->SetEnabled(true);
        DeleteShown(c.answer);
        EXPECT_EQ(FileLines("a200412.dfg"), c.after);
        // The redraw after Delete reloads December, so index 23 is marked only while B is still in
        // the file.
        EXPECT_EQ(Form1->HolidayMonths[1].isHoliday[23], c.after && c.after->contains("B"));  // redrawn
        ASSERT_EQ(questions.size(), c.asked ? 1u : 0u);
        if (c.asked) {
            EXPECT_EQ(questions[0].caption, "Do you want to delete this holiday?");
            EXPECT_EQ(questions[0].text, "Delete B?");
        }
    }
    // The file went away after the views read it: nothing is created.
    WriteFile("a200412.dfg", {"23", "clRed", "B"});
    ShowDate(QDate(2004, 12, 24));
    QFile::remove(PathOf("a200412.dfg"));
    DeleteShown(mrYes);
    EXPECT_EQ(FileLines("a200412.dfg"), None());
    EXPECT_FALSE(Form1->HolidayLabels[4]->Visible());
}

TEST_F(HolidaysTest, DamagedMonthFilesNeitherStopTheViewsNorSpreadToOtherMonths)
{
    WriteFile("a200411.dfg", {"oops"});
    // December holds the bad index x, the valid 23, index 31 beyond a 31-day month and a lone
    // trailing line. November and January have no complete valid record, so one holiday counts
    // across all loaded months.
    WriteFile("a200412.dfg", {"x", "clRed", "Bad", "23", "clRed", "Christmas", "31", "clRed", "Beyond", "5"});
    WriteFile("a200501.dfg", {"3", "no colour"});
    ShowDate(QDate(2004, 12, 24));
    EXPECT_TRUE(Form1->HolidayLabels[4]->Visible());
    EXPECT_EQ(Form1->HolidayLabels[4]->Caption(), "Christmas");
    int count = 0;
    for (const feriedage& month : Form1->HolidayMonths)
        for (bool h : month.isHoliday)
            count += h;
    EXPECT_EQ(count, 1);

    NewHoliday(QDate(2004, 12, 27), QDate(2004, 12, 27), "Boxing", Green);
    // Adding 27 December rewrites December from what was read, so Bad and Beyond are dropped. The
    // damaged months either side are left untouched.
    EXPECT_EQ(FileLines("a200412.dfg"), (QStringList{"23", "clRed", "Christmas", "26", "clGreen", "Boxing"}));
    EXPECT_EQ(FileLines("a200411.dfg"), QStringList{"oops"});
    EXPECT_EQ(FileLines("a200501.dfg"), (QStringList{"3", "no colour"}));
}

// A range that a month file stops still redraws the shown day from the files, so its
// holiday shows and can be deleted.
TEST_F(HolidaysTest, RangeStoppedByAMonthFileRedrawsTheShownDay)
{
    AnswerMessages(IDOK);
    // A folder stands where the January file would be, so writing January fails.
    ASSERT_TRUE(QDir().mkpath(PathOf("a200501.dfg/inside")));  // January cannot be written
    ShowDate(QDate(2004, 12, 22));
    Application->CallHandler([&] { NewHoliday(QDate(2004, 12, 20), QDate(2005, 1, 4), "Christmas", Red); });
    EXPECT_EQ(Messages(MessageKind::Exception).size(), 1u);
    // The school days from 20 December are 20 to 24 and 27 to 31: ten records of three lines, 30
    // in all. Index 21 is the shown Wednesday 22 December, in holiday label 2.
    EXPECT_EQ(FileLines("a200412.dfg")->size(), 30u);  // ten school days of December
    EXPECT_TRUE(Form1->HolidayMonths[1].isHoliday[21]);
    EXPECT_TRUE(Form1->HolidayLabels[2]->Visible());
    EXPECT_TRUE(Form1->slethelligdag->Enabled());

    DeleteShown(mrYes);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0].text, "Delete Christmas?");
    // Deleting 22 December removes one record of three lines, so 30 becomes 27.
    EXPECT_EQ(FileLines("a200412.dfg")->size(), 27u);
    EXPECT_FALSE(Form1->HolidayMonths[1].isHoliday[21]);
}

// ---- The holiday dialog ------------------------------------------------------------------------

TEST_F(HolidaysTest, DialogDatesNameAndColour)
{
    EXPECT_EQ(FerieForm->Edit1->Text(), "Name of holiday period");
    EXPECT_EQ(FerieForm->Edit1->EffectiveHint(), "ie. Christmas");
    EXPECT_EQ(FerieForm->knaptil->EffectiveHint(), "Pick new date");
    EXPECT_EQ(FerieForm->ComboBox1->EffectiveHint(), "Pick color of date");
    EXPECT_EQ(FerieForm->Label4->Caption(), "Color:");
    EXPECT_EQ(FerieForm->ComboBox1->Items().Lines(), holidays::ColourIdentifiers());

    // The picker answers 7 January 2005, with pickerResult as its result.
    ShowDate(QDate(2004, 12, 22));
    QString pickerCaption;
    int pickerResult = mrYes;
    SetModalHandler([&](TForm* f) {
        if (f == Form9) {
            pickerCaption = Form9->Caption();
            Form9->PickedYear = 2005;
            Form9->PickedMonth = 1;
            Form9->PickedDay = 7;
            return pickerResult;
        }
        // Both dates start at the shown date before any pick.
        EXPECT_EQ(FerieForm->feriefra->Caption(), "Dec 22 2004");
        EXPECT_EQ(FerieForm->ferietil->Caption(), "Dec 22 2004");
        EXPECT_EQ(FerieForm->ColourName, "clBlack");  // the colour chosen at start
        FerieForm->knaptil->Click();
        EXPECT_EQ(pickerCaption, "Pick new date");
        EXPECT_EQ(FerieForm->feriefra->Caption(), "Dec 22 2004");
        EXPECT_EQ(FerieForm->ferietil->Caption(), "Jan 7 2005");
        EXPECT_EQ(FerieForm->FromDay, 22);
        pickerResult = mrCancel;
        FerieForm->knapfra->Click();  // a cancelled pick changes nothing
        EXPECT_EQ(FerieForm->FromDay, 22);
        pickerResult = mrYes;
        FerieForm->knapfra->Click();  // a new from-date moves the to-date along
        EXPECT_EQ(FerieForm->feriefra->Caption(), "Jan 7 2005");
        EXPECT_EQ(FerieForm->ferietil->Caption(), "Jan 7 2005");
        FerieForm->Edit1->SetText("Winter");
        // Item 7 gives clPurple, and Label4's font takes that colour, checked after the dialog
        // closes.
        FerieForm->ComboBox1->SetItemIndex(7);
        FerieForm->ComboBox1Change(FerieForm->ComboBox1);
        return int(mrCancel);
    });
    Form1->nyhelligdag->Click();
    EXPECT_EQ(FerieForm->Label4->Font().Color(), clPurple);

    // Opened again: the last name and colour, both dates back at the shown date.
    ShowDate(QDate(2004, 12, 23));
    SetModalHandler([&](TForm*) {
        EXPECT_EQ(FerieForm->Edit1->Text(), "Winter");
        EXPECT_EQ(FerieForm->ColourName, "clPurple");
        EXPECT_EQ(FerieForm->ToDay, 23);
        EXPECT_EQ(FerieForm->ferietil->Caption(), "Dec 23 2004");
        return int(mrCancel);
    });
    Form1->nyhelligdag->Click();
}

TEST_F(HolidaysTest, ColourItemsDrawASwatchInABlackFrame)
{
    // Item 2 is drawn into a 60 by 16 rectangle. Right - 20 is 40 and Bottom - 1 is 15, so the
    // frame ends at x 39 and y 14, and the swatch fills x 2 to 38 and y 2 to 13.
    const QImage item = FerieForm->ComboBox1->PaintItem(2, 60, 16, TOwnerDrawState());  // clRed
    // The alpha byte is masked off, so only red, green and blue are compared.
    auto at = [&](int x, int y) { return item.pixelColor(x, y).rgb() & 0xFFFFFF; };
    EXPECT_EQ(at(0, 0), 0xFFFFFFu);    // the edge is left alone
    EXPECT_EQ(at(1, 1), 0x000000u);    // frame from (Left + 1, Top + 1) ...
    EXPECT_EQ(at(39, 14), 0x000000u);  // ... to (Right - 20, Bottom - 1), both excluded
    EXPECT_EQ(at(2, 2), 0xFF0000u);    // swatch one pixel further in
    EXPECT_EQ(at(38, 13), 0xFF0000u);
    EXPECT_EQ(at(40, 8), 0xFFFFFFu);  // the strip at the right end is not drawn
    EXPECT_EQ(at(20, 15), 0xFFFFFFu);
}

}  // namespace
