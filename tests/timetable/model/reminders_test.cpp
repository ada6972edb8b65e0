#include "fileutil.h"
#include "platform/core/classes.h"
#include "timetable/model/reminders.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace reminders;

namespace {

TStringList recordsOf(std::initializer_list<std::pair<int, const char*>> records)
{
    TStringList lines;
    for (const auto& r : records) {
        lines.Add(QString::number(r.first));
        lines.Add(r.second);
        lines.Add(QStringLiteral("/docs/%1.doc").arg(r.second));
    }
    return lines;
}

QStringList days(const TStrings& lines)
{
    QStringList out;
    for (int i = 0; i + 2 < lines.Count(); i += 3)
        out.append(lines[i] + " " + lines[i + 1]);
    return out;
}

}  // namespace

TEST(ReminderList, InsertsInDateOrderAfterDroppingPastRecordsFromTheFront)
{
    TStringList list = recordsOf({{100, "Math"}, {105, "Art"}, {105, "Bio"}, {110, "Gym"}});
    EXPECT_TRUE(InsertReminder(list, {105, "Chem", "/docs/Chem.doc"}, 50));
    EXPECT_EQ(days(list), (QStringList{"100 Math", "105 Chem", "105 Art", "105 Bio", "110 Gym"}));

    // Out of order after a hand edit: only the front is dropped, the point follows the last smaller day.
    TStringList edited = recordsOf({{100, "Math"}, {103, "Art"}, {110, "Gym"}, {101, "Bio"}});
    EXPECT_TRUE(InsertReminder(edited, {108, "Chem", "/docs/Chem.doc"}, 104));
    EXPECT_EQ(days(edited), (QStringList{"110 Gym", "101 Bio", "108 Chem"}));

    // The same record twice is added once; the past records still go.
    TStringList twice = recordsOf({{90, "Old"}, {108, "Chem"}});
    EXPECT_FALSE(InsertReminder(twice, {108, "Chem", "/docs/Chem.doc"}, 100));
    EXPECT_EQ(days(twice), (QStringList{"108 Chem"}));

    TStringList empty;
    EXPECT_TRUE(InsertReminder(empty, {108, "Chem", "/c.doc"}, 100));
    EXPECT_EQ(empty.Lines(), (QStringList{"108", "Chem", "/c.doc"}));
}

TEST(ReminderList, DamagedLinesAreKeptAndNeverMatched)
{
    TStringList list(QStringList{"soon", "Math", "/m.doc", "95", "Art", "/a.doc", "120", "Bio"});
    EXPECT_TRUE(InsertReminder(list, {110, "Chem", "/c.doc"}, 100));
    // "soon" stops the dropping; 95 is behind it and stays; the cut-short tail stays at the end.
    EXPECT_EQ(list.Lines(), (QStringList{"soon", "Math", "/m.doc", "95", "Art", "/a.doc", "110", "Chem", "/c.doc", "120", "Bio"}));
    EXPECT_EQ(RemoveReminder(list, {110, "Chem", "/c.doc"}), 1);
    EXPECT_EQ(RemoveReminder(list, {120, "Bio", ""}), 0);
    EXPECT_EQ(list.Count(), 8);
}

TEST(ReminderList, LessonUpdateOnTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("lek.flk");
    const int today = 12700;

    // Today or earlier: no record, no file.
    UpdateLessonReminder(path, today, today, "Math", {}, {"/m.doc"});
    EXPECT_FALSE(QFile::exists(path));

    UpdateLessonReminder(path, today + 3, today, "Math", {}, {"/m.doc"});
    UpdateLessonReminder(path, today + 3, today, "Math", {"/m.doc"}, {"/m.doc"});  // confirmed again
    EXPECT_EQ(readBytes(path), "12703\r\nMath\r\n/m.doc\r\n");

    // A lesson of today with shortcuts leaves the file as it is, old records included.
    {
        TStringList lines = recordsOf({{12600, "Old"}, {12703, "Math"}});
        lines.SaveToFile(path);
    }
    const QByteArray before = readBytes(path);
    UpdateLessonReminder(path, today, today, "Art", {}, {"/a.doc"});
    EXPECT_EQ(readBytes(path), before);

    // Removing some shortcuts keeps the old record and adds one with the new first path.
    UpdateLessonReminder(path, 12703, today, "Math", {"/docs/Math.doc", "/n.doc"}, {"/n.doc"});
    EXPECT_EQ(readBytes(path), "12703\r\nMath\r\n/n.doc\r\n12703\r\nMath\r\n/docs/Math.doc\r\n");

    // Removing the last shortcut removes the record, also for a lesson in the past.
    UpdateLessonReminder(path, 12703, 12800, "Math", {"/n.doc"}, {});
    EXPECT_EQ(readBytes(path), "12703\r\nMath\r\n/docs/Math.doc\r\n");
}
