#pragma once
// A program folder with the timetable "Team" and the main window on it, started as the
// program starts it, for the tests of periods, saving, the lesson grid and the week notes.
#include "window_fixture.h"

#include "timetable/model/dates.h"
#include "timetable/model/document.h"

#include <vector>

using namespace plandor;

class PeriodsWindowTest : public WindowTest {
protected:
    PeriodsWindowTest() : WindowTest(QDate(2004, 9, 8), 1024, 768) {}

    void SetUp() override
    {
        WindowTest::SetUp();
        AnswerMessages(IDOK);
        MakeUserFolder(QStringLiteral("Team"));
        CreateForms();
        ShowMainWindow();
    }

    static int Day(int y, int m, int d) { return dates::DayNumber(y, m, d); }

    // A period file whose Monday slot 0 holds the subject; every other day has "Empty".
    static void WritePeriod(const QString& path, const QString& mondaySubject)
    {
        document::skemadag days[document::DayCount];
        document::ClearTimetable(days);
        days[0].subject[0] = mondaySubject;
        TStringList lines;
        document::TimetableToLines(days, QStringLiteral("7b"), lines);
        lines.SaveToFile(path);
    }
    void WriteMain(const QString& mondaySubject) { WritePeriod(programFolder + QStringLiteral("Team.dfd"), mondaySubject); }
    void WriteS(int n, const QString& mondaySubject)
    {
        WritePeriod(userFolder + QStringLiteral("S%1.dfd").arg(n), mondaySubject);
    }
    void WriteList(const std::vector<int>& starts, const QString& user = QStringLiteral("Team"))
    {
        TStringList lines;
        for (int s : starts)
            lines.Add(QString::number(s));
        lines.SaveToFile(programFolder + user + QStringLiteral("/fratil.dfd"));
    }

    QStringList ListLines() const { return Lines(userFolder + QStringLiteral("fratil.dfd")); }
    // Monday's first subject of a period file, or "<none>" when the file is missing.
    static QString MondaySubject(const QString& path)
    {
        if (!QFile::exists(path))
            return QStringLiteral("<none>");
        return Lines(path).value(document::SubjectLine(0, 0));
    }
    QString MainSubject() const { return MondaySubject(programFolder + QStringLiteral("Team.dfd")); }
    QString SSubject(int n) const { return MondaySubject(userFolder + QStringLiteral("S%1.dfd").arg(n)); }

    // Opens a timetable of the program folder with the date shown. Runs through the
    // application's dispatch, so an exception ends in the exception box.
    void Open(int y, int m, int d, const QString& name = QStringLiteral("Team"))
    {
        SetShown(y, m, d);
        Application->CallHandler([&] { form->OpenTimetable(programFolder + name + QStringLiteral(".dfd")); });
    }

    // A change of the shown date as the navigation makes it.
    void GoTo(int y, int m, int d)
    {
        SetShown(y, m, d);
        Application->CallHandler([&] { form->RedrawShownDate(); });
    }

    // A lesson edit as the Edit handlers finish it: the change, the week start, the
    // grid, the save.
    void EditMonday(const QString& subject)
    {
        form->DayRecords[0].subject[0] = subject;
        Application->CallHandler([&] {
            form->ComputeWeekStart();
            form->FillLessonGrid();
            form->TimetableModified = true;
            form->Save1Click(nullptr);
        });
    }

    void SetShown(int y, int m, int d)
    {
        PutShownDate(y, m, d);
        // At rest the shown week belongs to the shown date.
        form->ShownWeek = static_cast<unsigned short>(dates::WeekNumber(y, m, d, form->SundayFirst));
    }
};
