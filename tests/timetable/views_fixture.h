#pragma once
// The main window shown for today with English names, and helpers to put it on a date
// under a week rule and to read what its views show.
#include "mainwindow_fixture.h"

#include "platform/core/dateutils.h"

#include <QApplication>
#include <QDate>
#include <QTest>

using namespace plandor;

class ViewsTest : public MainWindowTest {
public:
    static bool Highlighted(const TControl* c) { return c->Color() == clBlue && c->Font().Color() == clWhite; }

protected:
    void SetUp() override
    {
        MainWindowTest::SetUp();
        UseEnglishNames();
        CreateForms();
        Form1->Show();
        QApplication::setActiveWindow(Form1->Widget());
        ASSERT_TRUE(QTest::qWaitForWindowActive(Form1->Widget()));
    }

    // Switches the rule the way the menu item leaves it, without a redraw.
    static void SetRule(bool sundayFirst)
    {
        Form1->SundayFirst = sundayFirst;
        Form1->Mondayfirst1->SetChecked(!sundayFirst);
        Form1->BuildWeekdayHeader();
    }

    static void SetShown(QDate date)
    {
        PutShownDate(date.year(), date.month(), date.day());
    }

    static void ShowDate(QDate date, bool sundayFirst)
    {
        SetRule(sundayFirst);
        SetShown(date);
        Form1->RedrawShownDate();
    }

    static QDate Shown() { return QDate(Form1->ShownDate.Year, Form1->ShownDate.Month, Form1->ShownDate.Day); }

    // The date that header column c (0..4) shows.
    static QDate HeaderDate(int c)
    {
        int month = 0;
        for (int m = 1; m <= 12; ++m)
            if (Form1->DayMonthNames.ShortMonth(m) == Form1->MonthLabels[c]->Caption())
                month = m;
        return QDate(Form1->YearLabels[c]->Caption().toInt(), month,
                     Form1->DayNumberLabels[c]->Caption().toInt());
    }
};
