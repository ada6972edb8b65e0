#pragma once
// The windowed control: holds other controls and takes the focus.
#include "platform/widgets/component.h"
#include "platform/widgets/control.h"
#include "platform/widgets/types.h"

#include <QStringList>
#include <vector>

class QWidget;

// A control that can hold other controls and take the keyboard focus.
class TWinControl : public TControl {
public:
    ~TWinControl() override;

    int ControlCount() const { return static_cast<int>(controls_.size()); }
    TControl* Controls(int index) const { return controls_.at(size_t(index)); }
    // The widget children are placed on.
    virtual QWidget* ClientWidget() const;

    bool Focused() const;
    bool CanFocus() const;
    virtual void SetFocus();
    bool TabStop() const { return tabStop_; }
    void SetTabStop(bool on);

    // Lays out the aligned children again in the client area.
    void Realign();

    TKeyEvent OnKeyDown;
    TKeyEvent OnKeyUp;
    TKeyPressEvent OnKeyPress;
    TNotifyEvent OnEnter;
    TNotifyEvent OnExit;

protected:
    TWinControl(TComponent* owner, QWidget* widget);
    // The rectangle aligned children fill (client coordinates).
    virtual TRect AlignRect() const { return {0, 0, ClientWidth(), ClientHeight()}; }
    void DestroyChildren();

private:
    friend class TControl;
    std::vector<TControl*> controls_;
    bool tabStop_ = false;
};
