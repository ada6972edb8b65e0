#pragma once
// Main menus, popup menus and their items.
#include "platform/widgets/component.h"
#include "platform/widgets/form.h"
#include "platform/widgets/types.h"

#include <QMenu>
#include <QPointer>
#include <vector>

class QAction;
class QMenuBar;

// A shortcut as the library stores it: the virtual key plus these bits.
using TShortCut = int;
constexpr TShortCut scShift = 0x2000;
constexpr TShortCut scCtrl = 0x4000;
constexpr TShortCut scAlt = 0x8000;
TShortCut ShortCut(WORD key, TShiftState shift);

class TMenuItem : public TComponent {
public:
    explicit TMenuItem(TComponent* owner);
    ~TMenuItem() override;

    // "&" marks the mnemonic; "-" makes the item a separator.
    QString Caption() const { return caption_; }
    void SetCaption(const QString& caption);
    bool IsSeparator() const { return caption_ == QLatin1String("-"); }
    // The check mark; a click does not change it (the handler does).
    bool Checked() const { return checked_; }
    void SetChecked(bool on);
    bool Enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool Visible() const { return visible_; }
    void SetVisible(bool on);
    TShortCut ShortCut() const { return shortCut_; }
    void SetShortCut(TShortCut shortCut);
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int context) { helpContext_ = context; }
    QString Hint() const { return hint_; }
    void SetHint(const QString& hint) { hint_ = hint; }

    // Sub-items.
    void Add(TMenuItem* item);
    void Insert(int index, TMenuItem* item);
    void Remove(TMenuItem* item);
    void Delete(int index);
    void Clear();
    int Count() const { return static_cast<int>(items_.size()); }
    TMenuItem* Items(int index) const { return items_.at(size_t(index)); }
    int IndexOf(const TMenuItem* item) const;
    TMenuItem* Parent() const { return parent_; }
    int MenuIndex() const { return parent_ ? parent_->IndexOf(this) : -1; }

    // Runs OnClick when the item is enabled, as a choice of the user does.
    virtual void Click();
    TNotifyEvent OnClick;

    // The Qt action shown for the item, for the platform layer and tests.
    QAction* Action() const { return action_; }

private:
    friend class TMenu;
    QWidget* childContainer(bool create);
    void attachChildren(QWidget* container);
    void detachChildren(QWidget* container);
    void triggered();

    QString caption_;
    bool checked_ = false;
    bool enabled_ = true;
    bool visible_ = true;
    TShortCut shortCut_ = 0;
    int helpContext_ = 0;
    QString hint_;
    QAction* action_;
    QPointer<QMenu> submenu_;
    QWidget* rootContainer_ = nullptr;  // the menu bar or popup of a menu's root item
    bool isRoot_ = false;
    TMenuItem* parent_ = nullptr;
    std::vector<TMenuItem*> items_;
};

class TMenu : public TComponent {
public:
    explicit TMenu(TComponent* owner);
    ~TMenu() override;
    // The root item: its sub-items are the menu's top-level items.
    TMenuItem* Items() const { return items_; }
    int HelpContext() const { return helpContext_; }
    void SetHelpContext(int context) { helpContext_ = context; }

protected:
    void setContainer(QWidget* container);

private:
    TMenuItem* items_;
    int helpContext_ = 0;
};

// The menu bar of a form (TForm::SetMenu).
class TMainMenu : public TMenu {
public:
    explicit TMainMenu(TComponent* owner);
    ~TMainMenu() override;
    TForm* Form() const { return form_; }
    QMenuBar* MenuBar() const { return bar_; }

private:
    friend class TForm;
    void attachForm(TForm* form, QMenuBar* bar);
    void detachForm(TForm* form);
    TForm* form_ = nullptr;
    QMenuBar* bar_ = nullptr;
};

// A context menu; controls with it as their PopupMenu show it on a right click.
class TPopupMenu : public TMenu {
public:
    explicit TPopupMenu(TComponent* owner);
    ~TPopupMenu() override;
    // Shows the menu at the screen position (it does not wait for a choice).
    void Popup(int x, int y);
    TComponent* PopupComponent() const { return popupComponent_; }
    void SetPopupComponent(TComponent* component) { popupComponent_ = component; }
    bool AutoPopup() const { return autoPopup_; }
    void SetAutoPopup(bool on) { autoPopup_ = on; }
    TNotifyEvent OnPopup;
    QMenu* Menu() const;

private:
    QPointer<QMenu> menu_;
    TComponent* popupComponent_ = nullptr;
    bool autoPopup_ = true;
};
