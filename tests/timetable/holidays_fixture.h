#pragma once
// The main window with the holiday dialog and the date picker, English names, and helpers
// for the holiday month files of the program folder.
#include "mainwindow_fixture.h"

#include "platform/dateutils.h"
#include "timetable/datovaelg.h"
#include "timetable/ferieunit.h"

#include <QDate>
#include <QFile>
#include <optional>
#include <ostream>

// Readable failure messages for texts and lines.
inline void PrintTo(const QString& s, std::ostream* os) { *os << '"' << s.toStdString() << '"'; }
inline void PrintTo(const QStringList& l, std::ostream* os)
{
    *os << "{" << ('"' + l.join("\", \"") + '"').toStdString() << "}";
}

class HolidayWindowTest : public MainWindowTest {
protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        TLocaleNames names;
        names.ShortDayNames = QStringList{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
        names.LongDayNames = QStringList{"Sunday", "Monday", "Tuesday", "Wednesday", "Thursday",
                                         "Friday", "Saturday"};
        names.ShortMonthNames = QStringList{"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                            "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
        names.LongMonthNames = QStringList{"January", "February", "March", "April", "May", "June", "July",
                                           "August", "September", "October", "November", "December"};
        SetLocaleNamesForTest(names);
        CreateForms();
        Application->CreateForm(Form9);
        Application->CreateForm(FerieForm);
        Form1->Show();
    }

    void TearDown() override
    {
        delete FerieForm;
        FerieForm = nullptr;
        delete Form9;
        Form9 = nullptr;
        MainWindowTest::TearDown();
        SetLocaleNamesForTest(std::nullopt);
    }

    static void ShowDate(QDate date, bool sundayFirst = false)
    {
        Form1->SundayFirst = sundayFirst;
        Form1->BuildWeekdayHeader();
        Form1->ShownDate.Year = static_cast<unsigned short>(date.year());
        Form1->ShownDate.Month = static_cast<unsigned short>(date.month());
        Form1->ShownDate.Day = static_cast<unsigned short>(date.day());
        Form1->RedrawShownDate();
    }

    QString PathOf(const QString& name) const { return programFolder_ + name; }

    void WriteFile(const QString& name, const QStringList& lines) const
    {
        QFile f(PathOf(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        for (const QString& l : lines)
            f.write((l + "\r\n").toUtf8());
    }

    // The lines of a file as stored (each must end in CR LF); nothing when it is missing.
    std::optional<QStringList> FileLines(const QString& name) const
    {
        QFile f(PathOf(name));
        if (!f.open(QIODevice::ReadOnly))
            return std::nullopt;
        const QString text = QString::fromUtf8(f.readAll());
        EXPECT_TRUE(text.isEmpty() || text.endsWith("\r\n")) << name.toStdString();
        QStringList lines = text.split("\r\n");
        lines.removeLast();
        return lines;
    }

    static std::optional<QStringList> None() { return std::nullopt; }
};
