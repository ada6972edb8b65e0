#pragma once
// Program folders as a pupil has them after one, five or twelve school years, and the
// physical floors of the window's operations: the same files read or written with plain
// POSIX calls and none of the system's code.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>
#include <QStringList>

#include <cstdio>
#include <ctime>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace pupildata {

constexpr int LastYear = 2025;  // the year the benchmarks move through

inline int PeriodsFor(int years) { return years >= 12 ? 81 : (years >= 5 ? 20 : 1); }
inline int TimetablesFor(int years) { return years >= 12 ? 40 : (years >= 5 ? 10 : 1); }

inline void Put(const QString& path, const QStringList& lines)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return;
    for (const QString& line : lines)
        f.write(line.toUtf8() + "\r\n");
}

// Days counted from 1 January 1970 = 1.
inline int DayNumber(int y, int m, int d)
{
    struct tm t = {};
    t.tm_year = y - 1900;
    t.tm_mon = m - 1;
    t.tm_mday = d;
    t.tm_hour = 12;
    return int(timegm(&t) / 86400) + 1;
}

inline QString Two(int n) { return n < 10 ? QStringLiteral("0") + QString::number(n) : QString::number(n); }

inline QStringList TimetableLines(const QString& tag)
{
    QStringList lines;
    for (int d = 0; d < 5; ++d) {
        lines << QString::number(800 + 100 * (d % 2));
        for (int j = 0; j < 12; ++j)
            lines << tag + QString::number(j) << QStringLiteral("R%1").arg(d) << QStringLiteral("T%1").arg(j);
    }
    lines << QStringLiteral("7b");
    return lines;
}

// The timetable "Anna" kept for the given school years up to LastYear: homework and notes
// for every week, a holiday in every month, its periods spread over the years, and beside
// it other pupils' timetables with their reminder lists.
inline void Build(const QString& program, int years)
{
    const QString user = program + QStringLiteral("Anna/");
    QDir().mkpath(user);
    const int first = LastYear - years + 1;
    Put(program + QStringLiteral("Anna.dfd"), TimetableLines(QStringLiteral("A")));
    const int periods = PeriodsFor(years);
    const int from = DayNumber(first, 1, 5), to = DayNumber(LastYear, 12, 1);
    QStringList list;
    for (int i = 0; i < periods; ++i) {
        int start = from + (periods > 1 ? (to - from) * i / (periods - 1) : 0);
        start -= (start + 2) % 7;  // the Monday of its week (day 5 = Monday 5 January 1970)
        list << QString::number(start);
        if (i > 0)
            Put(user + QStringLiteral("S%1.dfd").arg(i), TimetableLines(QStringLiteral("P%1-").arg(i)));
    }
    Put(user + QStringLiteral("fratil.dfd"), list);
    for (int y = first; y <= LastYear; ++y) {
        for (int w = 1; w <= 53; ++w) {
            QStringList homework;
            for (int c = 1; c <= 3; ++c)
                homework << QString::number(c) << QStringLiteral("1") << QStringLiteral("1")
                         << QStringLiteral("Read chapter %1").arg(w) << QStringLiteral("1")
                         << user + QStringLiteral("essay%1.txt").arg(w);
            const QString week = QStringLiteral("a") + QString::number(y) + Two(w);
            Put(user + week + QStringLiteral(".dff"), homework);
            Put(user + week + QStringLiteral(".dfz"), {QStringLiteral("Notes of week %1").arg(w), QStringLiteral("Bring the atlas")});
        }
        for (int m = 1; m <= 12; ++m)
            Put(program + QStringLiteral("a") + QString::number(y) + Two(m) + QStringLiteral(".dfg"),
                {QStringLiteral("14"), QStringLiteral("clRed"), QStringLiteral("Day off")});
    }
    Put(user + QStringLiteral("fagl.txt"), {});
    for (int t = 1; t < TimetablesFor(years); ++t) {
        const QString name = QStringLiteral("Pupil%1").arg(t);
        Put(program + name + QStringLiteral(".dfd"), TimetableLines(QStringLiteral("X")));
        QDir().mkpath(program + name);
        QStringList reminders;
        for (int r = 0; r < 6; ++r)
            reminders << QString::number(DayNumber(LastYear, 6, 1 + r)) << QStringLiteral("Subject %1").arg(r)
                      << program + name + QStringLiteral("/doc%1.txt").arg(r);
        Put(program + name + QStringLiteral("/lek.flk"), reminders);
        Put(program + name + QStringLiteral("/fratil.dfd"), {QString::number(from)});
    }
}

// ---- plain POSIX floors --------------------------------------------------------------------

inline long ReadWhole(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return -1;
    char buffer[16384];
    long total = 0;
    for (;;) {
        const ssize_t n = ::read(fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        total += n;
    }
    ::close(fd);
    return total;
}

inline bool Present(const std::string& path)
{
    struct stat st;
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode);
}

inline std::string Week(int y, int w) { return "a" + std::to_string(y) + (w < 10 ? "0" : "") + std::to_string(w); }

// What one redraw must read: the holiday files of three months, the year's 53 homework
// weeks tested, the week's homework file, the period list, the week's notes, the test for
// a stopped renumbering and, for a date in another period, that period's file.
inline long RedrawReads(const std::string& program, const std::string& user, int y, int m, int week,
                        const std::string& periodFile)
{
    long total = 0;
    for (int k = -1; k <= 1; ++k) {
        int mm = m + k, yy = y;
        if (mm < 1) {
            mm = 12;
            --yy;
        }
        if (mm > 12) {
            mm = 1;
            ++yy;
        }
        total += ReadWhole(program + Week(yy, mm) + ".dfg");
    }
    for (int w = 1; w <= 53; ++w)
        total += Present(user + Week(y, w) + ".dff");
    total += ReadWhole(user + Week(y, week) + ".dff");
    total += ReadWhole(user + "fratil.dfd");
    total += ReadWhole(user + Week(y, week) + ".dfz");
    total += Present(user + "fratil.dfd.journal");
    if (!periodFile.empty())
        total += ReadWhole(periodFile);
    return total;
}

// A durable whole-file write: a fresh file, synced, renamed over the old one, the folder synced.
inline bool DurableWrite(const std::string& folder, const std::string& name, const QByteArray& bytes)
{
    const std::string fresh = folder + "." + name + ".fresh";
    const int fd = ::open(fresh.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0)
        return false;
    bool ok = ::write(fd, bytes.constData(), size_t(bytes.size())) == bytes.size();
    ok = ::fsync(fd) == 0 && ok;
    ::close(fd);
    ok = ok && ::rename(fresh.c_str(), (folder + name).c_str()) == 0;
    const int dir = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dir >= 0) {
        ::fsync(dir);
        ::close(dir);
    }
    return ok;
}

}  // namespace pupildata
