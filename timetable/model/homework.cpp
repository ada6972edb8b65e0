/*
 * Keeps homework for each school day and lesson as lists of text lines and shortcut lines, and
 * stores a week's lists in a week file made of self-sized records. ParseWeekFile and WeekFileLines
 * convert between the lists and the lines, LoadWeekFile and SaveWeekFile add the file steps, and
 * SaveWeekFile keeps a damaged file's bytes before replacing it. HomeworkWeeks marks which week
 * files of a year exist and caches its last answer in static state.
 */
#include "timetable/model/homework.h"

#include "platform/core/classes.h"
#include "platform/core/filesys.h"
#include "platform/core/sysutils.h"
#include "timetable/model/dates.h"
#include "timetable/model/document.h"

#include <QSet>

namespace homework {

bool HomeworkLists::anyHomework() const
{
    // True as soon as any list holds a line.
    for (const QStringList& list : lists)
        if (!list.isEmpty())
            return true;
    return false;
}

void HomeworkLists::clear()
{
    for (QStringList& list : lists)
        list.clear();
}

namespace {

bool readNumber(const QStringList& lines, int at, int& value)
{
    // False for a line past the end or one that is not an integer; value then keeps what it held
    // before.
    if (at >= lines.size())
        return false;
    bool ok = true;
    try {
        value = StrToInt(lines[at]);
    } catch (const EConvertError&) {
        ok = false;
    }
    return ok;
}

}  // namespace

WeekFileReading ParseWeekFile(const QStringList& lines, HomeworkLists& lists)
{
    WeekFileReading reading;
    const int total = static_cast<int>(lines.size());
    int at = 0;
    while (at < total) {
        const int first = at;
        int day = 0;
        int lesson = 0;
        int n = 0;
        int m = 0;
        // A record is a day 1..5, a lesson 1..12, a count n followed by n text lines, then a count
        // m followed by m shortcut lines. The bounds first make sure the n lines and the line
        // after them exist, and then that the m lines exist.
        bool ok = readNumber(lines, at, day) && day >= 1 && day <= 5
            && readNumber(lines, at + 1, lesson) && lesson >= 1 && lesson <= 12
            && readNumber(lines, at + 2, n) && n >= 0 && n <= total - (at + 3);
        const int textStart = at + 3;
        if (ok)
            ok = readNumber(lines, textStart + n, m) && m >= 0 && m <= total - (textStart + n + 1);
        // Records before the bad one are already in lists. Parsing stops here, and damagedLine
        // gives the bad record's first line.
        if (!ok) {
            reading.damaged = true;
            reading.damagedLine = first;
            break;
        }
        const int shortcutStart = textStart + n + 1;
        // Lines are appended, so two records for the same slot merge in file order. Example:
        // "2","3","1","Read page 4","0" adds one text to day index 1, lesson index 2, and moves at
        // forward by 5.
        lists.texts(day - 1, lesson - 1) += lines.mid(textStart, n);
        lists.shortcuts(day - 1, lesson - 1) += lines.mid(shortcutStart, m);
        at = shortcutStart + m;
        ++reading.records;
    }
    return reading;
}

QStringList WeekFileLines(const HomeworkLists& lists)
{
    QStringList out;
    for (int d = 0; d < 5; ++d)
        for (int j = 0; j < 12; ++j) {
            // Empty slots are left out; the output has the record layout that ParseWeekFile reads.
            if (!lists.hasHomework(d, j))
                continue;
            out.append(QString::number(d + 1));
            out.append(QString::number(j + 1));
            out.append(QString::number(lists.texts(d, j).size()));
            out += lists.texts(d, j);
            out.append(QString::number(lists.shortcuts(d, j).size()));
            out += lists.shortcuts(d, j);
        }
    return out;
}

WeekFileReading LoadWeekFile(const QString& path, HomeworkLists& lists)
{
    // The lists are cleared first, so a missing file leaves them empty.
    lists.clear();
    TStringList lines;
    if (!document::LoadLinesIfPresent(path, lines))
        return WeekFileReading();
    return ParseWeekFile(lines.Lines(), lists);
}

bool SaveWeekFile(const QString& path, const HomeworkLists& lists)
{
    {
        // What a damaged file held past its damage never reached the lists; keep it.
        TStringList current;
        HomeworkLists scratch;
        // KeepDamagedCopy throws when the copy cannot be made, so the damaged file is not
        // overwritten.
        if (document::LoadLinesIfPresent(path, current) && ParseWeekFile(current.Lines(), scratch).damaged)
            document::KeepDamagedCopy(path);
    }
    const QStringList lines = WeekFileLines(lists);
    // With no homework at all the file is removed instead of written empty, and false tells the
    // caller so.
    if (lines.isEmpty()) {
        document::RemoveFileIfPresent(path);
        return false;
    }
    TStringList(lines).SaveToFile(path);
    return true;
}

std::array<bool, 54> HomeworkWeeks(const QString& userFolder, int y)
{
    // Index k is week k; index 0 is never set.
    std::array<bool, 54> weeks{};
    if (userFolder.isEmpty())
        return weeks;
    // The marks of the last year searched, while no name in the folder has changed since.
    static QString lastFolder;
    static int lastYear = 0;
    static QByteArray lastStamp;
    static std::array<bool, 54> lastWeeks{};
    const QByteArray stamp = FolderNamesStamp(userFolder);
    // An empty stamp never matches, so the folder is searched again.
    if (!stamp.isEmpty() && stamp == lastStamp && y == lastYear && userFolder == lastFolder)
        return lastWeeks;
    // One search of the folder for the year's week files instead of one per week; it
    // finds what the existence test finds: visible ordinary files of exactly that name.
    QSet<QString> present;
    const QString pattern = QLatin1Char('a') + QString::number(y) + QStringLiteral("??.dff");
    for (const TSearchRec& found : FindFiles(userFolder, pattern, 0))
        present.insert(found.Name);
    // Example: for 2004, a file named a200407.dff sets weeks[7].
    for (int k = 1; k <= 53; ++k)
        weeks[size_t(k)] = present.contains(dates::WeekFileName(y, k));
    lastFolder = userFolder;
    lastYear = y;
    lastStamp = stamp;
    lastWeeks = weeks;
    return weeks;
}

}  // namespace homework
