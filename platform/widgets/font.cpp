/*
 * TFont keeps a face name, point size, style set and colour. Each setter stores one attribute and
 * then calls changed(), which fires OnChange so the owning control can reapply the font. Assign
 * copies all four attributes and fires it once.
 */
#include "platform/widgets/font.h"

#include "platform/core/colors.h"
#include "platform/widgets/types.h"

#include <QCloseEvent>
#include <QString>

void TFont::SetName(const QString& name)
{
    name_ = name;
    changed();
}

void TFont::SetSize(int points)
{
    size_ = points;
    changed();
}

void TFont::SetHeight(int height)
{
    // Negative heights are pixels at 96 per inch; positive ones include the leading.
    const int pixels = height < 0 ? -height : height;
    // The sign is dropped and the value is rounded to the nearest point: -11 gives (11 * 72 + 48)
    // / 96 = 840 / 96 = 8 points.
    size_ = (pixels * 72 + 48) / 96;
    changed();
}

void TFont::SetStyle(TFontStyles style)
{
    style_ = style;
    changed();
}

void TFont::SetColor(TColor color)
{
    color_ = color;
    changed();
}

void TFont::Assign(const TFont& other)
{
    name_ = other.name_;
    size_ = other.size_;
    style_ = other.style_;
    color_ = other.color_;
    changed();
}
