#pragma once
// A program folder with the timetable "Anna" (class "7b") opened in the main window, with
// the dialogs of the cards, links and class name, for the tests of those dialogs.
//   Monday slot 0:  Maths, room 12, teacher Smith
//   Tuesday slot 0: Art/Craft, room 3, teacher Jones
#include "window_fixture.h"

#include "platform/core/shell.h"
#include "platform/widgets/dialogs.h"
#include "timetable/elev.h"
#include "timetable/klasse.h"
#include "timetable/laere.h"
#include "timetable/linkform.h"
#include "timetable/model/dates.h"
#include "timetable/model/document.h"

using namespace plandor;

class CardsWindowTest : public WindowTest {
protected:
    CardsWindowTest() : WindowTest(QDate(2024, 3, 13), 1024, 768) {}

    void SetUp() override
    {
        WindowTest::SetUp();
        AnswerMessages(IDOK);
        SetShellExecuteRecorder([this](const ShellCall& call) { shellCalls.push_back(call); });
        MakeUserFolder(QStringLiteral("Anna"));

        CreateForms();
        CreateForm(Form6);
        CreateForm(Form7);
        CreateForm(Form8);
        CreateForm(Form12);
        ShowMainWindow();
    }

    // Writes Anna's timetable and period list and opens it as the program does.
    void OpenAnna()
    {
        document::skemadag days[document::DayCount];
        document::ClearTimetable(days);
        days[0].subject[0] = QStringLiteral("Maths");
        days[0].room[0] = QStringLiteral("12");
        days[0].teacher[0] = QStringLiteral("Smith");
        days[1].subject[0] = QStringLiteral("Art/Craft");
        days[1].room[0] = QStringLiteral("3");
        days[1].teacher[0] = QStringLiteral("Jones");
        TStringList lines;
        document::TimetableToLines(days, QStringLiteral("7b"), lines);
        lines.SaveToFile(programFolder + QStringLiteral("Anna.dfd"));
        WriteLines(userFolder + QStringLiteral("fratil.dfd"),
                   {QString::number(dates::DayNumber(2024, 3, 11))});
        Application->CallHandler([&] { form->OpenTimetable(programFolder + QStringLiteral("Anna.dfd")); });
        ASSERT_EQ(form->Caption(), QStringLiteral("Anna.dfd"));
    }

    // Clicks the lesson cell of day d (0 = Monday), row r.
    void Select(int d, int r)
    {
        Application->CallHandler([&] { form->LessonPanelClick(form->LessonPanels[d][r]); });
    }

    // Every modal form is answered by the handler; the forms shown are recorded.
    void OnModal(std::function<int(TForm*)> handler)
    {
        SetModalHandler([this, handler](TForm* f) {
            shown.push_back(f);
            return handler(f);
        });
    }

    static QStringList Fields()
    {
        QStringList fields;
        for (int i = 0; i < 7; ++i)
            fields << Form7->Field(i)->Text();
        return fields;
    }
    static void SetFields(const QStringList& fields)
    {
        for (int i = 0; i < 7; ++i)
            Form7->Field(i)->SetText(fields.value(i));
    }

    std::vector<TForm*> shown;
    std::vector<ShellCall> shellCalls;
};
