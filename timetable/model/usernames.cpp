#include "timetable/model/usernames.h"

bool IsRefusedCharacter(QChar c)
{
    static const QString refused = QStringLiteral("/?*\\|:\"<>");
    return refused.contains(c);
}

QString UserNameFault(const QString& name)
{
    QString fault;
    if (name.startsWith(QLatin1Char('.')))
        fault += QLatin1Char('.');
    for (QChar c : name) {
        if (IsRefusedCharacter(c))
            fault += c;
        else if (c.unicode() < 32 || c.unicode() == 127)
            // A control character becomes a file and folder name otherwise; it is shown by
            // its number, as it has no face of its own.
            fault += QLatin1Char('#') + QString::number(c.unicode());
    }
    return fault;
}

bool IsUserName(const QString& name)
{
    return !name.isEmpty() && UserNameFault(name).isEmpty();
}
