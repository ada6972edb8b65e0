#pragma once
// Buttons: push, picture and speed buttons.
#include "platform/widgets/component.h"
#include "platform/widgets/control.h"
#include "platform/widgets/types.h"
#include "platform/widgets/wincontrol.h"

#include <QIcon>
#include <QString>

class QPushButton;
class QToolButton;

enum TBitBtnKind {
    bkCustom,
    bkOK,
    bkCancel,
    bkHelp,
    bkYes,
    bkNo,
    bkClose,
    bkAbort,
    bkRetry,
    bkIgnore,
    bkAll
};

class TButton : public TWinControl {
public:
    explicit TButton(TComponent* owner);

    void SetText(const QString& caption) override;
    // A click sets the form's ModalResult to this (a modal form then closes).
    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result) { modalResult_ = result; }
    // Enter on the form clicks the default button, Escape the cancel button.
    bool Default() const { return default_; }
    void SetDefault(bool on);
    bool Cancel() const { return cancel_; }
    void SetCancel(bool on) { cancel_ = on; }
    void Click() override;

protected:
    TButton(TComponent* owner, QPushButton* button);
    bool MnemonicPressed() override;
    bool ClicksFromWidget() const override { return true; }
    bool ClickedByReturn() const override { return true; }
    bool AnswersDialogKey(bool isDefault) const override { return isDefault ? default_ : cancel_; }
    void ApplyLook() override;
    QPushButton* button() const;

private:
    void init();
    int modalResult_ = mrNone;
    bool default_ = false;
    bool cancel_ = false;
};

class TBitBtn : public TButton {
public:
    explicit TBitBtn(TComponent* owner);

    QIcon Glyph() const { return glyph_; }
    void SetGlyph(const QIcon& glyph);
    // A standard kind sets caption, modal result and glyph.
    TBitBtnKind Kind() const { return kind_; }
    void SetKind(TBitBtnKind kind);
    void Click() override;

private:
    QIcon glyph_;
    TBitBtnKind kind_ = bkCustom;
};

// A flat tool button that takes no focus.
class TSpeedButton : public TControl {
public:
    explicit TSpeedButton(TComponent* owner);

    void SetText(const QString& caption) override;
    QIcon Glyph() const { return glyph_; }
    void SetGlyph(const QIcon& glyph);
    bool Flat() const { return flat_; }
    void SetFlat(bool on);
    // Buttons of one group index above 0 stay down one at a time.
    int GroupIndex() const { return groupIndex_; }
    void SetGroupIndex(int index);
    bool Down() const;
    void SetDown(bool on);
    void Click() override;

protected:
    bool MnemonicPressed() override;
    bool ClicksFromWidget() const override { return true; }

private:
    QToolButton* button() const;
    QIcon glyph_;
    bool flat_ = false;
    int groupIndex_ = 0;
};
