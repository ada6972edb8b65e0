#pragma once
// The visible control: one Qt widget placed in its parent.
#include "platform/core/colors.h"
#include "platform/widgets/component.h"
#include "platform/widgets/font.h"
#include "platform/widgets/types.h"

#include <QPointer>
#include <QString>
#include <QStringList>
#include <functional>

class QWidget;
struct TAccessibleState;
class TForm;
class TPopupMenu;
class TWinControl;

// A visible control: one Qt widget, placed in its parent's client coordinates.
class TControl : public TComponent {
public:
    ~TControl() override;

    // The wrapped widget, for the platform layer and tests.
    QWidget* Widget() const;

    TWinControl* Parent() const { return parent_; }
    virtual void SetParent(TWinControl* parent);

    int Left() const { return left_; }
    int Top() const { return top_; }
    int Width() const { return width_; }
    int Height() const { return height_; }
    void SetLeft(int v) { SetBounds(v, top_, width_, height_); }
    void SetTop(int v) { SetBounds(left_, v, width_, height_); }
    void SetWidth(int v) { SetBounds(left_, top_, v, height_); }
    void SetHeight(int v) { SetBounds(left_, top_, width_, v); }
    virtual void SetBounds(int left, int top, int width, int height);
    TRect BoundsRect() const { return {left_, top_, left_ + width_, top_ + height_}; }
    virtual int ClientWidth() const { return width_; }
    virtual int ClientHeight() const { return height_; }

    // Caption and Text are the same text, as in the library.
    QString Caption() const { return Text(); }
    void SetCaption(const QString& caption) { SetText(caption); }
    virtual QString Text() const { return text_; }
    virtual void SetText(const QString& text);

    TColor Color() const { return color_; }
    void SetColor(TColor color);
    bool ParentColor() const { return parentColor_; }
    void SetParentColor(bool on);
    // Changing the font turns ParentFont off.
    TFont& Font() { return font_; }
    const TFont& Font() const { return font_; }
    bool ParentFont() const { return parentFont_; }
    void SetParentFont(bool on);

    QString Hint() const { return hint_; }
    void SetHint(const QString& hint);
    // ShowHint follows the parent until it is set (ParentShowHint).
    bool ShowHint() const;
    void SetShowHint(bool on);
    bool ParentShowHint() const { return parentShowHint_; }
    void SetParentShowHint(bool on) { parentShowHint_ = on; }
    // What resting the mouse on this control shows: the hint of the nearest control
    // from here upwards whose ShowHint is on, or when that one has none, of its nearest
    // parent that has one ("|" ends the shown part). Empty when nothing is shown.
    QString EffectiveHint() const;

    bool Enabled() const { return enabled_; }
    virtual void SetEnabled(bool on);
    bool Visible() const { return visible_; }
    void SetVisible(bool on);
    void Show() { SetVisible(true); }
    void Hide() { SetVisible(false); }
    // Visible and every parent visible.
    bool Showing() const;

    TAlign Align() const { return align_; }
    void SetAlign(TAlign align);
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int context) { helpContext_ = context; }
    TPopupMenu* PopupMenu() const { return popupMenu_; }
    void SetPopupMenu(TPopupMenu* menu) { popupMenu_ = menu; }
    TCursor Cursor() const { return cursor_; }
    void SetCursor(TCursor cursor);

    void BringToFront();
    void SendToBack();
    void Invalidate();
    void Repaint();
    void Refresh() { Repaint(); }
    void Update();
    TPoint ClientToScreen(TPoint p) const;
    TPoint ScreenToClient(TPoint p) const;
    // The form the control lies on (itself for a form).
    TForm* ParentForm() const;

    // Runs OnClick as a click of the user does (buttons also set the form's ModalResult).
    virtual void Click();
    virtual void DblClick();

    TNotifyEvent OnClick;
    TNotifyEvent OnDblClick;
    TMouseEvent OnMouseDown;
    TMouseEvent OnMouseUp;
    TMouseMoveEvent OnMouseMove;
    TNotifyEvent OnResize;
    // Asked when a screen reader reads the control: adds what the program knows to what the
    // control shows (accessible.h).
    std::function<void(TControl* sender, TAccessibleState& state)> OnAccessible;

protected:
    TControl(TComponent* owner, QWidget* widget);

    // Applies colour and font to the widget; overridden where the widget needs more.
    virtual void ApplyLook();
    // True where the widget paints from the control's colours itself: a colour change is
    // then only a repaint, without a palette that Qt resolves and passes to every child.
    virtual bool PaintsItsColours() const { return false; }
    // Called after the text changed (AutoSize controls resize here).
    virtual void TextChanged() {}
    virtual void FontChanged();
    // Places the widget; forms place their window.
    virtual void ApplyBounds();
    // A mnemonic (Alt+letter) of the control's caption was pressed; true when handled.
    virtual bool MnemonicPressed() { return false; }
    // The widget reports clicks itself (buttons, lists); no click from raw mouse events.
    virtual bool ClicksFromWidget() const { return false; }
    // Return in a dialog: true where the focused control takes the key itself (a memo that
    // holds line breaks) instead of the default button.
    virtual bool TakesReturn() const { return false; }
    // Return clicks this control when it has the focus (a button).
    virtual bool ClickedByReturn() const { return false; }
    // The button that Return (default) or Escape (cancel) clicks anywhere on the form.
    virtual bool AnswersDialogKey(bool /*isDefault*/) const { return false; }
    virtual void ApplyVisible();
    // The widget in which mouse positions count from the client origin.
    virtual QWidget* MouseOrigin() const;
    // Takes colour and font from the parent where the control follows it.
    void InheritFromParent();
    // Removes the control from its parent; called by destructors.
    void Detach();

    QString text_;
    bool visible_ = true;

private:
    friend class TWinControl;
    friend class EventHub;
    QPointer<QWidget> widget_;
    TWinControl* parent_ = nullptr;
    int left_ = 0, top_ = 0, width_ = 0, height_ = 0;
    TColor color_ = clBtnFace;
    bool parentColor_ = true;
    TFont font_;
    bool parentFont_ = true;
    bool syncingFont_ = false;
    QString hint_;
    bool showHint_ = false;
    bool parentShowHint_ = true;
    bool enabled_ = true;
    TAlign align_ = alNone;
    int helpContext_ = 0;
    TPopupMenu* popupMenu_ = nullptr;
    TCursor cursor_ = crDefault;
    // What the widget was last given by ApplyLook, so a colour or font set to what it
    // already shows asks for no restyle and no repaint.
    struct ShownLook {
        bool valid = false;
        TColor back = clNone, fore = clNone;
        QString fontName;
        int fontSize = 0;
        unsigned fontStyle = 0;
    } shownLook_;
    bool showsLook() const;
};
