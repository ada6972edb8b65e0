/*
 * TImage shows a pixmap in a QLabel. Each setter stores one option, and refresh reapplies scaling,
 * alignment, the pixmap and auto-size. TImageList stores pixmaps at the list's width_ and height_,
 * and index calls outside 0..Count()-1 do nothing or give an empty result.
 */
#include "platform/widgets/images.h"

#include "platform/widgets/component.h"
#include "platform/widgets/control.h"

#include <QIcon>
#include <QLabel>
#include <QPixmap>
#include <QScrollBar>
#include <QString>
#include <QWidget>

// ---- Image ---------------------------------------------------------------------------------

TImage::TImage(TComponent* owner) : TControl(owner, new QLabel)
{
    auto* l = static_cast<QLabel*>(Widget());
    l->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    SetBounds(0, 0, 105, 105);
    ApplyLook();
}

void TImage::SetPicture(const QPixmap& picture)
{
    picture_ = picture;
    refresh();
}

bool TImage::LoadFromFile(const QString& path)
{
    QPixmap p;
    if (!p.load(path))
        return false;
    SetPicture(p);
    return true;
}

void TImage::SetAutoSize(bool on)
{
    autoSize_ = on;
    refresh();
}

void TImage::SetStretch(bool on)
{
    stretch_ = on;
    refresh();
}

void TImage::SetCenter(bool on)
{
    center_ = on;
    refresh();
}

void TImage::SetTransparent(bool on)
{
    transparent_ = on;
    ApplyLook();
}

void TImage::ApplyLook()
{
    TControl::ApplyLook();
    // The label never fills its background, so the parent shows around the picture.
    if (QWidget* w = Widget())
        w->setAutoFillBackground(false);
}

void TImage::refresh()
{
    auto* l = static_cast<QLabel*>(Widget());
    if (!l)
        return;
    l->setScaledContents(stretch_);
    l->setAlignment(center_ ? Qt::AlignCenter : (Qt::AlignLeft | Qt::AlignTop));
    l->setPixmap(picture_);
    // A null picture leaves the bounds as they are.
    if (autoSize_ && !picture_.isNull())
        SetBounds(Left(), Top(), picture_.width(), picture_.height());
}

// ---- Image list ----------------------------------------------------------------------------

TImageList::TImageList(TComponent* owner) : TComponent(owner) {}

int TImageList::Add(const QPixmap& picture)
{
    // A null picture is not stored, and -1 is returned instead of an index.
    if (picture.isNull())
        return -1;
    if (picture.width() == width_ && picture.height() == height_)
        images_.push_back(picture);
    else
        images_.push_back(picture.scaled(width_, height_, Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
    // The new picture is always last, so its index is Count() - 1.
    return Count() - 1;
}

int TImageList::AddIcon(const QIcon& icon)
{
    return Add(icon.pixmap(width_, height_));
}

void TImageList::Delete(int index)
{
    if (index >= 0 && index < Count())
        images_.erase(images_.begin() + index);
}

QPixmap TImageList::GetBitmap(int index) const
{
    // An index out of range gives a null pixmap.
    return index >= 0 && index < Count() ? images_[size_t(index)] : QPixmap();
}

QIcon TImageList::GetIcon(int index) const
{
    return index >= 0 && index < Count() ? QIcon(images_[size_t(index)]) : QIcon();
}
