// Teacher cards, the school card, the classmates list and the e-mail button.
#include "cards_fixture.h"

#include "timetable/model/cards.h"

#include <QTest>

using namespace plandor;

namespace {

// Seven empty strings, which is what a card shows when it has no file yet.
const QStringList NoFields(7, QString());

}  // namespace

TEST(CardFiles, SubjectNamesStayOnePlainFileOfTheUserFolder)
{
    const struct {
        const char* subject;
        const char* file;
    } cases[] = {
        {"Maths", "Maths.lae"},
        {"Art/Craft", "Art-Craft.lae"},
        {"Art/", "Art-.lae"},
        {"../../etc/passwd", "---..-etc-passwd.lae"},
        {"..", "--.lae"},
        {".NET", "-NET.lae"},
        {"C.S. Lewis", "C.S. Lewis.lae"},
    };
    // The cases show that every slash and each dot at the start of the name become '-'. For
    // example, "../../etc/passwd" gives "---..-etc-passwd": the leading ".." and its slash become
    // three dashes, the later ".." stays, and its slash becomes a dash. Inner dots, as in "C.S.
    // Lewis", are kept.
    for (const auto& c : cases) {
        const QString name = cards::TeacherCardFileName(QString::fromUtf8(c.subject));
        EXPECT_EQ(name, QString::fromUtf8(c.file)) << c.subject;
        EXPECT_TRUE(IsPlainFileName(name)) << c.subject;
    }
    // Link files use the same name mapping with the ending .lin. The title stem drops the
    // extension and adds '-', and the classmates file swaps the extension for .elv.
    EXPECT_EQ(cards::LinkFileName(QStringLiteral("Art/Craft")), QStringLiteral("Art-Craft.lin"));
    EXPECT_EQ(cards::TitleStem(QStringLiteral("Anna.dfd")), QStringLiteral("Anna-"));
    EXPECT_EQ(cards::ClassmatesFileName(QStringLiteral("Anna.dfd")), QStringLiteral("Anna.elv"));
}

TEST(CardFiles, MailAddressNeedsAnAtSignAnywhere)
{
    // An '@' anywhere in the text, even on its own, is enough to get the mailto: prefix; text
    // without one gives an empty result.
    EXPECT_EQ(cards::MailAddress(QStringLiteral("ann@school.dk")), QStringLiteral("mailto:ann@school.dk"));
    EXPECT_EQ(cards::MailAddress(QStringLiteral("ann@")), QStringLiteral("mailto:ann@"));
    EXPECT_EQ(cards::MailAddress(QStringLiteral("@")), QStringLiteral("mailto:@"));
    EXPECT_TRUE(cards::MailAddress(QStringLiteral("ann.school.dk")).isEmpty());
    EXPECT_TRUE(cards::MailAddress(QString()).isEmpty());
}

TEST_F(CardsWindowTest, TeacherCardOfASlashSubjectIsWrittenOnOkAndReadBack)
{
    OpenAnna();
    Select(1, 0);  // Tuesday: Art/Craft, Jones
    QString caption;
    QStringList fieldsShown;
    OnModal([&](TForm* f) {
        caption = f->Caption();
        fieldsShown = Fields();
        return mrYes;  // untouched
    });
    Run([&] { form->TeacherClick(form->TeacherButton); });

    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], Form7);
    // The caption is built as " Teacher - ", then the title stem "Anna-", then the subject, then "
    // - " and the teacher.
    EXPECT_EQ(caption, QStringLiteral(" Teacher - Anna-Art/Craft - Jones"));
    EXPECT_EQ(fieldsShown, NoFields);
    const QString card = userFolder + QStringLiteral("Art-Craft.lae");
    // Even untouched, OK writes the card: seven empty lines, each ended by CR LF.
    EXPECT_EQ(Bytes(card), QByteArray("\r\n\r\n\r\n\r\n\r\n\r\n\r\n"));
    // Only the file name is mapped; the subject in the day record keeps its slash.
    EXPECT_EQ(form->DayRecords[1].subject[0], QStringLiteral("Art/Craft"));

    const QStringList typed = {QStringLiteral("Jones"), QStringLiteral("Main St 1"), QString(),
                               QStringLiteral("Town"), QStringLiteral("555"), QString(),
                               QStringLiteral("jones@school.dk")};
    OnModal([&](TForm*) {
        SetFields(typed);
        return mrYes;
    });
    Run([&] { form->TeacherClick(form->TeacherButton); });
    EXPECT_EQ(Lines(card), typed);

    // The fields are changed but the dialog is left through the close box, so the card on disk
    // stays as it was typed before.
    OnModal([&](TForm*) {
        fieldsShown = Fields();
        SetFields({QStringLiteral("changed")});
        return mrCancel;  // the close box
    });
    Run([&] { form->TeacherClick(form->TeacherButton); });
    EXPECT_EQ(fieldsShown, typed);
    EXPECT_EQ(Lines(card), typed);
}

TEST_F(CardsWindowTest, CardFileOfOtherLengthShowsSevenFieldsAndIsWrittenBackWithSeven)
{
    OpenAnna();
    Select(0, 0);  // Monday: Maths
    const QString card = userFolder + QStringLiteral("Maths.lae");
    const struct {
        QStringList file;
        QStringList fields;
    } cases[] = {
        {{"a", "b", "c", "d", "e", "f", "g", "h", "i"}, {"a", "b", "c", "d", "e", "f", "g"}},
        {{"a", "b"}, {"a", "b", "", "", "", "", ""}},
    };
    for (const auto& c : cases) {
        WriteLines(card, c.file);
        QStringList fieldsShown;
        OnModal([&](TForm*) {
            fieldsShown = Fields();
            return mrYes;
        });
        Run([&] { form->TeacherClick(form->TeacherButton); });
        EXPECT_EQ(fieldsShown, c.fields);
        EXPECT_EQ(Lines(card), c.fields);
    }
}

TEST_F(CardsWindowTest, SchoolCardIsItsOwnFile)
{
    OpenAnna();
    // The school entry is enabled once a timetable is open.
    EXPECT_TRUE(form->Skole1->Enabled());
    QString caption;
    OnModal([&](TForm* f) {
        caption = f->Caption();
        SetFields({QStringLiteral("Hill School")});
        return mrYes;
    });
    Run([&] { form->Skole1Click(form->Skole1); });
    EXPECT_EQ(caption, QStringLiteral(" Information school"));
    EXPECT_EQ(Lines(userFolder + QStringLiteral("skol.dfd")),
              QStringList({"Hill School", "", "", "", "", "", ""}));
}

TEST_F(CardsWindowTest, WithoutATimetableEveryEntryAsksForSaveAsAndShowsNothing)
{
    std::vector<FileDialogRequest> requests;
    // A handler that returns nullopt behaves like a cancelled dialog.
    SetFileDialogHandler([&](const FileDialogRequest& r) -> std::optional<QString> {
        requests.push_back(r);
        return std::nullopt;
    });
    OnModal([](TForm*) { return mrYes; });
    ASSERT_EQ(form->Caption(), QStringLiteral("Time-table"));
    // Each entry is called with a null sender, as no button is involved.
    const std::function<void()> entries[] = {
        [&] { form->TeacherClick(nullptr); },
        [&] { form->StudentsClick(nullptr); },
        [&] { form->Skole1Click(nullptr); },
        [&] { form->LinksClick(nullptr); },
    };
    for (const auto& entry : entries) {
        const size_t before = requests.size();
        Run(entry);
        // Each entry asks exactly once for a Save dialog. After the cancel, no form is shown and
        // nothing is written to the user folder.
        ASSERT_EQ(requests.size(), before + 1);
        EXPECT_EQ(requests.back().kind, FileDialogKind::Save);
    }
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(QDir(userFolder).entryList(QDir::Files).isEmpty());
}

TEST_F(CardsWindowTest, ClassmatesKeepTheirRecordsAlignedAndIncompleteLinesAtTheEnd)
{
    OpenAnna();
    const QString file = userFolder + QStringLiteral("Anna.elv");
    QStringList lines;
    // Sixteen lines make two full records of seven lines (L1–L7 and L8–L14) plus two incomplete
    // lines, L15 and L16.
    for (int i = 1; i <= 16; ++i)
        lines << QStringLiteral("L%1").arg(i);
    WriteLines(file, lines);

    QStringList listed;
    QString listCaption, cardCaption;
    OnModal([&](TForm* f) {
        if (f == Form8) {
            listed = Form8->ListBox1->Items().Lines();
            listCaption = Form8->Caption();
            cardCaption = Form7->Caption();
            // Add opens Form7 for the new record, which the other branch of the handler fills in.
            Form8->Button2->Click();  // Add
            return mrYes;
        }
        SetFields({"Nina", "n2", "n3", "n4", "n5", "n6", "n7"});
        return mrYes;
    });
    Run([&] { form->StudentsClick(form->StudentsButton); });
    // The list shows only the first line of each full record, at positions 0 and 7.
    EXPECT_EQ(listed, QStringList({"L1", "L8"}));
    EXPECT_EQ(listCaption, QStringLiteral(" Students - Anna-"));
    EXPECT_EQ(cardCaption, QStringLiteral(" &Students - Anna-"));
    // The new record goes after the 14 lines of full records and before the two incomplete lines,
    // so it takes positions 14 to 20.
    QStringList expected = lines.mid(0, 14);
    expected << QStringList({"Nina", "n2", "n3", "n4", "n5", "n6", "n7"}) << "L15"
             << "L16";
    EXPECT_EQ(Lines(file), expected);

    // Reopened: the new classmate lists under her own name and edits her own record.
    OnModal([&](TForm* f) {
        if (f == Form8) {
            listed = Form8->ListBox1->Items().Lines();
            // Nina is the third entry in the list, and a double click opens her own card.
            Form8->ListBox1->SetItemIndex(2);
            Form8->ListBox1->DblClick();
            return mrYes;
        }
        EXPECT_EQ(Fields(), QStringList({"Nina", "n2", "n3", "n4", "n5", "n6", "n7"}));
        Form7->Edit5->SetText(QStringLiteral("999"));
        return mrYes;
    });
    Run([&] { form->StudentsClick(form->StudentsButton); });
    EXPECT_EQ(listed, QStringList({"L1", "L8", "Nina"}));
    // Nina's record starts at position 14, so Edit5, her fifth field, is position 14 + 4 = 18.
    expected[18] = QStringLiteral("999");
    EXPECT_EQ(Lines(file), expected);
}

TEST_F(CardsWindowTest, ClassmateDeleteAndCloseBox)
{
    OpenAnna();
    const QString file = userFolder + QStringLiteral("Anna.elv");
    WriteLines(file, {"Ole", "o2", "o3", "o4", "o5", "o6", "o7", "Pia", "p2", "p3", "p4", "p5", "p6", "p7"});
    const QByteArray before = Bytes(file);

    // Delete needs a click in the list; then the record goes, but the close box keeps the file.
    auto deleteFirst = [&](int result) {
        OnModal([&, result](TForm*) {
            // With nothing selected, delete removes nothing and both records stay in the list.
            Form8->Button3->Click();  // nothing selected yet: nothing goes
            EXPECT_EQ(Form8->ListBox1->Count(), 2);
            Form8->ListBox1->SetItemIndex(0);
            // A click in the list enables delete, and deleting disables it again until the next
            // click.
            Form8->ListBox1->Click();
            EXPECT_TRUE(Form8->Button3->Enabled());
            Form8->Button3->Click();
            EXPECT_FALSE(Form8->Button3->Enabled());
            EXPECT_EQ(Form8->ListBox1->Items().Lines(), QStringList({"Pia"}));
            return result;
        });
        Run([&] { form->StudentsClick(form->StudentsButton); });
    };
    // After the close box the file is byte for byte what it was.
    deleteFirst(mrCancel);
    EXPECT_EQ(Bytes(file), before);
    // After OK the file keeps only Pia's seven lines.
    deleteFirst(mrYes);
    EXPECT_EQ(Lines(file), QStringList({"Pia", "p2", "p3", "p4", "p5", "p6", "p7"}));

    // OK on an empty list leaves an empty file.
    OnModal([&](TForm*) {
        // Deleting the last record and pressing OK leaves the file in place with no bytes, rather
        // than removing it.
        Form8->ListBox1->SetItemIndex(0);
        Form8->Button3->Click();
        return mrYes;
    });
    Run([&] { form->StudentsClick(form->StudentsButton); });
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(Bytes(file), QByteArray());
}

TEST_F(CardsWindowTest, MailButtonOpensAMailtoAddressOnlyWithAnAtSign)
{
    OpenAnna();
    Select(0, 0);
    OnModal([&](TForm*) {
        Form7->Edit7->SetText(QStringLiteral("ann.school.dk"));
        Form7->sendmail->Click();
        Form7->Edit7->SetText(QStringLiteral("ann@"));
        Form7->sendmail->Click();
        return mrCancel;
    });
    Run([&] { form->TeacherClick(form->TeacherButton); });
    // The address without '@' opens nothing, so only "ann@" leads to a shell call.
    ASSERT_EQ(shellCalls.size(), 1u);
    EXPECT_EQ(shellCalls[0].file, QStringLiteral("mailto:ann@"));
    EXPECT_EQ(shellCalls[0].action, ShellAction::Url);
    EXPECT_EQ(shellCalls[0].parameters, QStringLiteral(" "));
    EXPECT_EQ(shellCalls[0].directory, programFolder);
    EXPECT_EQ(shellCalls[0].show, SW_SHOW);
    // The dialog was closed with Cancel, so no card file was written.
    EXPECT_FALSE(QFile::exists(userFolder + QStringLiteral("Maths.lae")));
}

TEST_F(CardsWindowTest, EnterWalksTheFieldsOntoOkAndThenConfirms)
{
    OpenAnna();
    Select(0, 0);
    std::vector<QString> focusPath;
    int resultBeforeLastEnter = -1;
    OnModal([&](TForm* f) {
        Form7->Edit1->SetFocus();
        // Seven presses of Enter move the focus from Edit1 through Edit7 and then onto Button1.
        for (int i = 0; i < 7; ++i) {
            QTest::keyClick(f->ActiveControl()->Widget(), Qt::Key_Return);
            focusPath.push_back(f->ActiveControl()->Name());
        }
        // Up from Edit7 moves the focus back to Edit6, and Down from Edit6 returns it to Edit7.
        QTest::keyClick(Form7->Edit7->Widget(), Qt::Key_Up);
        focusPath.push_back(f->ActiveControl()->Name());
        QTest::keyClick(Form7->Edit6->Widget(), Qt::Key_Down);
        QTest::keyClick(Form7->Edit7->Widget(), Qt::Key_Return);
        // Enter on the last field only moves the focus to Button1, so the modal result is still
        // mrNone. The next Enter, on Button1, confirms the dialog and the card is written.
        resultBeforeLastEnter = f->ModalResult();
        QTest::keyClick(f->ActiveControl()->Widget(), Qt::Key_Return);
        return f->ModalResult();
    });
    Run([&] { form->TeacherClick(form->TeacherButton); });
    EXPECT_EQ(focusPath, std::vector<QString>({"Edit2", "Edit3", "Edit4", "Edit5", "Edit6", "Edit7", "Button1", "Edit6"}));
    EXPECT_EQ(resultBeforeLastEnter, mrNone);
    EXPECT_TRUE(QFile::exists(userFolder + QStringLiteral("Maths.lae")));
}

TEST_F(CardsWindowTest, SubjectWithPatternCharactersOpensOnlyItsOwnFiles)
{
    OpenAnna();
    WriteLines(userFolder + QStringLiteral("Maths.lae"), {"Smith"});
    WriteLines(userFolder + QStringLiteral("Maths.lin"), {"http://maths.dk"});
    // '?' is a pattern character. The day record is changed directly, and FillLessonGrid redraws
    // the grid from it.
    form->DayRecords[0].subject[0] = QStringLiteral("Ma?hs");
    Run([&] { form->FillLessonGrid(); });
    Select(0, 0);
    QStringList fieldsShown, linksShown;
    OnModal([&](TForm* f) {
        if (f == Form7)
            fieldsShown = Fields();
        else
            linksShown = Form6->ListBox1->Items().Lines();
        return mrYes;
    });
    Run([&] { form->TeacherClick(form->TeacherButton); });
    Run([&] { form->LinksClick(form->LinksButton); });
    // No message appears. The existing Maths files are neither shown nor changed, and OK writes a
    // new card named with the '?' itself, holding seven empty lines.
    EXPECT_TRUE(RecordedMessages().empty());
    EXPECT_EQ(fieldsShown, NoFields);
    EXPECT_TRUE(linksShown.isEmpty());
    EXPECT_EQ(Lines(userFolder + QStringLiteral("Ma?hs.lae")), NoFields);
    EXPECT_EQ(Lines(userFolder + QStringLiteral("Maths.lae")), QStringList({"Smith"}));
    EXPECT_EQ(Lines(userFolder + QStringLiteral("Maths.lin")), QStringList({"http://maths.dk"}));
}
