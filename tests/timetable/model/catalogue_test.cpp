/*
 * Tests the lesson catalogue, a list of subject, room and teacher triples that is saved as CRLF
 * lines. UpdateLessonCatalogue merges each filled grid slot into the list and rewrites the file.
 * Slots are taken lesson by lesson across the weekdays; each new subject goes to the head, while a
 * known subject keeps its place and takes the room and teacher of the last slot processed. Lookup
 * compares names exactly. Find returns the last duplicate, and Remove deletes that one, refusing
 * "Empty" and the empty name.
 */
#include "fileutil.h"
#include "platform/core/classes.h"
#include "timetable/model/catalogue.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace catalogue;
using document::skemadag;

namespace {

// Fills one slot of one day with its subject, room and teacher.
void put(skemadag (&days)[5], int day, int slot, const char* subject, const char* room, const char* teacher)
{
    days[day].subject[slot] = subject;
    days[day].room[slot] = room;
    days[day].teacher[slot] = teacher;
}

}  // namespace

TEST(LessonCatalogue, MergeTakesSlotsLessonFirstAndPutsNewSubjectsAtTheHead)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("fagl.txt");
    skemadag days[5];
    put(days, 0, 0, "Math", "M1", "Hansen");
    put(days, 1, 0, "Art", "A2", "Berg");
    put(days, 0, 1, "Bio", "B3", "Krogh");
    TStringList catalogue;
    UpdateLessonCatalogue(path, catalogue, days);
    // The processing order is Math (lesson 0, Monday), then Art (lesson 0, Tuesday), then Bio
    // (lesson 1, Monday); each one is pushed to the head, so the file ends as Bio, Art, Math.
    EXPECT_EQ(readBytes(path), "Bio\r\nB3\r\nKrogh\r\nArt\r\nA2\r\nBerg\r\nMath\r\nM1\r\nHansen\r\n");
    EXPECT_EQ(CatalogueSubjects(catalogue), (QStringList{"Bio", "Art", "Math"}));

    // A known subject keeps its place; the slot processed last gives room and teacher.
    skemadag next[5];
    put(next, 4, 0, "Math", "M9", "Dahl");  // lesson 0, Friday
    put(next, 0, 3, "Math", "M7", "Lund");  // lesson 3 comes later
    put(next, 2, 3, "Math", "M8", "Holm");  // same lesson, later weekday: counts
    put(next, 1, 0, "Chem", "C1", "Skov");
    UpdateLessonCatalogue(path, catalogue, next);
    EXPECT_EQ(readBytes(path), "Chem\r\nC1\r\nSkov\r\nBio\r\nB3\r\nKrogh\r\nArt\r\nA2\r\nBerg\r\nMath\r\nM8\r\nHolm\r\n");

    QString room, teacher;
    EXPECT_TRUE(LookupCatalogue(catalogue, "Math", room, teacher));
    EXPECT_EQ(room, "M8");
    EXPECT_EQ(teacher, "Holm");
    EXPECT_FALSE(LookupCatalogue(catalogue, "math", room, teacher));  // exact comparison
}

TEST(LessonCatalogue, EmptyGridRewritesTheFileUnchangedAndSurplusLinesStay)
{
    QTemporaryDir dir;
    const QString path = dir.filePath("fagl.txt");
    skemadag empty[5];
    TStringList catalogue;
    UpdateLessonCatalogue(path, catalogue, empty);
    EXPECT_TRUE(QFile::exists(path));
    EXPECT_EQ(readBytes(path), "");

    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("Math\r\nM1\r\nHansen\r\nArt\r\nA2\r\nBerg\r\nloose\r\n");
    }
    UpdateLessonCatalogue(path, catalogue, empty);
    EXPECT_EQ(readBytes(path), "Math\r\nM1\r\nHansen\r\nArt\r\nA2\r\nBerg\r\nloose\r\n");
    // A trailing line that does not complete a triple is kept in the file but is not found as a
    // subject.
    EXPECT_EQ(FindCatalogueEntry(catalogue, "loose"), -1);
    EXPECT_EQ(CatalogueSubjects(catalogue).size(), 2);

    skemadag days[5];
    put(days, 0, 0, "loose", "L", "T");
    UpdateLessonCatalogue(path, catalogue, days);
    // The new "loose" triple goes to the head, while the surplus line stays at the end.
    EXPECT_EQ(readBytes(path), "loose\r\nL\r\nT\r\nMath\r\nM1\r\nHansen\r\nArt\r\nA2\r\nBerg\r\nloose\r\n");
}

TEST(LessonCatalogue, DuplicateSubjectsTheLastCountsAndIsTheOneRemoved)
{
    TStringList catalogue(QStringList{"Math", "M1", "Hansen", "Art", "A2", "Berg", "Math", "M2", "Lund"});
    // Index 6 is the second Math triple, so the later duplicate is the one that counts.
    EXPECT_EQ(FindCatalogueEntry(catalogue, "Math"), 6);
    EXPECT_EQ(RemoveCatalogueEntry(catalogue, "Math"), RemoveResult::Removed);
    EXPECT_EQ(catalogue.Lines(), (QStringList{"Math", "M1", "Hansen", "Art", "A2", "Berg"}));

    EXPECT_EQ(RemoveCatalogueEntry(catalogue, "Empty"), RemoveResult::Refused);
    EXPECT_EQ(RemoveCatalogueEntry(catalogue, ""), RemoveResult::Refused);
    EXPECT_EQ(RemoveCatalogueEntry(catalogue, "Gym"), RemoveResult::NotFound);
    EXPECT_EQ(catalogue.Count(), 6);
}
