#pragma once
// Panels, group boxes and the status bar.
#include "platform/widgets/component.h"
#include "platform/widgets/types.h"
#include "platform/widgets/wincontrol.h"

#include <QString>

class QLabel;

enum TBevelCut {
    bvNone,
    bvLowered,
    bvRaised,
    bvSpace
};

// ---- Panel ---------------------------------------------------------------------------------

class TPanel : public TWinControl {
public:
    explicit TPanel(TComponent* owner);

    void SetText(const QString& caption) override;
    TBevelCut BevelOuter() const { return bevelOuter_; }
    void SetBevelOuter(TBevelCut bevel);
    TBevelCut BevelInner() const { return bevelInner_; }
    void SetBevelInner(TBevelCut bevel);
    int BevelWidth() const { return bevelWidth_; }
    void SetBevelWidth(int width);
    int BorderWidth() const { return borderWidth_; }
    void SetBorderWidth(int width);
    // The caption's place; centred by default.
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    // On (default): "&" marks a letter and is not shown. Off for a caption that is the
    // user's own text, which shows as typed.
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool on);
    // The caption as shown.
    QString ShownCaption() const;

protected:
    TRect AlignRect() const override;
    void TextChanged() override;
    bool PaintsItsColours() const override { return true; }

private:
    friend class PanelWidget;
    TBevelCut bevelOuter_ = bvRaised;
    TBevelCut bevelInner_ = bvNone;
    int bevelWidth_ = 1;
    int borderWidth_ = 0;
    TAlignment alignment_ = taCenter;
    bool showAccelChar_ = true;
};

// ---- Group box, image, image list, status bar ----------------------------------------------

class TGroupBox : public TWinControl {
public:
    explicit TGroupBox(TComponent* owner);
    void SetText(const QString& caption) override;

protected:
    TRect AlignRect() const override;
};

class TStatusBar : public TWinControl {
public:
    explicit TStatusBar(TComponent* owner);

    // On: one panel across the whole bar showing SimpleText.
    bool SimplePanel() const { return simplePanel_; }
    void SetSimplePanel(bool on) { simplePanel_ = on; }
    QString SimpleText() const { return simpleText_; }
    void SetSimpleText(const QString& text);

private:
    QLabel* label() const;
    bool simplePanel_ = false;
    QString simpleText_;
};
