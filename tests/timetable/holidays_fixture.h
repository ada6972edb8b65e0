#pragma once
// The main window with the holiday dialog and the date picker, English names, and helpers
// for the holiday month files of the program folder.
#include "mainwindow_fixture.h"

#include "platform/core/dateutils.h"
#include "timetable/datovaelg.h"
#include "timetable/ferieunit.h"

#include <QDate>
#include <QFile>
#include <optional>
#include <ostream>

using namespace plandor;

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
        UseEnglishNames();
        CreateForms();
        CreateForm(Form9);
        CreateForm(FerieForm);
        Form1->Show();
    }

    static void ShowDate(QDate date, bool sundayFirst = false)
    {
        Form1->SundayFirst = sundayFirst;
        Form1->BuildWeekdayHeader();
        PutShownDate(date.year(), date.month(), date.day());
        Form1->RedrawShownDate();
    }

    QString PathOf(const QString& name) const { return programFolder + name; }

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
