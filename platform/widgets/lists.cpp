/*
 * Gives the list box and the combo box their Items as TStrings adapters (ListItems, ComboItems)
 * that read and write the entries of the owner's own Qt widget, so no second copy of the entries
 * exists. The adapters reach the owner's sorted_ flag as friends and let sortedPlace pick the
 * position of each new entry when it is on. Changes made by the program run under QSignalBlocker,
 * and only user actions turn into Click or OnChange. Each destructor calls BeginDestroy before
 * freeing its adapter.
 */
#include "platform/widgets/lists.h"

#include "platform/core/classes.h"
#include "platform/core/colors.h"
#include "platform/widgets/application.h"
#include "platform/widgets/component.h"
#include "platform/widgets/private/controlsupport.h"
#include "platform/widgets/private/handlers.h"
#include "platform/widgets/private/widgetmap.h"
#include "platform/widgets/singleline.h"
#include "platform/widgets/wincontrol.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QObject>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QString>
#include <QStringList>
#include <algorithm>

// ---- List box ------------------------------------------------------------------------------

class ListItems : public TStrings {
public:
    explicit ListItems(TListBox* owner) : owner_(owner) {}
    QListWidget* list() const { return owner_->list(); }

    // With no widget the list reads as empty rather than failing.
    int Count() const override { return list() ? list()->count() : 0; }
    QString Get(int index) const override
    {
        checkIndex(index, Count());
        return list()->item(index)->text();
    }
    void Put(int index, const QString& s) override
    {
        checkIndex(index, Count());
        list()->item(index)->setText(s);
    }
    void Insert(int index, const QString& s) override
    {
        checkInsertIndex(index, Count());
        // When sorted, the caller's index is checked but then replaced by the place sortedPlace
        // finds.
        if (owner_->sorted_)
            index = sortedPlace(*this, s);
        list()->insertItem(index, s);
    }
    void Delete(int index) override
    {
        checkIndex(index, Count());
        // takeItem hands the removed item to the caller, so it is deleted here.
        delete list()->takeItem(index);
    }
    void Clear() override
    {
        if (list())
            list()->clear();
    }

private:
    TListBox* owner_;
};

TListBox::TListBox(TComponent* owner) : TWinControl(owner, new QListWidget)
{
    QListWidget* l = list();
    items_ = std::make_unique<ListItems>(this);
    RegisterInnerWidget(l->viewport(), this);
    l->setSelectionMode(QAbstractItemView::SingleSelection);
    l->setFocusPolicy(Qt::StrongFocus);
    SetTabStop(true);
    // A click on an entry, or a move of the selection by the keyboard, is a click. The
    // current row that the list takes with the focus selects nothing and is none.
    clickOn(this, l, &QListWidget::itemClicked);
    // Mouse clicks already arrive through itemClicked, so a selection change counts only with no
    // button held, the list focused, events accepted and a row actually selected; otherwise a
    // click would be reported twice.
    QObject::connect(l, &QListWidget::itemSelectionChanged, l, [this] {
        if (QApplication::mouseButtons() == Qt::NoButton && list()->hasFocus() && AcceptsEvents(this)
            && !list()->selectedItems().isEmpty())
            handlers::Run([this] { Click(); });
    });
    SetColor(clWindow);
    SetBounds(0, 0, 121, 97);
}

TListBox::~TListBox()
{
    BeginDestroy();
    items_.reset();
}

QListWidget* TListBox::list() const
{
    return static_cast<QListWidget*>(Widget());
}

int TListBox::ItemIndex() const
{
    const QListWidget* l = list();
    const int row = l->currentRow();
    // The current row can exist unselected (for example row 0 after the list takes the focus), and
    // then the result is -1.
    return row >= 0 && l->item(row)->isSelected() ? row : -1;
}

void TListBox::SetItemIndex(int index)
{
    QListWidget* l = list();
    // Blocked so the selection change below does not reach the handler above and fire Click for a
    // change the program made.
    const QSignalBlocker block(l);
    // Any out-of-range index, -1 included, clears both the selection and the current row.
    if (index < 0 || index >= l->count()) {
        l->clearSelection();
        l->setCurrentRow(-1);
    } else {
        l->setCurrentRow(index, QItemSelectionModel::ClearAndSelect);
    }
    l->viewport()->update();
}

bool TListBox::Selected(int index) const
{
    const QListWidget* l = list();
    return index >= 0 && index < l->count() && l->item(index)->isSelected();
}

void TListBox::SetSorted(bool on)
{
    sorted_ = on;
    if (on) {
        QStringList all = items_->Lines();
        // Case-blind and stable: "b", "A", "a" become "A", "a", "b", with the two
        // equal-ignoring-case entries in their old order. Rebuilding the list drops the selection;
        // turning sorting off leaves the order as it is.
        std::stable_sort(all.begin(), all.end(),
                         [](const QString& a, const QString& b) { return a.compare(b, Qt::CaseInsensitive) < 0; });
        list()->clear();
        list()->addItems(all);
    }
}

// ---- Combo box -----------------------------------------------------------------------------

class ComboItems : public TStrings {
public:
    explicit ComboItems(TComboBox* owner) : owner_(owner) {}
    QComboBox* combo() const { return owner_->combo(); }

    int Count() const override { return combo() ? combo()->count() : 0; }
    QString Get(int index) const override
    {
        checkIndex(index, Count());
        return combo()->itemText(index);
    }
    void Put(int index, const QString& s) override
    {
        checkIndex(index, Count());
        combo()->setItemText(index, s);
    }
    void Insert(int index, const QString& s) override
    {
        checkInsertIndex(index, Count());
        if (owner_->sorted_)
            index = sortedPlace(*this, s);
        QComboBox* c = combo();
        const QSignalBlocker block(c);
        // Adding entries leaves the edit's text and the selection as they were.
        const int current = c->currentIndex();
        // Captured before the insert, because inserting into an empty combo box makes Qt select
        // the new entry; when nothing was current, the lines below undo that and restore the typed
        // text.
        const QString text = c->isEditable() ? c->currentText() : QString();
        c->insertItem(index, s);
        if (current < 0) {
            c->setCurrentIndex(-1);
            if (c->isEditable())
                c->setEditText(text);
        }
    }
    void Delete(int index) override
    {
        checkIndex(index, Count());
        const QSignalBlocker block(combo());
        combo()->removeItem(index);
    }
    void Clear() override
    {
        if (!combo())
            return;
        const QSignalBlocker block(combo());
        combo()->clear();
        if (combo()->isEditable())
            combo()->setEditText(QString());
    }

private:
    TComboBox* owner_;
};

TComboBox::TComboBox(TComponent* owner) : TWinControl(owner, new QComboBox)
{
    QComboBox* c = combo();
    items_ = std::make_unique<ComboItems>(this);
    c->setFocusPolicy(Qt::StrongFocus);
    // Pressing Enter in the edit does not add the typed text as a new entry.
    c->setInsertPolicy(QComboBox::NoInsert);
    c->setMaxVisibleItems(8);
    SetTabStop(true);
    // activated is emitted only for a choice of the user, so SetItemIndex and SetText never fire
    // OnChange.
    QObject::connect(c, QOverload<int>::of(&QComboBox::activated), c, [this](int) { fire(this, OnChange); });
    SetColor(clWindow);
    SetBounds(0, 0, 145, 21);
    // The fresh QComboBox is not editable, and SetStyle compares against the widget rather than
    // style_, so this call does build the edit part.
    SetStyle(csDropDown);
}

TComboBox::~TComboBox()
{
    BeginDestroy();
    items_.reset();
}

QComboBox* TComboBox::combo() const
{
    return static_cast<QComboBox*>(Widget());
}

void TComboBox::SetStyle(TComboBoxStyle style)
{
    style_ = style;
    QComboBox* c = combo();
    const bool editable = style != csDropDownList;
    // csDropDown and csSimple are both editable, so switching between them only records style_.
    if (c->isEditable() == editable)
        return;
    c->setEditable(editable);
    if (editable) {
        QLineEdit* e = c->lineEdit();
        c->setCompleter(nullptr);
        RegisterInnerWidget(e, this);
        KeepSingleLine(e);
        // A MaxLength of 0 means no limit of its own and maps to 32767.
        e->setMaxLength(maxLength_ == 0 ? 32767 : maxLength_);
        // textEdited comes only from typing, not from setEditText, so program changes stay silent.
        QObject::connect(e, &QLineEdit::textEdited, e, [this](const QString&) { fire(this, OnChange); });
        c->setCurrentIndex(-1);
        c->setEditText(QString());
    }
}

int TComboBox::ItemIndex() const
{
    const QComboBox* c = combo();
    const int i = c->currentIndex();
    // In an editable box, text that differs from the current entry means no entry is chosen:
    // "Apple" current but "Appl" typed gives -1.
    if (i >= 0 && c->isEditable() && c->currentText() != c->itemText(i))
        return -1;
    return i;
}

void TComboBox::SetItemIndex(int index)
{
    QComboBox* c = combo();
    const QSignalBlocker block(c);
    // Out-of-range indexes select nothing; only a negative index also empties the edit.
    c->setCurrentIndex(index >= 0 && index < c->count() ? index : -1);
    if (index < 0 && c->isEditable())
        c->setEditText(QString());
}

QString TComboBox::Text() const
{
    return combo()->currentText();
}

void TComboBox::SetText(const QString& text)
{
    QComboBox* c = combo();
    const QSignalBlocker block(c);
    if (c->isEditable()) {
        const QSignalBlocker blockEdit(c->lineEdit());
        c->setEditText(SingleLineText(text));
    } else {
        // MatchFixedString ignores case, so "apple" selects "Apple"; no match gives -1 and selects
        // nothing.
        c->setCurrentIndex(c->findText(text, Qt::MatchFixedString));
    }
}

int TComboBox::DropDownCount() const
{
    return combo()->maxVisibleItems();
}

void TComboBox::SetDropDownCount(int count)
{
    // Never below one visible row.
    combo()->setMaxVisibleItems(std::max(1, count));
}

void TComboBox::SetMaxLength(int length)
{
    // Negative lengths become 0, the no-limit value.
    maxLength_ = std::max(0, length);
    if (QLineEdit* e = combo()->lineEdit())
        e->setMaxLength(maxLength_ == 0 ? 32767 : maxLength_);
}

void TComboBox::Clear()
{
    items_->Clear();
    SetText(QString());
}
