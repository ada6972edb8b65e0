#pragma once
// Forms: the top-level windows of the programs.
//
// Frame metrics of a form (its Width/Height are the outer size; controls are placed in
// client coordinates below the menu bar):
//   bsSizeable   border 4, caption 19      bsSizeToolWin  border 4, caption 15
//   bsSingle     border 3, caption 19      bsToolWindow   border 3, caption 15
//   bsDialog     border 3, caption 19      bsNone         no frame
//   a main menu adds a menu bar of 20 pixels above the client area.
// So a sizeable 610 x 450 window with a menu has a client area of 602 x 403.
#include "platform/widgets/component.h"
#include "platform/widgets/types.h"
#include "platform/widgets/wincontrol.h"

#include <QPointer>
#include <QString>
#include <QStringList>

class FormWindow;
class QEventLoop;
class QIcon;
class QWidget;
class TMainMenu;

class TForm : public TWinControl {
public:
    explicit TForm(TComponent* owner);
    ~TForm() override;

    QWidget* ClientWidget() const override;
    int ClientWidth() const override;
    int ClientHeight() const override;
    void SetClientWidth(int w);
    void SetClientHeight(int h);
    // Frame sizes of the current border style and menu.
    int FrameBorder() const;
    int FrameCaption() const;
    int MenuBarHeight() const;

    QString Text() const override { return text_; }
    void SetText(const QString& caption) override;
    // The window's icon (any picture).
    void SetIcon(const QIcon& icon);

    TFormBorderStyle BorderStyle() const { return borderStyle_; }
    void SetBorderStyle(TFormBorderStyle style);
    TBorderIcons BorderIcons() const { return borderIcons_; }
    void SetBorderIcons(TBorderIcons icons);
    TPosition Position() const { return position_; }
    void SetPosition(TPosition position) { position_ = position; }
    TWindowState WindowState() const { return windowState_; }
    void SetWindowState(TWindowState state);
    // Off: the window is a tool window without a taskbar button.
    bool ShowInTaskbar() const { return showInTaskbar_; }
    void SetShowInTaskbar(bool on);

    // On: the form's OnKeyDown, OnKeyPress and OnKeyUp see the keys of every control on it
    // first; a key set to 0 there goes no further.
    bool KeyPreview() const { return keyPreview_; }
    void SetKeyPreview(bool on) { keyPreview_ = on; }

    TWinControl* ActiveControl() const;
    void SetActiveControl(TWinControl* control);
    TMainMenu* Menu() const { return menu_; }
    void SetMenu(TMainMenu* menu);

    int ModalResult() const { return modalResult_; }
    void SetModalResult(int result);
    // Shows the form modally and gives its modal result; closing it by its close box
    // gives mrCancel. With the modal seam set, the seam answers instead of a person.
    int ShowModal();
    bool Modal() const { return modal_; }
    // OnCloseQuery, then OnClose, then the close action; closing the main form ends
    // the application's message loop.
    void Close();
    // Runs OnCloseQuery and gives its answer.
    bool CloseQuery();
    // Frees the form once the events in progress are done.
    void Release();
    // The form is the active window.
    bool Active() const;
    void SetFocus() override;

    TNotifyEvent OnCreate;
    TNotifyEvent OnShow;
    TNotifyEvent OnHide;
    TNotifyEvent OnActivate;
    TNotifyEvent OnDeactivate;
    TCloseEvent OnClose;
    TCloseQueryEvent OnCloseQuery;

protected:
    void ApplyBounds() override;
    void ApplyVisible() override;
    void ApplyLook() override;
    QWidget* MouseOrigin() const override;

private:
    friend class EventHub;
    friend class TApplication;
    friend class TMainMenu;
    friend class TWinControl;
    void applyWindowFlags();
    bool ownedForm() const;
    void layoutWindow();
    // The window was resized by the window system.
    void windowResized(int clientW, int clientH);
    // The close box was used.
    void closeRequested();
    bool closeModal();
    void menuChanged();
    void focusChanged(TWinControl* now);

    FormWindow* window_;
    QWidget* client_;
    QWidget* menuBar_ = nullptr;
    TMainMenu* menu_ = nullptr;
    TFormBorderStyle borderStyle_ = bsSizeable;
    TBorderIcons borderIcons_{biSystemMenu, biMinimize, biMaximize};
    TPosition position_ = poDesigned;
    TWindowState windowState_ = wsNormal;
    bool showInTaskbar_ = true;
    bool keyPreview_ = false;
    int modalResult_ = mrNone;
    bool modal_ = false;
    QEventLoop* modalLoop_ = nullptr;
    bool shownOnce_ = false;
    bool owned_ = false;              // a form other than the main form: a dialog of the window it is shown from
    QPointer<QWidget> lastFocus_;     // widget of the control focused last
    QPointer<QWidget> pendingFocus_;  // to be focused when the form is shown
};
