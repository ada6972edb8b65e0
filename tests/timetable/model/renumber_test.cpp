// A save that renumbers period files, stopped after each of its file steps as a crash or a
// power loss would stop it: the next reading shows every period as before the save or
// every period as after it, never a mixture.
#include "fileutil.h"
#include "platform/core/classes.h"
#include "platform/core/wholefile.h"
#include "timetable/model/periods.h"
#include "timetable/model/renumber.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

using namespace periods;

namespace {

constexpr int kFinished = 3;  // the child's exit code when the save ran to its end

struct Scenario {
    const char* name;
    std::vector<int> starts;
    int loaded;
    int pending;
};

// Memory-backed when the machine has it and this user may write there: the save syncs
// every file, and a disk makes the hundreds of runs below slow.
QString scratchFolder()
{
    const QFileInfo shm(QStringLiteral("/dev/shm"));
    return shm.isDir() && shm.isWritable() ? QStringLiteral("/dev/shm/renumber-XXXXXX")
                                           : QDir::tempPath() + "/renumber-XXXXXX";
}

// A program folder with the timetable Team, one file per period naming its start.
struct Team {
    QTemporaryDir dir{scratchFolder()};
    PeriodFolders folders;

    explicit Team(const std::vector<int>& starts)
    {
        // Nothing is written anywhere else when the folder cannot be made.
        if (!dir.isValid() || !QDir(dir.path()).mkdir("Team"))
            throw std::runtime_error("no scratch folder: " + dir.errorString().toStdString());
        folders = {dir.path() + "/", dir.path() + "/Team/", dir.path() + "/Team.dfd"};
        TStringList list;
        for (int s : starts)
            list.Add(QString::number(s));
        list.SaveToFile(folders.userFolder + "fratil.dfd");
        PeriodTable table;
        BuildPeriodTable(table, list, "Team.dfd");
        for (int i = 0; i < table.count; ++i)
            writeBytes(PeriodFilePath(table, i, folders), "lessons of " + QByteArray::number(starts[i]) + "\r\n");
    }

    SaveOutcome save(const Scenario& s)
    {
        TStringList list;
        LoadPeriodList(folders.userFolder, list);
        PeriodTable table;
        BuildPeriodTable(table, list, "Team.dfd");
        int loaded = s.loaded;
        int pending = s.pending;
        TStringList document(QStringList{"the edit"});
        return SavePeriod(table, loaded, pending, list, document, folders);
    }

    // What an Open reads: the period list and, for each period, its file.
    std::vector<std::string> read() const
    {
        TStringList list;
        LoadPeriodList(folders.userFolder, list);
        PeriodTable table;
        BuildPeriodTable(table, list, "Team.dfd");
        std::vector<std::string> periods;
        for (int i = 0; i < table.count; ++i) {
            const QString path = PeriodFilePath(table, i, folders);
            periods.push_back((QString::number(table.start[i]) + ": "
                               + (QFile::exists(path) ? readText(path).trimmed() : QStringLiteral("(no file)")))
                                  .toStdString());
        }
        return periods;
    }

    // The staged files and the journal; with fresh, also the fresh files of the writes a
    // stop cut short.
    std::string leftovers(bool fresh = false) const
    {
        const QDir::Filters files = fresh ? QDir::Files | QDir::Hidden : QDir::Files;
        return (QDir(folders.userFolder).entryList({"*.new", "*.journal", ".*.tmp"}, files)
                + QDir(folders.programFolder).entryList({"*.new", ".*.tmp"}, files))
            .join(' ')
            .toStdString();
    }
};

std::vector<int> weekly(int count)
{
    std::vector<int> starts;
    for (int i = 0; i < count; ++i)
        starts.push_back(12668 + 7 * i);
    return starts;
}

using StopWhen = std::function<bool(int step, const QString& path)>;

// Runs the save in a child process that stops dead after the file step stop picks.
int saveStopped(Team& team, const Scenario& s, const StopWhen& stop)
{
    const pid_t child = ::fork();
    if (child == 0) {
        int steps = 0;
        SetFileStepHookForTest([&](const char*, const QString& path) {
            if (stop(++steps, path))
                ::_exit(0);
        });
        try {
            team.save(s);
        } catch (...) {
            ::_exit(1);
        }
        ::_exit(kFinished);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

TEST(Renumbering, StoppedAfterAnyFileStepReadsAsBeforeOrAsAfter)
{
    const std::vector<Scenario> scenarios = {
        {"insert", weekly(6), 2, 12668 + 7 * 2 + 3},
        {"append", weekly(3), 2, 12668 + 7 * 10},
        {"retire the oldest", weekly(MaxListedPeriods), MaxListedPeriods - 1, 12668 + 7 * 200},
        {"insert into a full list", weekly(MaxListedPeriods), 10, 12668 + 7 * 10 + 3},
    };
    for (const Scenario& s : scenarios) {
        SCOPED_TRACE(s.name);
        Team reference(s.starts);
        const std::vector<std::string> before = reference.read();
        reference.save(s);
        const std::vector<std::string> after = reference.read();
        ASSERT_NE(before, after);

        int asBefore = 0, asAfter = 0;
        for (int stopAt = 1;; ++stopAt) {
            ASSERT_LT(stopAt, 1000) << "the save never ends";
            Team team(s.starts);
            const int exit = saveStopped(team, s, [&](int step, const QString&) { return step == stopAt; });
            ASSERT_TRUE(exit == 0 || exit == kFinished) << "stopped at step " << stopAt << ", exit " << exit;
            const std::vector<std::string> read = team.read();
            EXPECT_EQ(team.leftovers(), "") << "stopped at step " << stopAt;
            if (read == before) {
                ++asBefore;
                // The same save again writes the same files, and takes away what the
                // stopped writes of them left.
                team.save(s);
                EXPECT_EQ(team.read(), after) << "saved again after a stop at step " << stopAt;
            } else {
                ++asAfter;
                EXPECT_EQ(read, after) << "stopped at step " << stopAt;
            }
            EXPECT_EQ(team.leftovers(true), "") << "stopped at step " << stopAt;
            if (exit == kFinished) {
                EXPECT_EQ(read, after);
                break;
            }
        }
        EXPECT_GT(asBefore, 0);
        EXPECT_GT(asAfter, 1);
    }
}

TEST(Renumbering, ALeftoverJournalOfAnotherListIsThrownAway)
{
    // The timetable was made anew in an old folder after a stopped save: the old save's
    // journal names a list that is no longer there and must not change the new timetable.
    Team team(weekly(3));
    const Scenario s{"append", weekly(3), 2, 12668 + 70};
    ASSERT_EQ(saveStopped(team, s, [](int, const QString& path) { return path.endsWith(".journal"); }), 0);
    ASSERT_TRUE(QFile::exists(team.folders.userFolder + RenumberJournalFileName()));
    writeBytes(team.folders.userFolder + "fratil.dfd", "20000\r\n");
    writeBytes(team.folders.timetablePath, "new timetable\r\n");
    EXPECT_EQ(team.read(), std::vector<std::string>{"20000: new timetable"});
    EXPECT_EQ(team.leftovers(), "");
}

TEST(Renumbering, AJournalThatCannotBeReadIsKeptUntilItCanBe)
{
    // What stands at the journal's path for a while: each makes its reading fail, for root
    // too, while looking at the path finds something.
    const std::vector<std::pair<const char*, std::function<void(const QString&)>>> obstacles = {
        {"a folder", [](const QString& path) { ASSERT_TRUE(QDir().mkdir(path)); }},
        {"a link to itself", [](const QString& path) { ASSERT_TRUE(QFile::link(path, path)); }},
    };
    const Scenario s{"insert", weekly(6), 2, 12668 + 7 * 2 + 3};
    Team reference(s.starts);
    reference.save(s);
    const std::vector<std::string> after = reference.read();
    for (const auto& [name, place] : obstacles) {
        SCOPED_TRACE(name);
        Team team(s.starts);
        const std::vector<std::string> before = team.read();
        // Committed: the journal is in place, no file moved yet.
        ASSERT_EQ(saveStopped(team, s, [](int, const QString& path) { return path.endsWith(".journal"); }), 0);
        const QString journal = team.folders.userFolder + RenumberJournalFileName();
        ASSERT_TRUE(QFile::rename(journal, journal + ".aside"));
        place(journal);
        const std::string staged = team.leftovers();

        QString error;
        EXPECT_FALSE(RecoverPeriodFiles(team.folders.userFolder, &error));
        EXPECT_TRUE(error.contains(journal)) << error.toStdString();
        EXPECT_EQ(team.read(), before);
        // An edit in the meantime would undo the committed one later: it is refused.
        const SaveOutcome refused = team.save({"append", weekly(7), 2, 12668 + 7 * 20});
        EXPECT_TRUE(refused.writeError);
        EXPECT_FALSE(refused.documentWritten);
        EXPECT_EQ(team.leftovers(), staged);
        EXPECT_EQ(team.read(), before);

        // Once the journal reads again, the next reading finishes the insert.
        ASSERT_TRUE(QFileInfo(journal).isSymLink() ? QFile::remove(journal) : QDir().rmdir(journal));
        ASSERT_TRUE(QFile::rename(journal + ".aside", journal));
        EXPECT_EQ(team.read(), after);
        EXPECT_EQ(team.leftovers(true), "");
    }
}

TEST(Renumbering, AnAppendToATimetableThatHadNoListIsKept)
{
    Team team({12668});
    ASSERT_TRUE(QFile::remove(team.folders.userFolder + "fratil.dfd"));
    team.save({"append", {}, 0, 12668 + 14});
    EXPECT_EQ(team.read(), (std::vector<std::string>{"0: lessons of 12668", "12682: the edit"}));
    EXPECT_EQ(team.leftovers(true), "");
}

}  // namespace
