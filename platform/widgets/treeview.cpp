/*
 * Backs a tree view with a QTreeWidget and pairs each QTreeWidgetItem with a TTreeNode. TTreeNodes
 * creates items through make, which stores an owned node in nodes_ keyed by its item. forget and
 * Clear drop those entries before the items are deleted, and NodeOf turns any item Qt reports into
 * its node, or null if it is not in the map. TTreeView connects the widget's currentItemChanged
 * and itemExpanded signals to OnChange and OnExpanded, and ignores them while sorting or once
 * items_ is released. Icons are built from the view's image list and rebuilt for every node when
 * that list changes.
 */
#include "platform/widgets/treeview.h"

#include "platform/core/colors.h"
#include "platform/widgets/application.h"
#include "platform/widgets/component.h"
#include "platform/widgets/images.h"
#include "platform/widgets/private/controlsupport.h"
#include "platform/widgets/private/handlers.h"
#include "platform/widgets/private/widgetmap.h"
#include "platform/widgets/wincontrol.h"

#include <QAbstractItemView>
#include <QIcon>
#include <QModelIndex>
#include <QObject>
#include <QPainter>
#include <QPixmap>
#include <QRect>
#include <QScrollBar>
#include <QString>
#include <QTreeWidget>
#include <QTreeWidgetItem>
#include <QTreeWidgetItemIterator>

namespace {

// Items ordered as the library's tree sorts text: case-blind, then lower case first.
class TreeItem : public QTreeWidgetItem {
public:
    // Sorts first by text compared without case. Only when two texts differ in case alone does the
    // case-sensitive order decide, and it is reversed: "a" versus "A" compares greater, so this
    // returns true and "a" sorts first.
    bool operator<(const QTreeWidgetItem& other) const override
    {
        const QString a = text(0);
        const QString b = other.text(0);
        const int blind = a.compare(b, Qt::CaseInsensitive);
        if (blind != 0)
            return blind < 0;
        return a.compare(b) > 0;  // 'a' (0x61) before 'A' (0x41)
    }
};

// A tree without buttons draws no expand marks at any level; Qt's root flag only
// covers the top level.
class TreeWidget : public QTreeWidget {
public:
    // Set by TTreeView::SetShowButtons; when false, drawBranches paints nothing, so no level shows
    // expand marks.
    bool showButtons = true;

protected:
    void drawBranches(QPainter* painter, const QRect& rect, const QModelIndex& index) const override
    {
        if (showButtons)
            QTreeWidget::drawBranches(painter, rect, index);
    }
};

}  // namespace

QString TTreeNode::Text() const
{
    return item_->text(0);
}

void TTreeNode::SetText(const QString& text)
{
    item_->setText(0, text);
}

TTreeNode* TTreeNode::Parent() const
{
    // A top-level item has a null parent, which NodeOf maps to null.
    return tree_->items_->NodeOf(item_->parent());
}

int TTreeNode::Count() const
{
    return item_->childCount();
}

TTreeNode* TTreeNode::Item(int index) const
{
    checkIndex(index, Count());
    return tree_->items_->NodeOf(item_->child(index));
}

TTreeNode* TTreeNode::GetNextSibling() const
{
    const int i = Index() + 1;
    // Past the last sibling, child and topLevelItem return null for an out-of-range index, so the
    // result is null.
    QTreeWidgetItem* next = item_->parent() ? item_->parent()->child(i) : tree_->tree()->topLevelItem(i);
    return tree_->items_->NodeOf(next);
}

TTreeNode* TTreeNode::GetPrevSibling() const
{
    const int i = Index() - 1;
    // The first sibling has no previous one; the check avoids passing -1.
    if (i < 0)
        return nullptr;
    QTreeWidgetItem* prev = item_->parent() ? item_->parent()->child(i) : tree_->tree()->topLevelItem(i);
    return tree_->items_->NodeOf(prev);
}

// Counts ancestors: a child of a top-level node gives 1.
int TTreeNode::Level() const
{
    int level = 0;
    for (QTreeWidgetItem* p = item_->parent(); p; p = p->parent())
        ++level;
    return level;
}

int TTreeNode::Index() const
{
    return item_->parent() ? item_->parent()->indexOfChild(item_)
                           : tree_->tree()->indexOfTopLevelItem(item_);
}

void TTreeNode::SetImageIndex(int index)
{
    imageIndex_ = index;
    applyIcon();
}

void TTreeNode::SetSelectedIndex(int index)
{
    selectedIndex_ = index;
    applyIcon();
}

// With no image list or a negative ImageIndex the icon is cleared. A negative SelectedIndex reuses
// the normal picture for the selected state. For example, ImageIndex 2 and SelectedIndex -1 show
// bitmap 2 in both states.
void TTreeNode::applyIcon()
{
    TImageList* images = tree_->images_;
    if (!images || imageIndex_ < 0) {
        item_->setIcon(0, QIcon());
        return;
    }
    const QPixmap normal = images->GetBitmap(imageIndex_);
    const QPixmap selected = selectedIndex_ >= 0 ? images->GetBitmap(selectedIndex_) : normal;
    QIcon icon;
    icon.addPixmap(normal, QIcon::Normal);
    icon.addPixmap(selected, QIcon::Selected);
    item_->setIcon(0, icon);
}

bool TTreeNode::Expanded() const
{
    return item_->isExpanded();
}

void TTreeNode::SetExpanded(bool on)
{
    item_->setExpanded(on);
}

// Recursion goes through Item(i), so every child must have been registered through make.
void TTreeNode::Expand(bool recursive)
{
    item_->setExpanded(true);
    if (recursive)
        for (int i = 0; i < Count(); ++i)
            Item(i)->Expand(true);
}

void TTreeNode::Collapse(bool recursive)
{
    item_->setExpanded(false);
    if (recursive)
        for (int i = 0; i < Count(); ++i)
            Item(i)->Collapse(true);
}

bool TTreeNode::Selected() const
{
    return tree_->tree()->currentItem() == item_;
}

// Deselecting clears the view's selection only when this node is the current one; otherwise the
// call does nothing.
void TTreeNode::SetSelected(bool on)
{
    if (on)
        tree_->SetSelected(this);
    else if (Selected())
        tree_->SetSelected(nullptr);
}

// Deleting from the last child leaves the remaining children in place, and Count() is read again
// on each pass.
void TTreeNode::DeleteChildren()
{
    while (Count() > 0)
        Item(Count() - 1)->Delete();
}

void TTreeNode::Delete()
{
    tree_->items_->Delete(this);
}

TTreeNodes::~TTreeNodes() = default;

// The node is owned by nodes_ and lives as long as its entry there; the returned pointer stays
// valid until forget or Clear removes that entry.
TTreeNode* TTreeNodes::make(QTreeWidgetItem* item, const QString& text)
{
    item->setText(0, text);
    auto node = std::unique_ptr<TTreeNode>(new TTreeNode(tree_, item));
    TTreeNode* raw = node.get();
    nodes_.emplace(item, std::move(node));
    return raw;
}

TTreeNode* TTreeNodes::AddChild(TTreeNode* parent, const QString& text)
{
    auto* item = new TreeItem;
    if (parent)
        parent->item_->addChild(item);
    else
        tree_->tree()->addTopLevelItem(item);
    return make(item, text);
}

TTreeNode* TTreeNodes::AddChildFirst(TTreeNode* parent, const QString& text)
{
    auto* item = new TreeItem;
    if (parent)
        parent->item_->insertChild(0, item);
    else
        tree_->tree()->insertTopLevelItem(0, item);
    return make(item, text);
}

// The new node is appended to the sibling's parent, so it ends up after the last sibling; a
// top-level sibling or null gives a new top-level node.
TTreeNode* TTreeNodes::Add(TTreeNode* sibling, const QString& text)
{
    return AddChild(sibling ? sibling->Parent() : nullptr, text);
}

TTreeNode* TTreeNodes::AddFirst(TTreeNode* sibling, const QString& text)
{
    return AddChildFirst(sibling ? sibling->Parent() : nullptr, text);
}

// Inserting at the sibling's own index pushes the sibling down one place, so the new node comes
// right before it. A null sibling appends at top level.
TTreeNode* TTreeNodes::Insert(TTreeNode* sibling, const QString& text)
{
    if (!sibling)
        return AddChild(nullptr, text);
    auto* item = new TreeItem;
    const int index = sibling->Index();
    if (QTreeWidgetItem* parent = sibling->item_->parent())
        parent->insertChild(index, item);
    else
        tree_->tree()->insertTopLevelItem(index, item);
    return make(item, text);
}

// Children are dropped first, depth first, so the whole subtree leaves the map.
void TTreeNodes::forget(QTreeWidgetItem* item)
{
    for (int i = 0; i < item->childCount(); ++i)
        forget(item->child(i));
    nodes_.erase(item);
}

void TTreeNodes::Delete(TTreeNode* node)
{
    if (!node)
        return;
    QTreeWidgetItem* item = node->item_;
    // The nodes go first, so that a selection change on the way finds none of them.
    forget(item);
    // Deleting the item also removes its children from the tree.
    delete item;
}

// The map is emptied before the widget, so a currentItemChanged fired by clear() resolves to a
// null node.
void TTreeNodes::Clear()
{
    nodes_.clear();
    tree_->tree()->clear();
}

// Walks the items in display order as if all were expanded; index 0 is the first top-level node.
TTreeNode* TTreeNodes::Item(int index) const
{
    checkIndex(index, Count());
    QTreeWidgetItemIterator it(tree_->tree());
    for (int i = 0; *it && i < index; ++i)
        ++it;
    return NodeOf(*it);
}

TTreeNode* TTreeNodes::GetFirstNode() const
{
    return NodeOf(tree_->tree()->topLevelItem(0));
}

TTreeNode* TTreeNodes::NodeOf(const QTreeWidgetItem* item) const
{
    if (!item)
        return nullptr;
    auto it = nodes_.find(item);
    return it == nodes_.end() ? nullptr : it->second.get();
}

// Builds the widget as a single-column, headerless, non-editable, single-selection tree at 121 by
// 97. A fresh TTreeNodes is attached before the signals are connected.
TTreeView::TTreeView(TComponent* owner) : TWinControl(owner, new TreeWidget)
{
    QTreeWidget* t = tree();
    items_ = std::make_unique<TTreeNodes>(this);
    RegisterInnerWidget(t->viewport(), this);
    t->setHeaderHidden(true);
    t->setColumnCount(1);
    t->setSortingEnabled(false);
    t->setSelectionMode(QAbstractItemView::SingleSelection);
    t->setEditTriggers(QAbstractItemView::NoEditTriggers);
    t->setFocusPolicy(Qt::StrongFocus);
    SetTabStop(true);
    // OnChange is copied before running so that reassigning it inside the handler does not destroy
    // the function while it runs. sorting_ keeps AlphaSort from reporting selection moves.
    QObject::connect(t, &QTreeWidget::currentItemChanged, t, [this](QTreeWidgetItem* current, QTreeWidgetItem*) {
        if (sorting_ || !items_ || !AcceptsEvents(this) || !OnChange)
            return;
        auto handler = OnChange;
        TTreeNode* node = items_->NodeOf(current);
        handlers::Run([&] { handler(this, node); });
    });
    QObject::connect(t, &QTreeWidget::itemExpanded, t, [this](QTreeWidgetItem* item) {
        if (!items_ || !AcceptsEvents(this) || !OnExpanded)
            return;
        auto handler = OnExpanded;
        TTreeNode* node = items_->NodeOf(item);
        handlers::Run([&] { handler(this, node); });
    });
    SetColor(clWindow);
    SetBounds(0, 0, 121, 97);
}

// items_ is reset here, before the base destructor tears down the widget, so later signals see a
// null items_ and return.
TTreeView::~TTreeView()
{
    BeginDestroy();
    items_.reset();
}

QTreeWidget* TTreeView::tree() const
{
    return static_cast<QTreeWidget*>(Widget());
}

TTreeNode* TTreeView::Selected() const
{
    return items_->NodeOf(tree()->currentItem());
}

// Clearing both the selection and the current item makes currentItemChanged fire with null, so
// OnChange receives no node.
void TTreeView::SetSelected(TTreeNode* node)
{
    QTreeWidget* t = tree();
    if (node) {
        t->setCurrentItem(node->item_);
    } else {
        t->clearSelection();
        t->setCurrentItem(nullptr);
    }
}

void TTreeView::SetImages(TImageList* images)
{
    images_ = images;
    for (auto& entry : items_->nodes_)
        entry.second->applyIcon();
}

// Only a change to stText or stBoth sorts. Setting the same type again, or changing to stNone or
// stData, leaves the order alone.
void TTreeView::SetSortType(TSortType type)
{
    const TSortType before = sortType_;
    sortType_ = type;
    if (before != type && (type == stText || type == stBoth))
        AlphaSort();
}

void TTreeView::AlphaSort()
{
    sorting_ = true;
    tree()->sortItems(0, Qt::AscendingOrder);
    sorting_ = false;
}

void TTreeView::SetShowButtons(bool on)
{
    showButtons_ = on;
    static_cast<TreeWidget*>(tree())->showButtons = on;
    // Root marks need both flags. With buttons off, drawBranches already hides all marks, and the
    // viewport is repainted to show that.
    tree()->setRootIsDecorated(showButtons_ && showRoot_);
    tree()->viewport()->update();
}

void TTreeView::SetShowRoot(bool on)
{
    showRoot_ = on;
    tree()->setRootIsDecorated(showButtons_ && showRoot_);
}

int TTreeView::Indent() const
{
    return tree()->indentation();
}

void TTreeView::SetIndent(int indent)
{
    tree()->setIndentation(indent);
}

void TTreeView::FullExpand()
{
    tree()->expandAll();
}

void TTreeView::FullCollapse()
{
    tree()->collapseAll();
}
