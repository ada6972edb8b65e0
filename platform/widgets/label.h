#pragma once
// The label.
#include "platform/widgets/component.h"
#include "platform/widgets/control.h"
#include "platform/widgets/types.h"
#include "platform/widgets/wincontrol.h"

#include <QString>

class QLabel;

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* owner);

    void SetText(const QString& caption) override;
    // On (default): the size follows the caption each time caption or font change.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);
    // Off (default): the label fills its area with its colour.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool on);
    // On (default): "&" marks a letter and is not shown.
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool on);
    // The text as shown.
    QString DisplayText() const;
    // The field this label stands beside as its caption: a screen reader reads the
    // label's text as the field's name.
    TWinControl* FocusControl() const { return focusControl_; }
    void SetFocusControl(TWinControl* control);

protected:
    void TextChanged() override;
    void ApplyLook() override;
    bool PaintsItsColours() const override { return true; }

private:
    void adjustBounds();
    QLabel* label() const;
    // The sizes the last two captions need, kept with what they were measured for:
    // shaping a text is the costly part of a label, a redraw sets most labels to what
    // they show, and some labels go back and forth between two texts.
    struct Measured {
        bool valid = false;
        QString text, fontName;
        int fontSize = 0;
        unsigned fontStyle = 0;
        bool wordWrap = false;
        int wrapWidth = 0;
        int width = 0, height = 0;
    } measured_[2];
    int lastMeasured_ = 0;
    bool autoSize_ = true;
    bool transparent_ = false;
    TAlignment alignment_ = taLeftJustify;
    bool wordWrap_ = false;
    bool showAccelChar_ = true;
    TWinControl* focusControl_ = nullptr;
};
