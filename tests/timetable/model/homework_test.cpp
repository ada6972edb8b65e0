/*
 * Checks the homework model: the per-lesson shortcut and text lists held in one flat array, the
 * CRLF week file written and read back record by record, parsing that stops at the first damaged
 * record, the copy of a damaged file kept before it is overwritten, and the week marks taken from
 * the names of the week files in a user folder. Files are made in temporary folders with the
 * writeBytes and readBytes helpers. The folder search first waits for the folder to settle.
 */
#include "fileutil.h"
#include "platform/core/classes.h"
#include "timetable/model/homework.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace homework;

namespace {

// Counts the lists in the whole array that hold at least one entry, so a test can show that a
// damaged read added nothing past the sound records.
int nonEmptyLists(const HomeworkLists& lists)
{
    int n = 0;
    for (const QStringList& l : lists.lists)
        n += l.isEmpty() ? 0 : 1;
    return n;
}

}  // namespace

TEST(WeekHomework, ListsAreLaidOutAsOneArray)
{
    HomeworkLists lists;
    // Each day takes 24 entries, 12 shortcut lists then 12 text lists: shortcuts(2, 5) lands at 2
    // * 24 + 5 = 53 and texts(4, 11) at 4 * 24 + 12 + 11 = 107.
    lists.shortcuts(2, 5).append("/a");
    lists.texts(4, 11).append("t");
    EXPECT_EQ(lists.lists[2 * 24 + 5], QStringList{"/a"});
    EXPECT_EQ(lists.lists[4 * 24 + 12 + 11], QStringList{"t"});
    EXPECT_TRUE(lists.hasHomework(2, 5));
    EXPECT_FALSE(lists.hasHomework(2, 6));
    lists.clear();
    EXPECT_FALSE(lists.anyHomework());
}

TEST(WeekHomework, WeekFileRoundTripInDayAndLessonOrder)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a200537.dff");
    HomeworkLists lists;
    lists.texts(4, 0) = QStringList{"last day"};
    lists.texts(0, 2) = QStringList{"Read p. 4", ""};
    lists.shortcuts(0, 2) = QStringList{"/home/pupil/essay.doc"};
    lists.shortcuts(1, 11) = QStringList{"/x/a.txt", "/x/b.txt"};
    EXPECT_TRUE(SaveWeekFile(path, lists));
    // Records come out in day then lesson order, whatever order they were set in. Each is a
    // 1-based day, a 1-based lesson, the text count and texts, then the shortcut count and
    // shortcuts. Lessons with nothing are skipped, and the empty second text line of day 1, lesson
    // 3 is kept.
    EXPECT_EQ(readBytes(path),
              "1\r\n3\r\n2\r\nRead p. 4\r\n\r\n1\r\n/home/pupil/essay.doc\r\n"
              "2\r\n12\r\n0\r\n2\r\n/x/a.txt\r\n/x/b.txt\r\n"
              "5\r\n1\r\n1\r\nlast day\r\n0\r\n");

    HomeworkLists back;
    // A stale entry from the week before must be gone after the load, so loading replaces the
    // whole target rather than adding to it.
    back.texts(3, 3) = QStringList{"from the week before"};
    const WeekFileReading reading = LoadWeekFile(path, back);
    EXPECT_FALSE(reading.damaged);
    EXPECT_EQ(reading.records, 3);
    EXPECT_EQ(back.lists, lists.lists);

    // A week left without homework has no file.
    lists.clear();
    // Saving a week with no homework returns false and removes the file written above.
    EXPECT_FALSE(SaveWeekFile(path, lists));
    EXPECT_FALSE(QFile::exists(path));
}

TEST(WeekHomework, DamagedRecordStopsReadingAndKeepsWhatCameBefore)
{
    // The sound record takes five lines, so every damaged record begins at index 5. damagedLine
    // reports that start even when the bad line lies later, as with the "x" count.
    const QStringList good{"1", "1", "1", "kept", "0"};
    struct Case {
        const char* name;
        QStringList damaged;
    };
    const Case cases[] = {
        {"count not a number", {"2", "1", "x", "t", "0"}},
        {"day 0", {"0", "1", "0", "0"}},
        {"day 6", {"6", "1", "0", "0"}},
        {"lesson 0", {"2", "0", "0", "0"}},
        {"lesson 13", {"2", "13", "0", "0"}},
        {"negative text count", {"2", "1", "-1", "0"}},
        {"negative shortcut count", {"2", "1", "0", "-2", "a"}},
        {"text lines cut short", {"2", "1", "5", "a", "b"}},
        {"huge count", {"2", "1", "2147483647"}},
        {"shortcut count missing", {"2", "1", "1", "t"}},
        {"shortcut lines cut short", {"2", "1", "0", "3", "/a"}},
        {"empty line as day", {""}},
    };
    for (const Case& c : cases) {
        HomeworkLists lists;
        const WeekFileReading reading = ParseWeekFile(good + c.damaged, lists);
        EXPECT_TRUE(reading.damaged) << c.name;
        EXPECT_EQ(reading.records, 1) << c.name;
        EXPECT_EQ(reading.damagedLine, 5) << c.name;
        EXPECT_EQ(lists.texts(0, 0), QStringList{"kept"}) << c.name;
        // Lines read from a damaged record before its fault, like the text "t", are not kept
        // either.
        EXPECT_EQ(nonEmptyLists(lists), 1) << c.name;
    }
}

TEST(WeekHomework, SavingOverADamagedFileKeepsItsBytes)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("a200537.dff");
    // After one sound record the second has lesson "x", so the load reports damage. The save then
    // copies the old bytes unchanged to the .damaged file before writing "kept" and "more" as one
    // two-line text list.
    const QByteArray damaged = "1\r\n1\r\n1\r\nkept\r\n0\r\n2\r\nx\r\nlost?\r\n";
    writeBytes(path, damaged);
    HomeworkLists lists;
    EXPECT_TRUE(LoadWeekFile(path, lists).damaged);
    lists.texts(0, 0).append("more");
    EXPECT_TRUE(SaveWeekFile(path, lists));
    EXPECT_EQ(readBytes(path + ".damaged"), damaged);
    EXPECT_EQ(readBytes(path), "1\r\n1\r\n2\r\nkept\r\nmore\r\n0\r\n");

    // A sound file is replaced without a copy.
    QFile::remove(path + ".damaged");
    // The file on disk is now the one just written and reads soundly, so this save makes no copy.
    EXPECT_TRUE(SaveWeekFile(path, lists));
    EXPECT_FALSE(QFile::exists(path + ".damaged"));
}

// The week marks of a folder searched a moment ago follow every change of its names: a
// week file made or removed by another program, one replaced by a folder.
TEST(WeekHomework, WeekMarksFollowTheFolderAfterItWasSearched)
{
    QTemporaryDir dir;
    const QString user = dir.path() + "/";
    writeBytes(user + "a200405.dff", "1\r\n");
    writeBytes(user + "a200407.dff", "1\r\n");
    // Only a folder whose last change lies a moment back is searched once for several redraws.
    SeamGuard seams;
    ASSERT_TRUE(waitUntilSettled({user}));
    // Turns the 54 marks, indexed by week number, into the list of marked weeks 1 to 53.
    auto marked = [&](int y) {
        QList<int> weeks;
        const std::array<bool, 54> marks = HomeworkWeeks(user, y);
        for (int k = 1; k <= 53; ++k)
            if (marks[size_t(k)])
                weeks << k;
        return weeks;
    };
    EXPECT_EQ(marked(2004), (QList<int>{5, 7}));
    // A second search of the same year, right after the first, gives the same marks.
    EXPECT_EQ(marked(2004), (QList<int>{5, 7}));
    EXPECT_EQ(marked(2005), QList<int>{});

    // A file made after the search shows on the next call, as does each removal below.
    writeBytes(user + "a200409.dff", "1\r\n");
    EXPECT_EQ(marked(2004), (QList<int>{5, 7, 9}));
    ASSERT_TRUE(QFile::remove(user + "a200405.dff"));
    EXPECT_EQ(marked(2004), (QList<int>{7, 9}));
    ASSERT_TRUE(QFile::remove(user + "a200407.dff"));
    // A folder bearing a week file's name marks no week.
    ASSERT_TRUE(QDir().mkdir(user + "a200407.dff"));
    EXPECT_EQ(marked(2004), QList<int>{9});
}
