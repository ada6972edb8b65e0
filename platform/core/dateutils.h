#pragma once
// Today's date and time, and the locale's day and month names.
#include <QDate>
#include <QDateTime>
#include <QStringList>
#include <optional>

// The current local date and time; a test may fix it.
QDateTime Now();
QDate Date();
void SetNowForTest(const std::optional<QDateTime>& now);

// 1 = Sunday .. 7 = Saturday; 0 for an invalid date.
int DayOfWeek(const QDate& date);

// Names of the system locale as found at first use: days Sunday..Saturday (7 each),
// months January..December (12 each).
struct TLocaleNames {
    QStringList ShortDayNames;
    QStringList LongDayNames;
    QStringList ShortMonthNames;
    QStringList LongMonthNames;
};
QStringList ShortDayNames();
QStringList LongDayNames();
QStringList ShortMonthNames();
QStringList LongMonthNames();
// Replaces the locale's names until reset with std::nullopt. Lists of the wrong length
// are padded with empty names or cut.
void SetLocaleNamesForTest(const std::optional<TLocaleNames>& names);
