// The class name: its dialog, the panel that shows it and the period file it is saved in.
#include "cards_fixture.h"

using namespace plandor;

namespace {

QString LastLine(const QStringList& lines)
{
    return lines.value(document::ClassNameLine, QStringLiteral("<missing>"));
}

}  // namespace

TEST_F(CardsWindowTest, PanelClickBeforeAnyTimetableDoesNothing)
{
    EXPECT_EQ(form->Panel1->Caption(), QStringLiteral("Class"));
    EXPECT_EQ(form->Panel1->Hint(), QStringLiteral("Class name"));
    EXPECT_FALSE(form->klasse1->Enabled());
    OnModal([](TForm*) { return mrYes; });
    Run([&] { form->Panel1->Click(); });
    EXPECT_TRUE(shown.empty());
    EXPECT_EQ(form->Panel1->Caption(), QStringLiteral("Class"));
}

TEST_F(CardsWindowTest, NewClassNameIsShownAndSavedAsTheLastLine)
{
    OpenAnna();
    EXPECT_TRUE(form->klasse1->Enabled());
    const QString mainFile = programFolder + QStringLiteral("Anna.dfd");
    QString caption, label, offered;
    OnModal([&](TForm* f) {
        caption = f->Caption();
        label = Form12->Label1->Caption();
        offered = Form12->Edit1->Text();
        Form12->Edit1->SetText(QStringLiteral(" 8a / blue "));
        return mrYes;
    });
    Run([&] { form->Panel1->Click(); });
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], Form12);
    EXPECT_EQ(caption, QStringLiteral("Name"));
    EXPECT_EQ(label, QStringLiteral("Write the name of your class"));
    EXPECT_EQ(offered, QStringLiteral("7b"));
    EXPECT_EQ(form->Panel1->Caption(), QStringLiteral(" 8a / blue "));
    EXPECT_EQ(LastLine(Lines(mainFile)), QStringLiteral(" 8a / blue "));
    EXPECT_FALSE(form->TimetableModified);

    // The close box changes and saves nothing.
    const QByteArray before = Bytes(mainFile);
    OnModal([](TForm*) {
        Form12->Edit1->SetText(QStringLiteral("9z"));
        return mrCancel;
    });
    Run([&] { form->klasse1Click(form->klasse1); });
    EXPECT_EQ(form->Panel1->Caption(), QStringLiteral(" 8a / blue "));
    EXPECT_EQ(Bytes(mainFile), before);

    // OK on the name unchanged still writes the period's file: a line changed on disk is
    // written again from the timetable in memory.
    QStringList tampered = Lines(mainFile);
    tampered[document::SubjectLine(0, 0)] = QStringLiteral("tampered");
    WriteLines(mainFile, tampered);
    OnModal([](TForm*) { return mrYes; });
    Run([&] { form->klasse1Click(form->klasse1); });
    EXPECT_EQ(Lines(mainFile).value(document::SubjectLine(0, 0)), QStringLiteral("Maths"));

    // An empty name is a name.
    OnModal([](TForm*) {
        Form12->Edit1->SetText(QString());
        return mrYes;
    });
    Run([&] { form->klasse1Click(form->klasse1); });
    EXPECT_EQ(form->Panel1->Caption(), QString());
    const QStringList lines = Lines(mainFile);
    EXPECT_EQ(lines.size(), document::TimetableLineCount);
    EXPECT_EQ(LastLine(lines), QString());
}

TEST_F(CardsWindowTest, EachPeriodKeepsItsOwnClassName)
{
    OpenAnna();  // one period from Monday 11 March 2024, class 7b
    // A second period from the next week, class 7c, and the date moved into it.
    QStringList period = Lines(programFolder + QStringLiteral("Anna.dfd"));
    period[document::ClassNameLine] = QStringLiteral("7c");
    WriteLines(userFolder + QStringLiteral("S1.dfd"), period);
    WriteLines(userFolder + QStringLiteral("fratil.dfd"),
               {QString::number(dates::DayNumber(2024, 3, 11)), QString::number(dates::DayNumber(2024, 3, 18))});
    Run([&] { form->WeekForward(); });
    ASSERT_EQ(form->LoadedPeriod, 1);
    EXPECT_EQ(form->Panel1->Caption(), QStringLiteral("7c"));

    OnModal([](TForm*) {
        Form12->Edit1->SetText(QStringLiteral("8a"));
        return mrYes;
    });
    Run([&] { form->klasse1Click(form->klasse1); });
    EXPECT_EQ(LastLine(Lines(userFolder + QStringLiteral("S1.dfd"))), QStringLiteral("8a"));
    EXPECT_EQ(LastLine(Lines(programFolder + QStringLiteral("Anna.dfd"))), QStringLiteral("7b"));

    Run([&] { form->WeekBack(); });
    EXPECT_EQ(form->Panel1->Caption(), QStringLiteral("7b"));
}
