#pragma once
// Owner-drawn lists: a drop-down list whose items, and the closed box, are painted by the
// program's OnDrawItem handler on the box's canvas, each item of the same height.
#include "platform/widgets/component.h"
#include "platform/widgets/lists.h"
#include "platform/widgets/types.h"
#include "platform/widgets/wincontrol.h"

#include <QImage>

class QPainter;

enum TOwnerDrawStateItem {
    odSelected,
    odGrayed,
    odDisabled,
    odChecked,
    odFocused,
    odDefault,
    odComboBoxEdit
};
using TOwnerDrawState = TSet<TOwnerDrawStateItem>;

class TBrush {
public:
    TColor Color() const { return color_; }
    void SetColor(TColor color) { color_ = color; }

private:
    TColor color_ = clWhite;
};

// The surface a draw handler paints on; it paints only while a handler runs.
class TCanvas {
public:
    TBrush& Brush() { return brush_; }
    // Fills the rectangle (Right and Bottom excluded) with the brush's colour.
    void FillRect(const TRect& rect);

    // For the platform layer: the painter of the item being drawn.
    void SetPainter(QPainter* painter) { painter_ = painter; }

private:
    QPainter* painter_ = nullptr;
    TBrush brush_;
};

using TDrawItemEvent =
    std::function<void(TWinControl* Control, int Index, TRect Rect, TOwnerDrawState State)>;

// A fixed-height owner-drawn drop-down list (no edit). Without a handler an item shows its
// text as a plain list does.
class TOwnerDrawComboBox : public TComboBox {
public:
    explicit TOwnerDrawComboBox(TComponent* owner);
    ~TOwnerDrawComboBox() override;

    TCanvas* Canvas() { return &canvas_; }
    int ItemHeight() const { return itemHeight_; }
    void SetItemHeight(int height);

    // Paints item index as the list does into a white picture of the given size; for tests
    // and for looking at the items without opening the list.
    QImage PaintItem(int index, int width, int height, TOwnerDrawState state);

    TDrawItemEvent OnDrawItem;

    // For the platform layer: draws one item with the painter, through the handler.
    void DrawItem(QPainter* painter, int index, const TRect& rect, TOwnerDrawState state);

private:
    TCanvas canvas_;
    int itemHeight_ = 16;
};
