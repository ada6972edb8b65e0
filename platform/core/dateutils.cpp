/*
 * Serves the current time and the locale's day and month names. Each can be overridden by a test
 * through a function-local optional, and both overrides are cleared by a seam reset registered
 * during static initialisation. System names are read once, on first use, and then kept for the
 * life of the process. An override takes precedence while it is set, without touching that kept
 * copy.
 */
#include "platform/core/dateutils.h"

#include "platform/core/seams.h"

#include <QLocale>

namespace {

std::optional<QDateTime>& fixedNow()
{
    static std::optional<QDateTime> now;
    return now;
}

std::optional<TLocaleNames>& namesOverride()
{
    static std::optional<TLocaleNames> names;
    return names;
}

// The lambda runs during this file's static initialisation; the bool exists only to make it run.
const bool seamResetRegistered = [] {
    RegisterSeamReset([] {
        fixedNow().reset();
        namesOverride().reset();
    });
    return true;
}();

// Pads with empty names, then cuts to count: five names for count 7 gain two empty ones, and nine
// are cut to seven.
QStringList sized(QStringList list, int count)
{
    while (list.size() < count)
        list.append(QString());
    return list.mid(0, count);
}

TLocaleNames fromSystemLocale()
{
    const QLocale locale = QLocale::system();
    TLocaleNames names;
    for (int k = 0; k < 7; ++k) {
        // k = 0 asks Qt for day 7 (Sunday), and k = 1..6 for Monday..Saturday, so every list
        // starts on Sunday.
        const int qtDay = k == 0 ? 7 : k;  // Qt counts Monday = 1 .. Sunday = 7
        names.ShortDayNames.append(locale.dayName(qtDay, QLocale::ShortFormat));
        names.LongDayNames.append(locale.dayName(qtDay, QLocale::LongFormat));
    }
    for (int m = 1; m <= 12; ++m) {
        names.ShortMonthNames.append(locale.monthName(m, QLocale::ShortFormat));
        names.LongMonthNames.append(locale.monthName(m, QLocale::LongFormat));
    }
    return names;
}

const TLocaleNames& names()
{
    if (namesOverride())
        return *namesOverride();
    // A function-local static: the locale is read at the first call, and a later change to the
    // system locale is not seen.
    static const TLocaleNames system = fromSystemLocale();
    return system;
}

}  // namespace

QDateTime Now()
{
    return fixedNow() ? *fixedNow() : QDateTime::currentDateTime();
}

QDate Date()
{
    return Now().date();
}

void SetNowForTest(const std::optional<QDateTime>& now)
{
    fixedNow() = now;
}

int DayOfWeek(const QDate& date)
{
    if (!date.isValid())
        return 0;
    // Qt counts Monday = 1..Sunday = 7. With % 7 + 1, Sunday gives 7 % 7 + 1 = 1, Monday 2, and
    // Saturday 6 % 7 + 1 = 7.
    return date.dayOfWeek() % 7 + 1;
}

QStringList ShortDayNames() { return names().ShortDayNames; }
QStringList LongDayNames() { return names().LongDayNames; }
QStringList ShortMonthNames() { return names().ShortMonthNames; }
QStringList LongMonthNames() { return names().LongMonthNames; }

void SetLocaleNamesForTest(const std::optional<TLocaleNames>& names)
{
    if (!names) {
        namesOverride().reset();
        return;
    }
    // Each list is normalised to 7 or 12 entries, so callers can index days 0..6 and months 0..11.
    namesOverride() = TLocaleNames{sized(names->ShortDayNames, 7), sized(names->LongDayNames, 7),
                                   sized(names->ShortMonthNames, 12), sized(names->LongMonthNames, 12)};
}
