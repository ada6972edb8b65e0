// Whatever a pupil pastes into a field, every file keeps its line count and every later
// record: pasted through the clipboard and Ctrl+V into the real dialogs, checked on disk
// after OK and after reading the files back.
#include "files_fixture.h"
#include "hostiletext.h"

#include "timetable/elev.h"
#include "timetable/klasse.h"
#include "timetable/laere.h"
#include "timetable/linkform.h"
#include "timetable/model/cards.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QTest>

using namespace plandor;

namespace {

// Fixture with a timetable whose Monday first lesson is the field under test, while Tuesday,
// Friday and the start of each day serve as markers that must read back unchanged after any paste.
class HostileInputTest : public FilesWindowTest {
protected:
    // These forms are created in addition to the fixture's own, for the lesson, card, classmate,
    // link and class dialogs.
    void CreateMoreForms() override
    {
        CreateForm(Form6);
        CreateForm(Form7);
        CreateForm(Form8);
        CreateForm(Form12);
    }

    void SetUp() override
    {
        FilesWindowTest::SetUp();
        document::skemadag days[document::DayCount];
        document::ClearTimetable(days);
        days[0].subject[0] = QStringLiteral("Maths");
        days[1].subject[0] = QStringLiteral("Art");
        days[1].room[0] = QStringLiteral("3");
        days[4].teacher[0] = QStringLiteral("Last");
        // After the days are written, the timetable is reopened so that DayRecords holds what is
        // on disk.
        WriteTimetable(QStringLiteral("Team"), days, {QString::number(Monday)});
        Reopen();
        userFolder = programFolder + QStringLiteral("Team/");
    }

    void Reopen()
    {
        // Each reopen reads the file from disk, so the checks see what was written and not what is
        // still in memory.
        Run([&] { form->OpenTimetable(MainFile()); });
        ASSERT_EQ(form->Caption(), QStringLiteral("Team.dfd"));
    }
    QString MainFile() const { return programFolder + QStringLiteral("Team.dfd"); }

    // Ctrl+V into the field, as a pupil pastes a copied text.
    static void Paste(TWinControl* field, const QString& text)
    {
        // The field is emptied first so that the paste replaces its text rather than adding to it.
        field->SetText(QString());
        auto* edit = qobject_cast<QLineEdit*>(field->Widget());
        if (!edit)
            edit = field->Widget()->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        QGuiApplication::clipboard()->setText(text);
        // A real Ctrl+V puts the text through the widget's own paste handling, as a pupil's paste
        // would.
        QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
    }

    // The days after Monday and the class line read back as they were written.
    void ExpectLaterDaysIntact(const std::string& where)
    {
        const document::skemadag& tue = form->DayRecords[1];
        EXPECT_EQ(tue.subject[0], QStringLiteral("Art")) << where;
        EXPECT_EQ(tue.room[0], QStringLiteral("3")) << where;
        // Every day after Monday must still read start 800, as it was written.
        for (int d = 1; d < document::DayCount; ++d)
            EXPECT_EQ(form->DayRecords[d].start, 800) << where << " day " << d;
        EXPECT_EQ(form->DayRecords[4].teacher[0], QStringLiteral("Last")) << where;
        // The first recorded error is printed, to make a failure readable.
        EXPECT_TRUE(Errors().empty()) << where << ": " << (Errors().empty() ? "" : Errors()[0].toStdString());
    }

    QString userFolder;
};

}  // namespace

TEST_F(HostileInputTest, PastedLessonFieldsKeepTheTimetableFileWhole)
{
    for (const Hostile& h : HostileTexts()) {
        ClickCell(0, 0);
        answers[Form11] = [&] {
            Paste(Form11->ComboBox1, h.text);
            Paste(Form11->Edit2, h.text);
            Paste(Form11->Edit3, h.text);
            return int(mrYes);
        };
        // The lesson dialog stores subject, room and teacher from the three pasted fields.
        Run([&] { form->Lesson1->Click(); });
        // The timetable file must keep its line count of 186, and the subject list must stay a
        // whole number of three-line records.
        EXPECT_EQ(Lines(MainFile()).size(), 186) << h.name;
        EXPECT_EQ(Lines(userFolder + QStringLiteral("fagl.txt")).size() % 3, 0) << h.name;

        Reopen();
        const document::skemadag& mon = form->DayRecords[0];
        // On reading back, all three fields hold h.kept, the form of the text that survives.
        EXPECT_EQ(mon.subject[0], h.kept) << h.name;
        EXPECT_EQ(mon.room[0], h.kept) << h.name;
        EXPECT_EQ(mon.teacher[0], h.kept) << h.name;
        ExpectLaterDaysIntact(h.name);
    }
}

TEST_F(HostileInputTest, PastedClassNameStaysTheLastLine)
{
    for (const Hostile& h : HostileTexts()) {
        answers[Form12] = [&] {
            Paste(Form12->Edit1, h.text);
            return int(mrYes);
        };
        // The class name is stored as the timetable file's last line, index 185 of 186.
        Run([&] { form->klasse1Click(nullptr); });
        const QStringList lines = Lines(MainFile());
        EXPECT_EQ(lines.size(), 186) << h.name;
        EXPECT_EQ(lines.value(185), h.kept) << h.name;
        Reopen();
        EXPECT_EQ(form->SchoolClassName, h.kept) << h.name;
        ExpectLaterDaysIntact(h.name);
    }
}

TEST_F(HostileInputTest, PastedCardsClassmatesAndLinksKeepTheirRecords)
{
    const QStringList after = {"Bo", "Road 2", "", "", "555", "", "bo@school.dk"};
    for (const Hostile& h : HostileTexts()) {
        // Two classmates, the first with the pasted phone number.
        const QString classmates = userFolder + QStringLiteral("Team.elv");
        QFile::remove(classmates);
        answers[Form8] = [&] {
            answers[Form7] = [&] {
                Form7->Field(0)->SetText(QStringLiteral("Ann"));
                Paste(Form7->Field(4), h.text);
                Form7->Field(6)->SetText(QStringLiteral("ann@school.dk"));
                return int(mrYes);
            };
            // Two classmates are added in one session of the list dialog; Ann's phone field, index
            // 4, gets the paste.
            Form8->Button2->Click();
            answers[Form7] = [&] {
                for (int i = 0; i < 7; ++i)
                    Form7->Field(i)->SetText(after[i]);
                return int(mrYes);
            };
            Form8->Button2->Click();
            return int(mrYes);
        };
        Run([&] { form->StudentsClick(nullptr); });
        const QStringList lines = Lines(classmates);
        // Two records of seven lines each, with the pasted field reduced to h.kept.
        ASSERT_EQ(lines.size(), 14) << h.name;
        EXPECT_EQ(lines.mid(0, 7), (QStringList{"Ann", "", "", "", h.kept, "", "ann@school.dk"})) << h.name;
        EXPECT_EQ(lines.mid(7), after) << h.name;
        QStringList listed;
        answers[Form8] = [&] {
            listed = Form8->ListBox1->Items().Lines();
            return int(mrCancel);
        };
        // Reopening the list shows exactly two names, so the pasted text made no extra record.
        Run([&] { form->StudentsClick(nullptr); });
        EXPECT_EQ(listed, (QStringList{"Ann", "Bo"})) << h.name;

        // The teacher card of Maths, an address line pasted.
        ClickCell(0, 0);
        answers[Form7] = [&] {
            for (int i = 0; i < 7; ++i)
                Form7->Field(i)->SetText(after[i]);
            // All seven card fields are set, then the address line, field 1, is replaced by the
            // paste.
            Paste(Form7->Field(1), h.text);
            return int(mrYes);
        };
        Run([&] { form->TeacherClick(nullptr); });
        const QStringList card = Lines(userFolder + QStringLiteral("Maths.lae"));
        EXPECT_EQ(card, (QStringList{"Bo", h.kept, "", "", "555", "", "bo@school.dk"})) << h.name;

        // A link of Maths: one pasted link stays one link.
        const QString linkFile = userFolder + QStringLiteral("Maths.lin");
        QFile::remove(linkFile);
        answers[Form6] = [&] {
            // A link with pasted text is added once with Button1 and must come back as one line.
            Paste(Form6->Edit1, QStringLiteral("http://a.dk/") + h.text);
            Form6->Button1->Click();
            return int(mrYes);
        };
        Run([&] { form->LinksClick(nullptr); });
        EXPECT_EQ(Lines(linkFile), QStringList{QStringLiteral("http://a.dk/") + h.kept}) << h.name;
    }
    EXPECT_TRUE(Errors().empty());
}

TEST_F(HostileInputTest, ASubjectWithANulFromADamagedFileGetsNoCardOrLinkFile)
{
    document::skemadag days[document::DayCount];
    document::ClearTimetable(days);
    // The explicit length of 6 keeps the NUL inside the string.
    days[0].subject[0] = QString::fromUtf16(u"Ma\u0000ths", 6);
    WriteTimetable(QStringLiteral("Team"), days, {QString::number(Monday)});
    Reopen();
    // The NUL survives writing and reading back, so the subject still holds it.
    ASSERT_EQ(form->DayRecords[0].subject[0].size(), 6);
    const QStringList before = QDir(userFolder).entryList(QDir::Files);
    ClickCell(0, 0);
    shown.clear();
    // Both the teacher and the links buttons refuse the subject with the same message.
    for (TButton* button : {form->TeacherButton, form->LinksButton}) {
        ClearRecordedMessages();
        Run([&] { button->Click(); });
        EXPECT_EQ(Messages(), std::vector<QString>{QStringLiteral("Illigal character: #0")}) << button->Name().toStdString();
    }
    EXPECT_TRUE(shown.empty());
    // No dialog was shown and no file was created in the user folder.
    EXPECT_EQ(QDir(userFolder).entryList(QDir::Files), before);
    EXPECT_TRUE(Errors().empty());
}

TEST_F(HostileInputTest, UserNamesWithControlCharactersAreRefused)
{
    // Each control character is reported as "#" and its code, and "/" as itself; an acceptable
    // name gives an empty fault.
    const struct {
        QString name, fault;
    } cases[] = {
        {QStringLiteral("Anna"), QString()},
        {QStringLiteral("An\tna"), QStringLiteral("#9")},
        {QStringLiteral("An\nna\r"), QStringLiteral("#10#13")},
        {QString::fromUtf16(u"A\u001f\u007f"), QStringLiteral("#31#127")},
        {QStringLiteral("a/b"), QStringLiteral("/")},
    };
    for (const auto& c : cases)
        EXPECT_EQ(UserNameFault(c.name), c.fault) << c.name.toStdString();

    // A name with a line break from the command line is passed over like a missing file.
    const QString odd = QStringLiteral("An\nna");
    // The file exists, but its name holds a line break, so opening it must be passed over.
    WriteLines(programFolder + odd + QStringLiteral(".dfd"), {});
    Run([&] { form->OpenTimetableFromArguments({odd}); });
    EXPECT_EQ(form->Caption(), QStringLiteral("Team.dfd"));
    // The current timetable stays open and no folder is made for the odd name.
    EXPECT_FALSE(QFileInfo::exists(programFolder + odd));

    // The New dialog's field cannot hold one: a pasted name arrives on one line.
    answers[newtime] = [&] {
        // The CR LF pasted into the line edit arrives as one space, giving "Bo ".
        Paste(newtime->Edit1, QStringLiteral("Bo\r\n"));
        return int(mrYes);
    };
    Run([&] { form->opretskemaClick(nullptr); });
    EXPECT_EQ(form->Caption(), QStringLiteral("Bo .dfd"));
    // The new timetable is written with the full 186 lines.
    EXPECT_EQ(Lines(programFolder + QStringLiteral("Bo .dfd")).size(), 186);
}
