/*
 * Paints a drop-down list through the program's OnDrawItem handler. The constructor installs an
 * item delegate for the open list and an event filter that takes over the closed box's paint. Both
 * call DrawItem, which points the canvas at the Qt painter only while the handler runs, so
 * TCanvas::FillRect does nothing outside a handler. With no handler set, both fall back to Qt's
 * own drawing. The box's single item height drives the delegate's size hint, and PaintItem reuses
 * DrawItem to render one item into a picture.
 */
#include "platform/widgets/ownerdraw.h"

#include "platform/widgets/application.h"
#include "platform/widgets/convert.h"
#include "platform/widgets/private/handlers.h"
#include "platform/widgets/private/widgetmap.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QPainter>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace {

// Builds a TRect whose Right and Bottom lie one past the last pixel, unlike QRect::right(). For
// example, QRect(10, 20, 30, 5) becomes {10, 20, 40, 25}.
TRect FromQRect(const QRect& r)
{
    return {r.left(), r.top(), r.left() + r.width(), r.top() + r.height()};
}

// Only selection, disabled and focus are taken from Qt's state; the other members of the set stay
// off.
TOwnerDrawState StateOf(const QStyle::State& s)
{
    TOwnerDrawState state;
    if (s & QStyle::State_Selected)
        state << odSelected;
    if (!(s & QStyle::State_Enabled))
        state << odDisabled;
    if (s & QStyle::State_HasFocus)
        state << odFocused;
    return state;
}

// Items of the open list.
class ItemDelegate : public QStyledItemDelegate {
public:
    ItemDelegate(TOwnerDrawComboBox* box, QObject* parent) : QStyledItemDelegate(parent), box_(box) {}

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Without a handler, the item text is drawn as Qt draws it.
        if (!box_->OnDrawItem) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        // Saved and restored so that pen, brush or font changes made by the handler do not carry
        // over to the next item.
        painter->save();
        // The item's background as a plain list has it; the handler paints over it.
        const bool selected = option.state & QStyle::State_Selected;
        painter->fillRect(option.rect, option.palette.brush(selected ? QPalette::Highlight : QPalette::Base));
        box_->DrawItem(painter, index.row(), FromQRect(option.rect), StateOf(option.state));
        painter->restore();
    }

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        QSize s = QStyledItemDelegate::sizeHint(option, index);
        // Every item takes the box's single item height, while the width stays the style's.
        s.setHeight(box_->ItemHeight());
        return s;
    }

private:
    TOwnerDrawComboBox* box_;
};

// The closed box: its frame and arrow as the style draws them, the chosen item by the handler.
class ClosedBoxPainter : public QObject {
public:
    ClosedBoxPainter(TOwnerDrawComboBox* box, QObject* parent) : QObject(parent), box_(box) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* combo = qobject_cast<QComboBox*>(watched);
        // Non-paint events, and every paint while no handler is set, reach the combo box
        // unchanged.
        if (!combo || event->type() != QEvent::Paint || !box_->OnDrawItem)
            return false;
        QStylePainter p(combo);
        QStyleOptionComboBox opt;
        opt.initFrom(combo);
        opt.editable = false;
        opt.frame = true;
        // The text is cleared and no label is drawn, so the field is left for the handler.
        opt.currentText.clear();
        opt.subControls = QStyle::SC_All;
        p.drawComplexControl(QStyle::CC_ComboBox, opt);
        // This is the field inside the frame and beside the arrow, where the chosen item is drawn.
        const QRect field = combo->style()->subControlRect(QStyle::CC_ComboBox, &opt,
                                                           QStyle::SC_ComboBoxEditField, combo);
        // With no current item, the closed box shows only its frame and arrow.
        if (combo->currentIndex() >= 0) {
            TOwnerDrawState state{odComboBoxEdit};
            if (combo->hasFocus())
                state << odFocused << odSelected;
            box_->DrawItem(&p, combo->currentIndex(), FromQRect(field), state);
        }
        // Returning true stops QComboBox's own paint from drawing over this one.
        return true;
    }

private:
    TOwnerDrawComboBox* box_;
};

}  // namespace

void TCanvas::FillRect(const TRect& rect)
{
    // Outside a handler the canvas has no painter and the fill does nothing; an empty or inverted
    // rectangle draws nothing either.
    if (!painter_ || rect.Width() <= 0 || rect.Height() <= 0)
        return;
    // Width and Height come from the exclusive Right and Bottom, so {0, 0, 10, 4} fills a 10 by 4
    // block.
    painter_->fillRect(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()), ToQColor(brush_.Color()));
}

TOwnerDrawComboBox::TOwnerDrawComboBox(TComponent* owner) : TComboBox(owner)
{
    SetStyle(csDropDownList);
    auto* combo = static_cast<QComboBox*>(Widget());
    // Both helpers are parented to the combo, so they are deleted with it; each keeps a plain
    // pointer back to this box.
    combo->setItemDelegate(new ItemDelegate(this, combo));
    combo->installEventFilter(new ClosedBoxPainter(this, combo));
}

TOwnerDrawComboBox::~TOwnerDrawComboBox()
{
    BeginDestroy();
    // With the handler cleared, any paint during teardown falls back to Qt's drawing, because
    // DrawItem and both helpers check it first.
    OnDrawItem = nullptr;
}

void TOwnerDrawComboBox::SetItemHeight(int height)
{
    // Heights below 1 become 1. The view lays its items out again, so the delegate's size hint is
    // read afresh.
    itemHeight_ = std::max(1, height);
    if (auto* combo = static_cast<QComboBox*>(Widget()))
        combo->view()->doItemsLayout();
}

void TOwnerDrawComboBox::DrawItem(QPainter* painter, int index, const TRect& rect, TOwnerDrawState state)
{
    // No handler runs while AcceptsEvents says the box takes no events.
    if (!OnDrawItem || !AcceptsEvents(this))
        return;
    // Works on a copy, so a handler that replaces OnDrawItem does not free the function that is
    // running.
    TDrawItemEvent handler = OnDrawItem;
    canvas_.SetPainter(painter);
    handlers::Run([&] { handler(this, index, rect, state); });
    // The painter is dropped at once, so the canvas draws only during the handler.
    canvas_.SetPainter(nullptr);
}

QImage TOwnerDrawComboBox::PaintItem(int index, int width, int height, TOwnerDrawState state)
{
    // The picture is at least 1 by 1 and filled white first, so any part the handler leaves
    // unpainted shows white.
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    DrawItem(&p, index, TRect{0, 0, width, height}, state);
    return image;
}
