/*
 * Mirrors a tree of menu items onto Qt: each item owns a QAction, and the actions of an item's
 * children live in a container, either a QMenu the item creates when it first gets a child, or,
 * for a menu's root item, the menu bar or popup that setContainer attaches. A choice runs from the
 * action's triggered signal through triggered and handlers::Run to Click and OnClick. An item
 * deletes its children, and a deleted child takes itself out of its parent. TMainMenu ties the
 * root to a form's menu bar; TPopupMenu gives it its own QMenu.
 */
#include "platform/widgets/menus.h"

#include "platform/widgets/application.h"
#include "platform/widgets/convert.h"
#include "platform/widgets/private/handlers.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include <algorithm>

// The key fills the low bits and each modifier adds its bit: key 0x41 with Ctrl gives 0x4041.
TShortCut ShortCut(WORD key, TShiftState shift)
{
    TShortCut s = key;
    if (shift.Contains(ssShift))
        s |= scShift;
    if (shift.Contains(ssCtrl))
        s |= scCtrl;
    if (shift.Contains(ssAlt))
        s |= scAlt;
    return s;
}

// ---- Items ------------------------------------------------------------------------------------

TMenuItem::TMenuItem(TComponent* owner) : TComponent(owner), action_(new QAction)
{
    QObject::connect(action_, &QAction::triggered, action_, [this] { triggered(); });
}

TMenuItem::~TMenuItem()
{
    BeginDestroy();
    // Each child's parent_ is cleared first, so its destructor does not call Remove on the vector
    // being emptied here.
    while (!items_.empty()) {
        TMenuItem* item = items_.back();
        items_.pop_back();
        item->parent_ = nullptr;
        delete item;
    }
    if (parent_)
        parent_->Remove(this);
    delete action_;
    delete submenu_.data();
}

void TMenuItem::triggered()
{
    // Qt ticks a checkable action itself; the check mark is the program's to change.
    action_->setChecked(checked_);
    if (Destroying())
        return;
    handlers::Run([this] { Click(); });
}

void TMenuItem::Click()
{
    if (enabled_ && OnClick)
        OnClick(this);
}

void TMenuItem::SetCaption(const QString& caption)
{
    caption_ = caption;
    // A "-" caption makes the action a separator with no text.
    action_->setSeparator(IsSeparator());
    action_->setText(IsSeparator() ? QString() : caption);
}

void TMenuItem::SetChecked(bool on)
{
    checked_ = on;
    // Only a ticked item shows a check box, as in the library's menus.
    action_->setCheckable(on);
    action_->setChecked(on);
}

void TMenuItem::SetEnabled(bool on)
{
    enabled_ = on;
    action_->setEnabled(on);
}

void TMenuItem::SetVisible(bool on)
{
    visible_ = on;
    action_->setVisible(on);
}

void TMenuItem::SetShortCut(TShortCut shortCut)
{
    shortCut_ = shortCut;
    // Only the low byte is the key; for 0x4041 that is 0x41, and Ctrl is added below. A key
    // VKToQtKey cannot map clears the shortcut.
    const int key = VKToQtKey(WORD(shortCut & 0xFF));
    if (!key) {
        action_->setShortcut(QKeySequence());
        return;
    }
    int combined = key;
    if (shortCut & scShift)
        combined |= Qt::SHIFT;
    if (shortCut & scCtrl)
        combined |= Qt::CTRL;
    if (shortCut & scAlt)
        combined |= Qt::ALT;
    action_->setShortcut(QKeySequence(combined));
}

QWidget* TMenuItem::childContainer(bool create)
{
    // The root may have no container yet; its children are then only recorded and appear when
    // setContainer attaches them all.
    if (isRoot_)
        return rootContainer_;
    // Only Insert asks to create; Remove passes false and never builds an empty submenu.
    if (!submenu_ && create) {
        submenu_ = new QMenu;
        // Give the action its menu and put it back in place, so that the container
        // shows it as a submenu.
        QWidget* container = parent_ ? parent_->childContainer(false) : nullptr;
        QAction* before = nullptr;
        if (container) {
            const int i = parent_->IndexOf(this);
            if (i + 1 < parent_->Count())
                before = parent_->Items(i + 1)->action_;
            container->removeAction(action_);
        }
        action_->setMenu(submenu_.data());
        if (container)
            container->insertAction(before, action_);
    }
    return submenu_.data();
}

void TMenuItem::attachChildren(QWidget* container)
{
    for (TMenuItem* item : items_)
        container->addAction(item->action_);
}

void TMenuItem::detachChildren(QWidget* container)
{
    for (TMenuItem* item : items_)
        container->removeAction(item->action_);
}

int TMenuItem::IndexOf(const TMenuItem* item) const
{
    auto it = std::find(items_.begin(), items_.end(), item);
    return it == items_.end() ? -1 : int(it - items_.begin());
}

void TMenuItem::Add(TMenuItem* item)
{
    Insert(Count(), item);
}

void TMenuItem::Insert(int index, TMenuItem* item)
{
    if (!item || item == this)
        return;
    // Taken from its old parent first; when that parent is this item, Count drops before the index
    // is clamped.
    if (item->parent_)
        item->parent_->Remove(item);
    // For example -3 becomes 0 and 99 becomes Count().
    index = std::clamp(index, 0, Count());
    QWidget* container = childContainer(true);
    // The following sibling's action is looked up before the vector changes.
    QAction* before = index < Count() ? items_[size_t(index)]->action_ : nullptr;
    items_.insert(items_.begin() + index, item);
    item->parent_ = this;
    if (container)
        container->insertAction(before, item->action_);
}

void TMenuItem::Remove(TMenuItem* item)
{
    auto it = std::find(items_.begin(), items_.end(), item);
    if (it == items_.end())
        return;
    items_.erase(it);
    item->parent_ = nullptr;
    if (QWidget* container = childContainer(false))
        container->removeAction(item->action_);
}

void TMenuItem::Delete(int index)
{
    if (index < 0 || index >= Count())
        return;
    TMenuItem* item = items_[size_t(index)];
    Remove(item);
}

void TMenuItem::Clear()
{
    // Each deleted child removes itself from items_ through its parent_, which is what shrinks the
    // vector.
    while (!items_.empty())
        delete items_.back();
}

// ---- Menus ------------------------------------------------------------------------------------

TMenu::TMenu(TComponent* owner) : TComponent(owner), items_(new TMenuItem(nullptr))
{
    items_->isRoot_ = true;
}

TMenu::~TMenu()
{
    BeginDestroy();
    delete items_;
}

void TMenu::setContainer(QWidget* container)
{
    // Detaching from the old container first keeps an action out of two containers at once.
    if (items_->rootContainer_)
        items_->detachChildren(items_->rootContainer_);
    items_->rootContainer_ = container;
    if (container)
        items_->attachChildren(container);
}

TMainMenu::TMainMenu(TComponent* owner) : TMenu(owner) {}

TMainMenu::~TMainMenu()
{
    BeginDestroy();
    // The form is told it has lost its menu, and the link is cut on both sides.
    if (form_) {
        TForm* form = form_;
        setContainer(nullptr);
        form_ = nullptr;
        form->menu_ = nullptr;
        form->menuChanged();
    }
}

void TMainMenu::attachForm(TForm* form, QMenuBar* bar)
{
    // A menu serves one form; the form it served before gives it up.
    if (form_ && form_ != form)
        form_->SetMenu(nullptr);
    form_ = form;
    bar_ = bar;
    setContainer(bar);
}

void TMainMenu::detachForm(TForm* form)
{
    if (form_ != form)
        return;
    setContainer(nullptr);
    form_ = nullptr;
    bar_ = nullptr;
}

TPopupMenu::TPopupMenu(TComponent* owner) : TMenu(owner), menu_(new QMenu)
{
    setContainer(menu_.data());
}

TPopupMenu::~TPopupMenu()
{
    BeginDestroy();
    setContainer(nullptr);
    delete menu_.data();
}

void TPopupMenu::Popup(int x, int y)
{
    if (OnPopup) {
        // The handler is copied, so the call runs the handler that was set even if it replaces
        // OnPopup; the menu then opens without waiting.
        TNotifyEvent h = OnPopup;
        handlers::Run([&] { h(this); });
    }
    if (menu_)
        menu_->popup(QPoint(x, y));
}

QMenu* TPopupMenu::Menu() const
{
    return menu_.data();
}
