#pragma once
// The tree view, its nodes and their list.
#include "platform/widgets/component.h"
#include "platform/widgets/images.h"
#include "platform/widgets/wincontrol.h"

#include <QString>
#include <memory>
#include <unordered_map>

class QTreeWidget;
class QTreeWidgetItem;

enum TSortType {
    stNone,
    stData,
    stText,
    stBoth
};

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
