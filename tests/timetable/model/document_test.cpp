#include "fileutil.h"
#include "platform/core/classes.h"
#include "platform/core/sysutils.h"
#include "timetable/model/document.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace document;

namespace {

void fillSample(skemadag (&days)[DayCount])
{
    for (int d = 0; d < DayCount; ++d) {
        days[d].start = 800 + 15 * d;
        for (int j = 0; j < SlotCount; ++j) {
            days[d].subject[j] = QStringLiteral("S%1.%2").arg(d).arg(j);
            days[d].room[j] = QStringLiteral("R%1.%2").arg(d).arg(j);
            days[d].teacher[j] = QStringLiteral("T%1.%2").arg(d).arg(j);
        }
    }
}

}  // namespace

TEST(TimetableDocument, BlankTimetableIs186CrlfLines)
{
    skemadag days[DayCount];
    ClearTimetable(days);
    TStringList lines;
    // TimetableToLines replaces any earlier contents of the buffer, so the leftover line does not
    // survive.
    lines.Add("left over");
    TimetableToLines(days, "3b", lines);
    ASSERT_EQ(lines.Count(), 186);
    EXPECT_EQ(lines[0], "800");
    EXPECT_EQ(lines[1], "Empty");
    EXPECT_EQ(lines[2], "");
    EXPECT_EQ(lines[3], "");
    EXPECT_EQ(lines[37], "800");
    EXPECT_EQ(lines[38], "Empty");
    EXPECT_EQ(lines[185], "3b");

    QTemporaryDir dir;
    const QString path = dir.filePath("Team.dfd");
    lines.SaveToFile(path);
    const QByteArray bytes = readBytes(path);
    // A blank day is start 800, subject "Empty", and empty room and teacher lines.
    EXPECT_TRUE(bytes.startsWith("800\r\nEmpty\r\n\r\n\r\n\r\n"));
    EXPECT_TRUE(bytes.endsWith("\r\n\r\n3b\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), 186);
    // The count of bare line feeds equals the count of CRLF pairs, so every line ends in CRLF.
    EXPECT_EQ(bytes.count('\n'), 186);
}

TEST(TimetableDocument, WriteAndReadKeepEveryFieldExactly)
{
    skemadag days[DayCount];
    fillSample(days);
    days[1].subject[0] = "  Math";  // leading blanks are kept
    days[2].start = -5;
    days[4].teacher[11] = "Ås Ørsted";
    TStringList lines;
    TimetableToLines(days, "Class 7", lines);

    QTemporaryDir dir;
    const QString path = dir.filePath("S1.dfd");
    lines.SaveToFile(path);
    TStringList loaded;
    ASSERT_TRUE(LoadLinesIfPresent(path, loaded));
    skemadag back[DayCount];
    LinesToTimetable(loaded, back);
    for (int d = 0; d < DayCount; ++d) {
        EXPECT_EQ(back[d].start, days[d].start);
        for (int j = 0; j < SlotCount; ++j) {
            EXPECT_EQ(back[d].subject[j], days[d].subject[j]);
            EXPECT_EQ(back[d].room[j], days[d].room[j]);
            EXPECT_EQ(back[d].teacher[j], days[d].teacher[j]);
        }
    }
    EXPECT_EQ(ClassNameFromLines(loaded), "Class 7");
    EXPECT_EQ(loaded[2 * 37 + 0], "-5");
}

TEST(TimetableDocument, ShortFileReadsMissingLinesAsEmpty)
{
    skemadag days[DayCount];
    fillSample(days);
    TStringList lines;
    TimetableToLines(days, "7a", lines);
    // Removing the class line leaves 185 lines; all slots still read, and the class name comes
    // back empty.
    lines.Delete(185);
    skemadag back[DayCount];
    LinesToTimetable(lines, back);
    EXPECT_EQ(ClassNameFromLines(lines), "");
    EXPECT_EQ(back[4].teacher[11], "T4.11");
    EXPECT_TRUE(ReadsAsTimetable(lines));

    // Absent file: the buffer keeps its lines.
    EXPECT_FALSE(LoadLinesIfPresent(QStringLiteral("/nonexistent/x.dfd"), lines));
    // The failed load leaves the buffer's 185 lines untouched.
    EXPECT_EQ(lines.Count(), 185);
}

TEST(TimetableDocument, BadStartLineStopsReadingWithTheConversionError)
{
    struct Case {
        int line;
        const char* text;
        int failingDay;
    };
    for (const Case& c : {Case{74, "", 2}, Case{111, "8:00", 3}, Case{0, "x", 0}}) {
        skemadag days[DayCount];
        fillSample(days);
        TStringList lines;
        TimetableToLines(days, "7a", lines);
        lines.Put(c.line, c.text);
        EXPECT_FALSE(ReadsAsTimetable(lines));

        skemadag back[DayCount];
        ClearDayRecords(back);
        try {
            LinesToTimetable(lines, back);
            ADD_FAILURE() << "line " << c.line << " accepted";
        } catch (const EConvertError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("'%1' is not a valid integer value").arg(c.text));
        }
        for (int d = 0; d < DayCount; ++d) {
            if (d < c.failingDay) {
                EXPECT_EQ(back[d].start, days[d].start);
                EXPECT_EQ(back[d].subject[11], days[d].subject[11]);
            } else {
                EXPECT_EQ(back[d].start, 0) << "day " << d;
                EXPECT_EQ(back[d].subject[0], "") << "day " << d;
            }
        }
    }
    // A buffer too short to hold a day's start line fails the same way.
    TStringList tiny(QStringList{"800", "Math"});
    skemadag back[DayCount];
    EXPECT_THROW(LinesToTimetable(tiny, back), EConvertError);
    // The first day's subject was stored before the second day's absent start line threw.
    EXPECT_EQ(back[0].subject[0], "Math");
}
