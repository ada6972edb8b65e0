#pragma once
// The font of a control.
#include "platform/core/colors.h"
#include "platform/widgets/types.h"

#include <QString>
#include <QStringList>
#include <functional>

// A control's font. "MS Sans Serif" stands for the system's sans-serif face; sizes are in
// points at 96 pixels per inch (8 points = 11 pixels).
class TFont {
public:
    TFont() = default;
    TFont(const TFont& other) { Assign(other); }
    TFont& operator=(const TFont& other)
    {
        Assign(other);
        return *this;
    }

    QString Name() const { return name_; }
    void SetName(const QString& name);
    int Size() const { return size_; }
    void SetSize(int points);
    // Negative: the character height in pixels, as the library stores it (-11 = 8 points).
    int Height() const { return -((size_ * 96 + 36) / 72); }
    void SetHeight(int height);
    TFontStyles Style() const { return style_; }
    void SetStyle(TFontStyles style);
    TColor Color() const { return color_; }
    void SetColor(TColor color);
    // Copies every attribute and reports one change.
    void Assign(const TFont& other);

    // Called after every change; the owning control applies the font.
    std::function<void()> OnChange;

private:
    void changed()
    {
        if (OnChange)
            OnChange();
    }
    QString name_ = QStringLiteral("MS Sans Serif");
    int size_ = 8;
    TFontStyles style_;
    TColor color_ = clWindowText;
};
