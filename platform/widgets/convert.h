#pragma once
// Conversions between the library's vocabulary and Qt: colours, fonts, keys, captions.
#include "platform/core/colors.h"
#include "platform/widgets/font.h"
#include "platform/widgets/types.h"

#include <QColor>
#include <QFont>
#include <QKeySequence>
#include <QString>
#include <Qt>

// 0x00BBGGRR (system colours resolved) to a Qt colour.
QColor ToQColor(TColor color);
TColor FromQColor(const QColor& color);
// The face, pixel size and style of a font.
QFont ToQFont(const TFont& font);

// Qt key to virtual key code; 0 for keys without one.
WORD QtKeyToVK(int qtKey);
// Virtual key code to Qt key; 0 for codes without one.
int VKToQtKey(WORD vk);
TShiftState ShiftFromQt(Qt::KeyboardModifiers modifiers, Qt::MouseButtons buttons = Qt::NoButton);
Qt::KeyboardModifiers ModifiersFromShift(TShiftState shift);

// Caption text as displayed: "&x" marks x and is not shown, "&&" shows one "&".
QString StripAccelChars(const QString& caption);
// The part of a hint before "|".
QString ShortHint(const QString& hint);
