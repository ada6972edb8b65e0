#pragma once
// Texts a pupil may paste or a damaged file may hold, each with what a single-line field
// keeps of it: breaks become one blank, other control characters go.
#include <QString>

#include <vector>

struct Hostile {
    const char* name;
    QString text;
    QString kept;
};

inline const std::vector<Hostile>& HostileTexts()
{
    static const QString kLong = QString(20000, QLatin1Char('x'));
    static const std::vector<Hostile> texts = {
        {"trailing line break", QStringLiteral("Maths\n"), QStringLiteral("Maths ")},
        {"CRLF inside", QStringLiteral("Ma\r\nths"), QStringLiteral("Ma ths")},
        {"lone CR and two LF", QStringLiteral("a\rb\n\nc"), QStringLiteral("a b  c")},
        {"tab", QStringLiteral("Ma\tths"), QStringLiteral("Maths")},
        {"NUL", QString::fromUtf16(u"Ma\u0000ths", 6), QStringLiteral("Maths")},
        {"escape, DEL and C1", QString::fromUtf16(u"a\u001bb\u007fc\u0090d"), QStringLiteral("abcd")},
        {"Unicode line breaks", QString::fromUtf16(u"a\u2028b\u0085c\u2029"), QStringLiteral("a b c ")},
        {"very long with a break", kLong + QStringLiteral("\r\nend"), kLong + QStringLiteral(" end")},
    };
    return texts;
}
