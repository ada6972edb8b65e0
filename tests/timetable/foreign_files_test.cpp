// Files the program did not write itself: left by the Windows version, copied from another
// timetable's folder, left by a crash or made by hand. Each is read without harm to any
// other file, and its text is kept.
#include "files_fixture.h"

#include "fileutil.h"
#include "timetable/klasse.h"
#include "timetable/model/renumber.h"
#include "timetable/model/weeknotes.h"

#include <QTest>

#include <QDirIterator>
#include <QElapsedTimer>
#include <QFileInfo>

#include <map>

using namespace plandor;

namespace {

class ForeignFilesTest : public FilesWindowTest {
protected:
    void CreateMoreForms() override { CreateForm(Form12); }
    void WriteTeam(const QStringList& list)
    {
        document::skemadag days[document::DayCount];
        document::ClearTimetable(days);
        days[0].subject[0] = QStringLiteral("Team");
        WriteTimetable(QStringLiteral("Team"), days, list);
    }
    void Open(const QString& name)
    {
        files = {programFolder + name};
        Run([&] { form->Open1Click(nullptr); });
    }

    // Every file below the test's root folder, hidden ones too, with its bytes.
    std::map<QString, QByteArray> Snapshot() const
    {
        std::map<QString, QByteArray> all;
        QDirIterator it(root.path(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            // The lock of the window that has Team open is none of its files.
            if (QFileInfo(path).fileName() != QLatin1String(".plandor.lock"))
                all[path.mid(root.path().size())] = readBytes(path);
        }
        return all;
    }
};

// A journal the program never wrote is thrown away with the fresh files of Team's folder;
// every other file stays as it was, byte for byte, and Team opens as its files stand.
TEST_F(ForeignFilesTest, AJournalNamingFilesOtherThanTheTimetablesOwnChangesNoFile)
{
    const QString listed = QStringLiteral("12668\r\n12675\r\n");
    const struct {
        const char* what;
        QByteArray journal;
    } cases[] = {
        {"the program as main file", "plandor\r\n0\r\ndelete :main\r\n"},
        {"another timetable's main file", "Other.dfd\r\n2\r\n" + listed.toUtf8() + "move :main\r\nmove fratil.dfd\r\n"},
        {"a journal copied from another timetable", "Other.dfd\r\n2\r\n" + listed.toUtf8() + "move S1.dfd\r\nmove fratil.dfd\r\n"},
        {"own main file deleted", "Team.dfd\r\n2\r\n" + listed.toUtf8() + "delete :main\r\nmove fratil.dfd\r\n"},
        {"..", "Team.dfd\r\n0\r\nmove ../Other.dfd\r\nmove fratil.dfd\r\n"},
        {"an absolute path", "Team.dfd\r\n0\r\ndelete " + QFile::encodeName(programFolder) + "Other.dfd\r\nmove fratil.dfd\r\n"},
        {"a period beyond the list", "Team.dfd\r\n2\r\n" + listed.toUtf8() + "move S7.dfd\r\nmove fratil.dfd\r\n"},
        {"a period with a leading zero", "Team.dfd\r\n2\r\n" + listed.toUtf8() + "move S01.dfd\r\nmove fratil.dfd\r\n"},
        {"a count beyond the list", "Team.dfd\r\n9\r\n12668\r\nmove S1.dfd\r\nmove fratil.dfd\r\n"},
        {"a count of 2147483647", "Team.dfd\r\n2147483647\r\nmove S1.dfd\r\nmove fratil.dfd\r\n"},
        {"a negative count", "Team.dfd\r\n-1\r\nmove S1.dfd\r\nmove fratil.dfd\r\n"},
        {"truncated before the list's move", "Team.dfd\r\n2\r\n" + listed.toUtf8() + "move S1.dfd\r\n"},
        {"truncated in the old list", "Team.dfd\r\n2\r\n12668\r\n"},
        {"the list moved twice", "Team.dfd\r\n2\r\n" + listed.toUtf8() + "move fratil.dfd\r\nmove S1.dfd\r\nmove fratil.dfd\r\n"},
        {"an unknown step", "Team.dfd\r\n2\r\n" + listed.toUtf8() + "copy S1.dfd\r\nmove fratil.dfd\r\n"},
        {"empty", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QDir(root.path()).removeRecursively());
        ASSERT_TRUE(QDir().mkpath(programFolder));
        WriteTeam({QStringLiteral("12668"), QStringLiteral("12675")});
        writeBytes(programFolder + "Team/S1.dfd", "period 1 of Team\r\n");
        writeBytes(programFolder + "plandor", "the program\n");
        WriteTimetable(QStringLiteral("Other"), {}, {QStringLiteral("12668")});
        writeBytes(programFolder + "Other/S1.dfd", "period 1 of Other\r\n");
        writeBytes(programFolder + "Other.dfd.new", "fresh main of Other\r\n");
        writeBytes(programFolder + "Other/S1.dfd.new", "fresh S1 of Other\r\n");
        const std::map<QString, QByteArray> before = Snapshot();
        // Team's own fresh files, and one a stopped write of them left.
        writeBytes(programFolder + "Team.dfd.new", "fresh main of Team\r\n");
        writeBytes(programFolder + "Team/S1.dfd.new", "fresh S1 of Team\r\n");
        writeBytes(programFolder + "Team/S7.dfd.new", "fresh S7 of Team\r\n");
        writeBytes(programFolder + "Team/S01.dfd.new", "fresh S01 of Team\r\n");
        writeBytes(programFolder + "Team/.S1.dfd.new.k3x9.tmp", "stopped\r\n");
        writeBytes(programFolder + "Team/" + periods::RenumberJournalFileName(), c.journal);

        Open(QStringLiteral("Team.dfd"));
        EXPECT_EQ(Errors(), std::vector<QString>{});
        EXPECT_EQ(form->Caption(), QStringLiteral("Team.dfd"));
        EXPECT_EQ(form->LessonPanels[0][0]->Caption(), QStringLiteral("Team"));
        EXPECT_EQ(Snapshot(), before);
    }
}

// The longest names the folder takes, counted in bytes: the timetable is made and saved
// like any other; a name one byte too long for its file is refused before anything is made.
TEST_F(ForeignFilesTest, NewWithTheLongestNamesTheFolderTakes)
{
    const auto newUser = [&](const QString& name) {
        answers[newtime] = [=] {
            newtime->Edit1->SetText(name);
            newtime->Edit2->SetText(QStringLiteral("7C"));
            return int(mrYes);
        };
        Run([&] { form->opretskemaClick(nullptr); });
    };
    const QString fits = QString(125, QChar(0xF8));       // 250 bytes in UTF-8
    const QString tooLong = fits + QStringLiteral("xx");  // its file would take 256
    for (const QString& name : {fits, QString(251, QLatin1Char('n'))}) {
        SCOPED_TRACE(name.size());
        newUser(name);
        EXPECT_EQ(Errors(), std::vector<QString>{});
        ASSERT_EQ(form->Caption(), name + ".dfd");
        answers[Form12] = [] {
            Form12->Edit1->SetText(QStringLiteral("8A"));
            return int(mrYes);
        };
        Run([&] { form->klasse1Click(nullptr); });
        EXPECT_EQ(Errors(), std::vector<QString>{});
        EXPECT_EQ(Lines(programFolder + name + ".dfd").size(), 186);
        EXPECT_EQ(Lines(programFolder + name + ".dfd").value(185), QStringLiteral("8A"));
        EXPECT_EQ(Lines(programFolder + name + "/fratil.dfd"), QStringList{QString::number(Monday)});
    }

    const std::map<QString, QByteArray> before = Snapshot();
    newUser(tooLong);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_TRUE(Errors()[0].startsWith(QStringLiteral("Cannot create file"))) << Errors()[0].toStdString();
    EXPECT_EQ(form->Caption(), QString(251, QLatin1Char('n')) + ".dfd");
    EXPECT_EQ(Snapshot(), before);
    EXPECT_FALSE(QFileInfo::exists(programFolder + tooLong));
}

// Files the Windows version wrote, in its code page: after one keystroke in the notes
// every line that was not edited reads as it did, letter for letter, now in UTF-8.
TEST_F(ForeignFilesTest, TextFromTheWindowsVersionKeepsEveryLetterThroughASave)
{
    const auto cp1252 = [](const QString& text) {
        QByteArray bytes;
        const std::map<char16_t, char> high{{0x20AC, '\x80'}, {0x2018, '\x91'}, {0x2019, '\x92'}};
        for (const QChar c : text)
            bytes += high.count(c.unicode()) ? high.at(c.unicode()) : char(c.unicode());
        return bytes;
    };
    const auto write = [&](const QString& path, const QStringList& lines) {
        QByteArray bytes;
        for (const QString& line : lines)
            bytes += cp1252(line) + "\r\n";
        writeBytes(path, bytes);
    };
    QStringList timetable;
    for (int d = 0; d < document::DayCount; ++d) {
        timetable.append(QStringLiteral("800"));
        for (int j = 0; j < 12; ++j)
            timetable << (j == 0 ? QStringLiteral(u"Français") : QString())
                      << (j == 1 ? QStringLiteral(u"Lokale ½") : QString())
                      << (j < 2 ? QStringLiteral(u"Søren Ærø") : QString());
    }
    timetable.append(QStringLiteral(u"Håndarbejde 7ø"));
    const QStringList catalogue{QStringLiteral(u"Musik"), QStringLiteral(u"Sal Ü"), QStringLiteral(u"Åse € Øst")};
    const QStringList notes{QStringLiteral(u"Husk gymnastiktøj"), QStringLiteral(u"Prøve i tysk, ‘kapitel 3’")};
    ASSERT_TRUE(QDir().mkpath(programFolder + "Team"));
    write(programFolder + "Team.dfd", timetable);
    write(programFolder + "Team/fratil.dfd", {QString::number(Monday)});
    write(programFolder + "Team/fagl.txt", catalogue);
    const QString notesPath = programFolder + "Team/" + weeknotes::NotesFileName(2004, 37);
    write(notesPath, notes);

    Open(QStringLiteral("Team.dfd"));
    ASSERT_EQ(Errors(), std::vector<QString>{});
    EXPECT_EQ(form->LessonPanels[0][0]->Caption(), QStringLiteral(u"Français"));
    EXPECT_EQ(form->NotesMemo->Lines().Lines(), notes);
    QWidget* memo = form->NotesMemo->Widget();
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_Exclam);
    SettleTypedNotes();
    ASSERT_EQ(Errors(), std::vector<QString>{});

    // The timetable is not written again by a notes keystroke; as it lies, it reads whole.
    EXPECT_EQ(DecodeTextLines(readBytes(programFolder + "Team.dfd")), timetable);
    EXPECT_EQ(readText(notesPath).toStdString(), ((notes + QStringList{"!"}).join("\r\n") + "\r\n").toStdString());
    const QStringList merged = Lines(programFolder + "Team/fagl.txt");
    for (const QString& line : catalogue + QStringList{QStringLiteral(u"Français"), QStringLiteral(u"Søren Ærø")})
        EXPECT_TRUE(merged.contains(line)) << line.toStdString() << " not in " << merged.join('|').toStdString();
}

// A period list of 60 MB (the program writes a few hundred bytes) is refused at once with
// the list's conversion error; the timetable open until then stays open.
TEST_F(ForeignFilesTest, AListFarLargerThanAnyTheProgramWritesIsRefusedAtOnce)
{
    WriteTeam({QString::number(Monday)});
    Open(QStringLiteral("Team.dfd"));
    ASSERT_EQ(form->Caption(), QStringLiteral("Team.dfd"));
    WriteTimetable(QStringLiteral("Huge"), {}, {});
    const QByteArray huge = QByteArray("12668\r\n").repeated(60 * 1000 * 1000 / 7);
    writeBytes(programFolder + "Huge/fratil.dfd", huge);

    QElapsedTimer clock;
    clock.start();
    Open(QStringLiteral("Huge.dfd"));
    EXPECT_LT(clock.elapsed(), 1000);
    ASSERT_EQ(Errors().size(), 1u);
    EXPECT_TRUE(Errors()[0].endsWith(QStringLiteral("' is not a valid integer value"))) << Errors()[0].toStdString();
    EXPECT_LT(Errors()[0].size(), 100);
    EXPECT_EQ(form->Caption(), QStringLiteral("Team.dfd"));
    EXPECT_EQ(form->LessonPanels[0][0]->Caption(), QStringLiteral("Team"));
    EXPECT_EQ(readBytes(programFolder + "Huge/fratil.dfd").size(), huge.size());
}

}  // namespace
