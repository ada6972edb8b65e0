#pragma once
// Conversions between the library's vocabulary and Qt, used inside the platform layer.
#include "platform/widgets/control.h"
#include "platform/widgets/font.h"
#include "platform/widgets/types.h"

#include <QColor>
#include <QFont>
#include <QKeySequence>
#include <Qt>

class QObject;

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

// Widgets inside a control (viewports, the edit of a combo box) whose events belong to it.
void RegisterInnerWidget(QWidget* inner, TControl* control);
// The control a widget belongs to, looking upwards; nullptr if none.
TControl* ControlOfWidget(const QObject* widget);

// True when events may reach the control: neither it nor anything it lies on or belongs to
// is being freed.
bool AcceptsEvents(const TControl* control);
