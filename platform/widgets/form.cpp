/*
 * TForm wraps a top-level FormWindow that holds an optional QMenuBar above a client widget for
 * child controls. Its Width/Height are the outer size, so ApplyBounds subtracts the frame metrics
 * to size the Qt window, and windowResized adds them back when the window system resizes it.
 * applyWindowFlags derives Qt window flags from border style, border icons, taskbar setting and
 * whether another form is the main one. ApplyVisible runs OnShow, centres the form on its first
 * show and shows it in the stored window state. Close, closeModal and ShowModal run OnCloseQuery
 * and OnClose through handlers::Run, and QPointer guards check after each handler that the window
 * still exists.
 */
#include "platform/widgets/form.h"

#include "platform/core/colors.h"
#include "platform/widgets/application.h"
#include "platform/widgets/component.h"
#include "platform/widgets/control.h"
#include "platform/widgets/menus.h"
#include "platform/widgets/private/formsupport.h"
#include "platform/widgets/private/handlers.h"
#include "platform/widgets/private/widgetmap.h"
#include "platform/widgets/screen.h"
#include "platform/widgets/seams.h"
#include "platform/widgets/types.h"
#include "platform/widgets/wincontrol.h"
#include "platform/widgets/windowing.h"

#include <QCloseEvent>
#include <QEventLoop>
#include <QGuiApplication>
#include <QIcon>
#include <QLatin1String>
#include <QMenuBar>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <QWidget>
#include <algorithm>

namespace {

// The offscreen platform of the tests cannot raise windows and says so each time.
void raiseWindow(QWidget* window)
{
    // The static is computed on the first call and kept for the rest of the process.
    static const bool canRaise = QGuiApplication::platformName() != QLatin1String("offscreen");
    if (canRaise)
        window->raise();
}

}  // namespace

TForm::TForm(TComponent* owner) : TWinControl(owner, new FormWindow)
{
    // Widget() is the FormWindow handed to the base constructor, so this cast holds.
    window_ = static_cast<FormWindow*>(Widget());
    client_ = new QWidget(window_);
    client_->setAutoFillBackground(true);
    // Registering the client makes its events resolve to the form through ControlOfWidget.
    RegisterInnerWidget(client_, this);
    window_->setAutoFillBackground(true);
    // The form stays in allForms() until the destructor erases it.
    allForms().push_back(this);
    SetParentColor(false);
    SetColor(clBtnFace);
    SetParentFont(false);
    ApplyLook();
    visible_ = false;
    applyWindowFlags();
    // Default outer size. For the default bsSizeable style, ApplyBounds makes the Qt window 312 x
    // 213 (320 - 2*4 by 240 - 19 - 2*4).
    SetBounds(0, 0, 320, 240);
    layoutWindow();
}

TForm::~TForm()
{
    // BeginDestroy is called before the children are destroyed.
    BeginDestroy();
    DestroyChildren();
    // A form destroyed while its ShowModal loop is running makes that nested loop return.
    if (modalLoop_)
        modalLoop_->exit();
    auto& forms = allForms();
    // Erase-remove drops every entry for this form.
    forms.erase(std::remove(forms.begin(), forms.end(), this), forms.end());
    Application->formDestroyed(this);
    if (menu_)
        menu_->detachForm(this);
}

QWidget* TForm::ClientWidget() const
{
    return client_;
}

QWidget* TForm::MouseOrigin() const
{
    return client_;
}

int TForm::FrameBorder() const
{
    switch (borderStyle_) {
    case bsNone:
        return 0;
    case bsSizeable:
    case bsSizeToolWin:
        return 4;
    default:
        return 3;
    }
}

int TForm::FrameCaption() const
{
    switch (borderStyle_) {
    case bsNone:
        return 0;
    case bsToolWindow:
    case bsSizeToolWin:
        return 15;
    default:
        return 19;
    }
}

int TForm::MenuBarHeight() const
{
    return menu_ ? 20 : 0;
}

int TForm::ClientWidth() const
{
    // Example: a bsDialog form 300 wide has a client width of 300 - 2*3 = 294, never less than 0.
    return std::max(0, Width() - 2 * FrameBorder());
}

int TForm::ClientHeight() const
{
    // Example: a bsDialog form 200 high without a menu has a client height of 200 - 19 - 6 = 175.
    return std::max(0, Height() - FrameCaption() - 2 * FrameBorder() - MenuBarHeight());
}

void TForm::SetClientWidth(int w)
{
    // This is the inverse of ClientWidth: 294 on a bsDialog form sets an outer width of 300.
    SetWidth(w + 2 * FrameBorder());
}

void TForm::SetClientHeight(int h)
{
    SetHeight(h + FrameCaption() + 2 * FrameBorder() + MenuBarHeight());
}

void TForm::SetIcon(const QIcon& icon)
{
    window_->setWindowIcon(icon);
}

void TForm::SetText(const QString& caption)
{
    text_ = caption;
    window_->setWindowTitle(caption);
}

void TForm::applyWindowFlags()
{
    const bool sysMenu = borderIcons_.Contains(biSystemMenu);
    Qt::WindowFlags f = Qt::CustomizeWindowHint;
    switch (borderStyle_) {
    case bsNone:
        // bsNone replaces the flags instead of adding to them, so CustomizeWindowHint is dropped
        // and the frame is gone.
        f = Qt::Window | Qt::FramelessWindowHint;
        break;
    case bsDialog:
        f |= Qt::Dialog | Qt::WindowTitleHint;
        if (sysMenu)
            f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
        break;
    case bsToolWindow:
    case bsSizeToolWin:
        f |= Qt::Tool | Qt::WindowTitleHint;
        if (sysMenu)
            f |= Qt::WindowCloseButtonHint;
        break;
    default:
        f |= Qt::Window | Qt::WindowTitleHint;
        if (sysMenu) {
            f |= Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
            if (borderIcons_.Contains(biMinimize))
                f |= Qt::WindowMinimizeButtonHint;
            // A maximize button is offered only by bsSizeable, not by any other style in this
            // default branch.
            if (borderIcons_.Contains(biMaximize) && borderStyle_ == bsSizeable)
                f |= Qt::WindowMaximizeButtonHint;
        }
        break;
    }
    // Every form but the main one belongs to the window it is shown from, as a dialog.
    owned_ = ownedForm();
    // Only the plain Window type is converted. Hiding from the taskbar takes precedence and makes
    // a Tool window even for an owned form.
    if (!showInTaskbar_ && (f & Qt::WindowType_Mask) == Qt::Window)
        f = (f & ~Qt::WindowType_Mask) | Qt::Tool;
    else if (owned_ && (f & Qt::WindowType_Mask) == Qt::Window)
        f = (f & ~Qt::WindowType_Mask) | Qt::Dialog;
    // Qt hides a visible window when its flags change, so the visibility is recorded to show it
    // again.
    const bool wasVisible = window_->isVisible();
    window_->setWindowFlags(f);
    // Size and position are reapplied because the frame metrics may have changed with the style.
    ApplyBounds();
    if (wasVisible)
        window_->show();
}

bool TForm::ownedForm() const
{
    // Gives false when there is no application or no main form yet, so a form built before the
    // main form is set is not owned until ApplyVisible checks again.
    return Application && Application->MainForm() && Application->MainForm() != this;
}

void TForm::SetBorderStyle(TFormBorderStyle style)
{
    borderStyle_ = style;
    applyWindowFlags();
    // The frame metrics change the client size, so the children are aligned again.
    Realign();
}

void TForm::SetBorderIcons(TBorderIcons icons)
{
    borderIcons_ = icons;
    applyWindowFlags();
}

void TForm::SetShowInTaskbar(bool on)
{
    showInTaskbar_ = on;
    applyWindowFlags();
}

void TForm::SetWindowState(TWindowState state)
{
    windowState_ = state;
    // A hidden form only keeps the state; ApplyVisible shows it in that state later.
    if (!window_->isVisible())
        return;
    if (state == wsMinimized)
        window_->showMinimized();
    else if (state == wsMaximized)
        window_->showMaximized();
    else
        window_->showNormal();
}

void TForm::ApplyBounds()
{
    if (!window_)
        return;
    // The menu bar lies inside the Qt window, so only the frame is subtracted here; both sides are
    // kept at 1 or more.
    const int w = std::max(1, Width() - 2 * FrameBorder());
    const int h = std::max(1, Height() - FrameCaption() - 2 * FrameBorder());
    // A borderless window is sized only by its program: fixed size hints keep a tiling
    // window manager or a Wayland compositor from stretching it.
    const bool fixed = borderStyle_ != bsSizeable && borderStyle_ != bsSizeToolWin;
    // bsNone, bsSingle, bsDialog and bsToolWindow all get a fixed size.
    if (fixed) {
        window_->setFixedSize(w, h);
    } else {
        // Limits left by an earlier fixed style are cleared before the resize.
        window_->setMinimumSize(0, 0);
        window_->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
        window_->resize(w, h);
    }
    window_->move(Left(), Top());
    layoutWindow();
}

void TForm::layoutWindow()
{
    const int menuH = MenuBarHeight();
    const int w = window_->width();
    const int h = window_->height();
    if (menuBar_) {
        menuBar_->setGeometry(0, 0, w, menuH);
        // Without a menu, menuH is 0 and the bar is hidden, so the client fills the window.
        menuBar_->setVisible(menuH > 0);
    }
    client_->setGeometry(0, menuH, w, std::max(0, h - menuH));
}

void TForm::windowResized(int clientW, int clientH)
{
    layoutWindow();
    const int w = clientW + 2 * FrameBorder();
    const int h = clientH + FrameCaption() + 2 * FrameBorder();
    // A resize that ApplyBounds caused already matches the outer size and stops here. Example: a
    // 312 x 213 window on bsSizeable gives 320 x 240.
    if (w == Width() && h == Height())
        return;
    // The window system changed the size: take it over without placing the window again.
    TControl::SetBounds(Left(), Top(), w, h);
}

void TForm::ApplyVisible()
{
    if (!window_)
        return;
    if (visible_) {
        if (!window_->isVisible()) {
            // OnShow runs before the window appears. The handler is copied so that reassigning
            // OnShow inside it does not affect the running call.
            if (OnShow && AcceptsEvents(this)) {
                TNotifyEvent h = OnShow;
                QPointer<QWidget> alive = window_;
                handlers::Run([&] { h(this); });
                // The handler may have destroyed or hidden the form; in either case it is not
                // shown.
                if (!alive || !visible_)
                    return;
            }
            if (!shownOnce_
                && (position_ == poScreenCenter || position_ == poDesktopCenter
                    || position_ == poMainFormCenter || position_ == poOwnerFormCenter)) {
                // All four centring positions use the screen's centre, and only on the first show.
                // Example: a 320 x 240 form on a 1024 x 768 screen goes to 352, 264.
                TControl::SetBounds((Screen->Width() - Width()) / 2, (Screen->Height() - Height()) / 2,
                                    Width(), Height());
            }
            shownOnce_ = true;
            // The main form may have been set since the flags were last derived.
            if (owned_ != ownedForm())
                applyWindowFlags();
            BelongTo(window_, owned_ ? OwnerWindowFor(window_) : nullptr, !owned_ && showInTaskbar_);
            if (windowState_ == wsMinimized)
                window_->showMinimized();
            else if (windowState_ == wsMaximized)
                window_->showMaximized();
            else
                window_->show();
            // Focus asked for while the form was hidden is applied now, and focusChanged fires the
            // OnExit/OnEnter pair for it.
            if (pendingFocus_) {
                QWidget* w = pendingFocus_;
                pendingFocus_ = nullptr;
                w->setFocus(Qt::OtherFocusReason);
                if (TWinControl* c = winControlOf(ControlOfWidget(w)))
                    focusChanged(c);
            }
        }
        // Showing a form that is already visible still brings it to the front and activates it.
        raiseWindow(window_);
        window_->activateWindow();
    } else if (window_->isVisible()) {
        window_->hide();
        // OnHide runs after the window is already hidden.
        if (OnHide && AcceptsEvents(this)) {
            TNotifyEvent h = OnHide;
            handlers::Run([&] { h(this); });
        }
    }
}

void TForm::ApplyLook()
{
    TControl::ApplyLook();
    if (window_ && client_) {
        // The client is a separate auto-filled widget, so it takes the palette and font set on the
        // window.
        client_->setPalette(window_->palette());
        client_->setFont(window_->font());
    }
}

void TForm::focusChanged(TWinControl* now)
{
    TWinControl* before = winControlOf(ControlOfWidget(lastFocus_.data()));
    if (before == now)
        return;
    // lastFocus_ is updated before any handler runs, so a handler that moves focus again is
    // compared against the new control.
    lastFocus_ = now->Widget();
    // OnExit of the control that had focus runs before OnEnter of the new one; the form itself
    // gets neither.
    if (before && before != this && AcceptsEvents(before) && before->OnExit) {
        TNotifyEvent h = before->OnExit;
        handlers::Run([&] { h(before); });
    }
    if (now != this && AcceptsEvents(now) && now->OnEnter) {
        TNotifyEvent h = now->OnEnter;
        handlers::Run([&] { h(now); });
    }
}

TWinControl* TForm::ActiveControl() const
{
    if (pendingFocus_)
        return winControlOf(ControlOfWidget(pendingFocus_.data()));
    QWidget* f = window_->focusWidget();
    TWinControl* c = winControlOf(ControlOfWidget(f));
    // Focus on the form itself is reported as no active control.
    return c == this ? nullptr : c;
}

void TForm::SetActiveControl(TWinControl* control)
{
    if (!control) {
        // nullptr clears both the current focus and any pending focus.
        if (QWidget* f = window_->focusWidget())
            f->clearFocus();
        pendingFocus_ = nullptr;
        return;
    }
    control->SetFocus();
}

void TForm::SetMenu(TMainMenu* menu)
{
    if (menu == menu_)
        return;
    if (menu_)
        menu_->detachForm(this);
    menu_ = menu;
    if (menu_) {
        // The bar is created on the first menu and reused afterwards; removing the menu only hides
        // it.
        if (!menuBar_) {
            auto* bar = new QMenuBar(window_);
            // A desktop's global menu would take the bar out of the layout.
            bar->setNativeMenuBar(false);
            menuBar_ = bar;
        }
        menu_->attachForm(this, static_cast<QMenuBar*>(menuBar_));
    } else if (menuBar_) {
        menuBar_->hide();
    }
    layoutWindow();
    // The client height changes by 20 with the menu bar, so the children are aligned again.
    Realign();
}

void TForm::menuChanged()
{
    layoutWindow();
}

void TForm::SetModalResult(int result)
{
    modalResult_ = result;
    // Outside ShowModal, or with mrNone, the result is only stored. Otherwise the nested loop
    // returns and ShowModal asks closeModal.
    if (modal_ && result != mrNone && modalLoop_)
        modalLoop_->exit();
}

bool TForm::CloseQuery()
{
    // Closing is allowed unless OnCloseQuery sets the flag it receives by reference to false.
    bool canClose = true;
    if (OnCloseQuery && AcceptsEvents(this)) {
        TCloseQueryEvent h = OnCloseQuery;
        handlers::Run([&] { h(this, canClose); });
    }
    return canClose;
}

void TForm::Close()
{
    if (modal_) {
        // A modal form only sets mrCancel; the modal loop then runs the close queries.
        SetModalResult(mrCancel);
        return;
    }
    QPointer<QWidget> alive = window_;
    if (!CloseQuery() || !alive)
        return;
    TCloseAction action = caHide;
    // The main form's close is decided by Application->closeMainForm, and it ends the application
    // instead of running OnClose here.
    if (Application->MainForm() == this) {
        if (!Application->closeMainForm(this, action, false) || !alive)
            return;
        Hide();
        Application->Terminate();
        return;
    }
    if (OnClose && AcceptsEvents(this)) {
        TCloseEvent h = OnClose;
        handlers::Run([&] { h(this, action); });
        if (!alive)
            return;
    }
    if (action == caNone)
        return;
    switch (action) {
    case caMinimize:
        SetWindowState(wsMinimized);
        break;
    case caFree:
        Hide();
        // caFree hides the form first and deletes it later through the zero timer in Release.
        Release();
        break;
    default:
        Hide();
        break;
    }
}

void TForm::closeRequested()
{
    // The main form's close frees what the handlers on the stack may still use: used
    // inside a handler's message pump, the close box waits until they have returned.
    if (Application->MainForm() == this && !modal_
        && (handlers::Depth() > 0 || Application->pumpDepth_ > 0)) {
        Application->closeBoxPending_ = true;
        return;
    }
    // All other cases close at once, inside handlers::Run.
    handlers::Run([this] { Close(); });
}

bool TForm::closeModal()
{
    QPointer<QWidget> alive = window_;
    if (!CloseQuery()) {
        // A refusal resets the result so the modal loop waits for another one.
        modalResult_ = mrNone;
        return false;
    }
    if (!alive)
        return true;
    TCloseAction action = caHide;
    if (OnClose && AcceptsEvents(this)) {
        TCloseEvent h = OnClose;
        handlers::Run([&] { h(this, action); });
        if (!alive)
            return true;
    }
    if (action == caNone) {
        modalResult_ = mrNone;
        return false;
    }
    // caMinimize and caHide simply end the modal session; ShowModal then hides the form.
    if (action == caFree)
        Release();
    return true;
}

int TForm::ShowModal()
{
    // Nobody answers once the session is ending.
    if (Application->SessionEnding()) {
        modalResult_ = mrCancel;
        return mrCancel;
    }
    modalResult_ = mrNone;
    modal_ = true;
    QPointer<QWidget> alive = window_;
    if (const ModalHandler& seam = seams_detail::Modal()) {
        ModalHandler handler = seam;
        Show();
        for (int round = 0; alive; ++round) {
            // The seam answers for the user. mrNone is treated as mrCancel, and the round limit
            // stops after 21 answers from a form that keeps refusing.
            const int result = handler(this);
            if (!alive)
                return result;
            modalResult_ = result == mrNone ? mrCancel : result;
            // A form that refuses to close is asked again, a bounded number of times.
            if (closeModal() || round >= 20)
                break;
        }
    } else {
        // Application-modal blocks input to every other window while the nested loop runs.
        window_->setWindowModality(Qt::ApplicationModal);
        Show();
        QEventLoop loop;
        modalLoop_ = &loop;
        // The loop is also listed in the shared modalLoops() for as long as it runs.
        modalLoops().push_back(&loop);
        {
            TApplication::PumpScope pump;
            while (alive) {
                const bool cancelled = Application->Terminated() || Application->SessionEnding();
                // exec is skipped when a result already exists or the session is ending, so the
                // checks below run at once.
                if (modalResult_ == mrNone && !cancelled)
                    loop.exec(QEventLoop::DialogExec);
                if (!alive)
                    break;
                // Cancelled without asking the form: the session is going away.
                if (Application->Terminated() || Application->SessionEnding()) {
                    modalResult_ = mrCancel;
                    break;
                }
                // If closeModal refuses, it resets the result to mrNone and the loop runs again.
                if (modalResult_ != mrNone && closeModal())
                    break;
            }
            auto& loops = modalLoops();
            loops.erase(std::remove(loops.begin(), loops.end(), &loop), loops.end());
        }
        if (!alive)
            return mrCancel;
        modalLoop_ = nullptr;
        modal_ = false;
        // Qt takes a window out of its modal list only when it is hidden while modal.
        Hide();
        window_->setWindowModality(Qt::NonModal);
        return modalResult_;
    }
    if (!alive)
        return mrCancel;
    modal_ = false;
    Hide();
    return modalResult_;
}

void TForm::Release()
{
    // The deletion runs from the event loop after the current events. Because the timer uses
    // window_ as its context, the call is dropped if the window is deleted first.
    QTimer::singleShot(0, window_, [this] { delete this; });
}

bool TForm::Active() const
{
    return window_->isActiveWindow();
}

void TForm::SetFocus()
{
    raiseWindow(window_);
    // Activates the window as a whole rather than any control on it.
    window_->activateWindow();
}
