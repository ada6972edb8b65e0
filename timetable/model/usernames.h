#pragma once
// What a timetable's name may be: the timetable program and the tray reminder take the
// same names, so every timetable the popup lists is one the timetable program opens.
#include <QString>

// / ? * \ | : " < > — the characters a file name cannot hold.
bool IsRefusedCharacter(QChar c);

// What makes a user name unfit as a timetable and folder name of the program folder:
// its refused characters, "." when it begins with one ("." and ".." included), and each
// control character (below 32, and DEL) as "#" and its number; empty when it is fit. An empty name has no fault but is no name either.
QString UserNameFault(const QString& name);
bool IsUserName(const QString& name);
