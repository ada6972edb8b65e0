#pragma once
// The list box and the combo box.
#include "platform/core/classes.h"
#include "platform/widgets/component.h"
#include "platform/widgets/types.h"
#include "platform/widgets/wincontrol.h"

#include <QString>
#include <memory>

class QComboBox;
class QListWidget;

enum TComboBoxStyle {
    csDropDown,
    csSimple,
    csDropDownList
};

class TListBox : public TWinControl {
public:
    explicit TListBox(TComponent* owner);
    ~TListBox() override;

    TStrings& Items() { return *items_; }
    const TStrings& Items() const { return *items_; }
    // -1: nothing selected.
    int ItemIndex() const;
    void SetItemIndex(int index);
    int Count() const { return items_->Count(); }
    bool Selected(int index) const;
    // On: new entries go in alphabetical order (case-blind).
    bool Sorted() const { return sorted_; }
    void SetSorted(bool on);
    void Clear() { items_->Clear(); }

protected:
    bool ClicksFromWidget() const override { return true; }

private:
    friend class ListItems;
    QListWidget* list() const;
    std::unique_ptr<TStrings> items_;
    bool sorted_ = false;
};

class TComboBox : public TWinControl {
public:
    explicit TComboBox(TComponent* owner);
    ~TComboBox() override;

    TStrings& Items() { return *items_; }
    const TStrings& Items() const { return *items_; }
    int ItemIndex() const;
    void SetItemIndex(int index);
    // The edit's text; in a drop-down list the chosen entry's.
    QString Text() const override;
    void SetText(const QString& text) override;
    TComboBoxStyle Style() const { return style_; }
    void SetStyle(TComboBoxStyle style);
    int DropDownCount() const;
    void SetDropDownCount(int count);
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int length);
    bool Sorted() const { return sorted_; }
    void SetSorted(bool on) { sorted_ = on; }
    void Clear();

    // When the user types into the box or chooses an entry (not when the program sets it).
    TNotifyEvent OnChange;

private:
    friend class ComboItems;
    QComboBox* combo() const;
    std::unique_ptr<TStrings> items_;
    TComboBoxStyle style_ = csDropDown;
    int maxLength_ = 0;
    bool sorted_ = false;
};
