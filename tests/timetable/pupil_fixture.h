#pragma once
// What the process tests of the timetable program start from: the timetable "Pupil" with a
// lesson in every cell, and where a control of the main window lies on a screen.
#include "platform/core/classes.h"
#include "platform/widgets/seams.h"
#include "timetable/hovedform.h"
#include "timetable/model/document.h"

#include <QDir>
#include <QPoint>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <utility>

using namespace plandor;

// A point of the main window as it lays itself out on a screen of that size, in the
// window's coordinates: where(window) gives it.
inline QPoint MainWindowPoint(int screenWidth, int screenHeight, const std::function<QPoint(TForm1*)>& where)
{
    SeamGuard guard;
    SetScreenSizeOverride(std::make_pair(screenWidth, screenHeight));
    std::unique_ptr<TForm1> window(new TForm1(nullptr));
    return where(window.get());
}

// Writes "Pupil.dfd" and its user folder into the program folder: every day starts at
// 08:00 with the lessons subject(0) .. subject(11) in room 12 with Hansen, class 7b, and
// one period from firstStart (a day number) on.
inline bool WritePupilTimetable(const QString& folder, int firstStart, const std::function<QString(int)>& subject)
{
    document::skemadag days[document::DayCount];
    document::ClearDayRecords(days);
    for (auto& day : days) {
        day.start = 800;
        for (int j = 0; j < document::SlotCount; ++j) {
            day.subject[j] = subject(j);
            day.room[j] = "12";
            day.teacher[j] = "Hansen";
        }
    }
    TStringList lines;
    document::TimetableToLines(days, "7b", lines);
    lines.SaveToFile(folder + "Pupil.dfd");
    if (!QDir().mkpath(folder + "Pupil"))
        return false;
    TStringList(QStringList{QString::number(firstStart)}).SaveToFile(folder + "Pupil/fratil.dfd");
    return true;
}
