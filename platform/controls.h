#pragma once
// The standard controls. Default sizes are those of the library (a panel 185 x 41, a
// button 75 x 25, a label 65 x 17 until AutoSize fits it to its caption, ...).
#include "platform/classes.h"
#include "platform/forms.h"

#include <QIcon>
#include <QPixmap>
#include <memory>
#include <unordered_map>
#include <vector>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QListWidget;
class QComboBox;
class QPushButton;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

enum TBevelCut { bvNone, bvLowered, bvRaised, bvSpace };
enum TScrollStyle { ssNone, ssHorizontal, ssVertical, ssBoth };
enum TComboBoxStyle { csDropDown, csSimple, csDropDownList };
enum TSortType { stNone, stData, stText, stBoth };
enum TBitBtnKind { bkCustom, bkOK, bkCancel, bkHelp, bkYes, bkNo, bkClose, bkAbort, bkRetry,
                   bkIgnore, bkAll };

// ---- Panel ------------------------------------------------------------------------------------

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

protected:
    TRect AlignRect() const override;
    void TextChanged() override;

private:
    friend class PanelWidget;
    TBevelCut bevelOuter_ = bvRaised;
    TBevelCut bevelInner_ = bvNone;
    int bevelWidth_ = 1;
    int borderWidth_ = 0;
    TAlignment alignment_ = taCenter;
};

// ---- Label ------------------------------------------------------------------------------------

class TLabel : public TControl {
public:
    explicit TLabel(TComponent* owner);

    void SetText(const QString& caption) override;
    // On (default): the size follows the caption each time caption or font change.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);
    // Off (default): the label fills its area with its colour.
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on);
    TAlignment Alignment() const { return alignment_; }
    void SetAlignment(TAlignment alignment);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool on);
    // On (default): "&" marks a letter and is not shown.
    bool ShowAccelChar() const { return showAccelChar_; }
    void SetShowAccelChar(bool on);
    // The text as shown.
    QString DisplayText() const;

protected:
    void TextChanged() override;
    void ApplyLook() override;

private:
    void adjustBounds();
    QLabel* label() const;
    // The size the caption needs, kept with what it was measured for: shaping a text is
    // the costly part of a label, and a redraw sets most labels to what they show.
    struct Measured {
        bool valid = false;
        QString text, fontName;
        int fontSize = 0;
        unsigned fontStyle = 0;
        bool wordWrap = false;
        int wrapWidth = 0;
        int width = 0, height = 0;
    } measured_;
    bool autoSize_ = true;
    bool transparent_ = false;
    TAlignment alignment_ = taLeftJustify;
    bool wordWrap_ = false;
    bool showAccelChar_ = true;
};

// ---- Buttons -----------------------------------------------------------------------------------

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

// ---- Edits ---------------------------------------------------------------------------------------

class TEdit : public TWinControl {
public:
    explicit TEdit(TComponent* owner);

    QString Text() const override;
    void SetText(const QString& text) override;
    // 0: no limit.
    int MaxLength() const { return maxLength_; }
    void SetMaxLength(int length);
    // Not 0: every character shows as this one.
    QChar PasswordChar() const { return passwordChar_; }
    void SetPasswordChar(QChar c);
    bool ReadOnly() const;
    void SetReadOnly(bool on);
    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);
    QString SelText() const;
    void SelectAll();
    void Clear() { SetText(QString()); }

    // After every change of the text, typed or set.
    TNotifyEvent OnChange;

protected:
    TEdit(TComponent* owner, QLineEdit* edit);
    QLineEdit* edit() const;

private:
    void init();
    int maxLength_ = 0;
    QChar passwordChar_;
};

// An edit with an input mask "mask;save literals;blank": 0 a digit, 9 a digit or blank,
// L/l a letter, A/a a letter or digit, C/c any character (capitals required), # a digit or
// sign, \ the next character as it stands, > < upper/lower case, ! leading blanks; every
// other character is a literal. Text gives the literals with the blank character standing
// for unfilled places ("!00:00;1; " shows "  :  " when empty).
class TMaskEdit : public TEdit {
public:
    explicit TMaskEdit(TComponent* owner);

    QString EditMask() const { return editMask_; }
    void SetEditMask(const QString& mask);
    QString Text() const override;
    void SetText(const QString& text) override;
    // The text without literals and blanks.
    QString EditText() const;

private:
    QString editMask_;
    bool saveLiterals_ = true;
    QChar blank_ = QLatin1Char('_');
};

class TMemo : public TWinControl {
public:
    explicit TMemo(TComponent* owner);
    ~TMemo() override;

    // The lines of the text, one entry a line; changing them changes the text (and fires
    // OnChange as typing does).
    TStrings& Lines() { return *lines_; }
    const TStrings& Lines() const { return *lines_; }
    // The whole text, lines separated by CR LF.
    QString Text() const override;
    void SetText(const QString& text) override;
    bool ReadOnly() const;
    void SetReadOnly(bool on);
    TScrollStyle ScrollBars() const { return scrollBars_; }
    void SetScrollBars(TScrollStyle style);
    bool WordWrap() const { return wordWrap_; }
    void SetWordWrap(bool on);
    bool WantReturns() const { return wantReturns_; }
    void SetWantReturns(bool on) { wantReturns_ = on; }
    bool WantTabs() const { return wantTabs_; }
    void SetWantTabs(bool on);
    int SelStart() const;
    void SetSelStart(int start);
    int SelLength() const;
    void SetSelLength(int length);
    void SelectAll();
    void Clear() { SetText(QString()); }

    TNotifyEvent OnChange;

private:
    QPlainTextEdit* edit() const;
    void applyWrapAndBars();
    std::unique_ptr<TStrings> lines_;
    TScrollStyle scrollBars_ = ssNone;
    bool wordWrap_ = true;
    bool wantReturns_ = true;
    bool wantTabs_ = false;
};

// ---- Lists --------------------------------------------------------------------------------------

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

// ---- Group box, image, image list, status bar ----------------------------------------------------

class TGroupBox : public TWinControl {
public:
    explicit TGroupBox(TComponent* owner);
    void SetText(const QString& caption) override;

protected:
    TRect AlignRect() const override;
};

class TImage : public TControl {
public:
    explicit TImage(TComponent* owner);

    QPixmap Picture() const { return picture_; }
    void SetPicture(const QPixmap& picture);
    // False when the file holds no picture.
    bool LoadFromFile(const QString& path);
    // On: the size follows the picture.
    bool AutoSize() const { return autoSize_; }
    void SetAutoSize(bool on);
    bool Stretch() const { return stretch_; }
    void SetStretch(bool on);
    bool Center() const { return center_; }
    void SetCenter(bool on);
    bool Transparent() const { return transparent_; }
    void SetTransparent(bool on);

protected:
    void ApplyLook() override;

private:
    void refresh();
    QPixmap picture_;
    bool autoSize_ = false;
    bool stretch_ = false;
    bool center_ = false;
    bool transparent_ = false;
};

class TImageList : public TComponent {
public:
    explicit TImageList(TComponent* owner);

    int Width() const { return width_; }
    void SetWidth(int w) { width_ = w; }
    int Height() const { return height_; }
    void SetHeight(int h) { height_ = h; }
    // Adds the picture scaled to the list's size; gives its index.
    int Add(const QPixmap& picture);
    int AddIcon(const QIcon& icon);
    void Delete(int index);
    void Clear() { images_.clear(); }
    int Count() const { return static_cast<int>(images_.size()); }
    QPixmap GetBitmap(int index) const;
    QIcon GetIcon(int index) const;

private:
    int width_ = 16;
    int height_ = 16;
    std::vector<QPixmap> images_;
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

// ---- Tree view -------------------------------------------------------------------------------------

class TTreeView;
class TTreeNodes;

// One node of a tree view; it lives until it or its tree is cleared.
class TTreeNode {
public:
    QString Text() const;
    void SetText(const QString& text);
    TTreeNode* Parent() const;
    int Count() const;
    TTreeNode* Item(int index) const;
    bool HasChildren() const { return Count() > 0; }
    TTreeNode* GetFirstChild() const { return Count() > 0 ? Item(0) : nullptr; }
    TTreeNode* GetNextSibling() const;
    TTreeNode* GetPrevSibling() const;
    // 0 for a top-level node.
    int Level() const;
    // Position among its siblings.
    int Index() const;
    int ImageIndex() const { return imageIndex_; }
    void SetImageIndex(int index);
    int SelectedIndex() const { return selectedIndex_; }
    void SetSelectedIndex(int index);
    bool Expanded() const;
    void SetExpanded(bool on);
    // Expands the node, and with recursive all nodes below it.
    void Expand(bool recursive);
    void Collapse(bool recursive);
    bool Selected() const;
    void SetSelected(bool on);
    void* Data() const { return data_; }
    void SetData(void* data) { data_ = data; }
    void DeleteChildren();
    // Frees the node and everything below it.
    void Delete();
    TTreeView* TreeView() const { return tree_; }
    QTreeWidgetItem* Item() const { return item_; }

private:
    friend class TTreeNodes;
    friend class TTreeView;
    TTreeNode(TTreeView* tree, QTreeWidgetItem* item) : tree_(tree), item_(item) {}
    void applyIcon();
    TTreeView* tree_;
    QTreeWidgetItem* item_;
    int imageIndex_ = -1;
    int selectedIndex_ = -1;
    void* data_ = nullptr;
};

// The nodes of a tree view.
class TTreeNodes {
public:
    explicit TTreeNodes(TTreeView* tree) : tree_(tree) {}
    ~TTreeNodes();
    TTreeNodes(const TTreeNodes&) = delete;
    TTreeNodes& operator=(const TTreeNodes&) = delete;

    // A node after the last sibling of sibling (a top-level node when sibling is none).
    TTreeNode* Add(TTreeNode* sibling, const QString& text);
    TTreeNode* AddFirst(TTreeNode* sibling, const QString& text);
    // A node after the last child of parent (top level when parent is none).
    TTreeNode* AddChild(TTreeNode* parent, const QString& text);
    TTreeNode* AddChildFirst(TTreeNode* parent, const QString& text);
    // A node before sibling.
    TTreeNode* Insert(TTreeNode* sibling, const QString& text);
    void Delete(TTreeNode* node);
    void Clear();
    // Every node, in the order the tree shows them when all is expanded.
    int Count() const { return static_cast<int>(nodes_.size()); }
    TTreeNode* Item(int index) const;
    TTreeNode* GetFirstNode() const;
    TTreeNode* NodeOf(const QTreeWidgetItem* item) const;

private:
    friend class TTreeNode;
    friend class TTreeView;
    TTreeNode* make(QTreeWidgetItem* item, const QString& text);
    void forget(QTreeWidgetItem* item);
    TTreeView* tree_;
    std::unordered_map<const QTreeWidgetItem*, std::unique_ptr<TTreeNode>> nodes_;
};

class TTreeView : public TWinControl {
public:
    explicit TTreeView(TComponent* owner);
    ~TTreeView() override;

    TTreeNodes& Items() { return *items_; }
    // The selected node; selecting one (or none) fires OnChange.
    TTreeNode* Selected() const;
    void SetSelected(TTreeNode* node);
    TImageList* Images() const { return images_; }
    void SetImages(TImageList* images);
    // Changing from stNone to stText sorts all levels by text (case-blind first, then lower
    // case before upper case); the same value again does nothing.
    TSortType SortType() const { return sortType_; }
    void SetSortType(TSortType type);
    void AlphaSort();
    bool ShowButtons() const { return showButtons_; }
    void SetShowButtons(bool on);
    bool ShowLines() const { return showLines_; }
    void SetShowLines(bool on) { showLines_ = on; }
    bool ShowRoot() const { return showRoot_; }
    void SetShowRoot(bool on);
    bool ReadOnly() const { return readOnly_; }
    void SetReadOnly(bool on) { readOnly_ = on; }
    int Indent() const;
    void SetIndent(int indent);
    void FullExpand();
    void FullCollapse();

    // The selection changed, by the user or the program; Node is none when it was cleared.
    std::function<void(TObject* Sender, TTreeNode* Node)> OnChange;
    std::function<void(TObject* Sender, TTreeNode* Node)> OnExpanded;

private:
    friend class TTreeNode;
    friend class TTreeNodes;
    QTreeWidget* tree() const;
    void sortChildren(QTreeWidgetItem* parent);
    std::unique_ptr<TTreeNodes> items_;
    TImageList* images_ = nullptr;
    TSortType sortType_ = stNone;
    bool showButtons_ = true;
    bool showLines_ = true;
    bool showRoot_ = true;
    bool readOnly_ = false;
    bool sorting_ = false;
};
