/*
 * Declares two picture holders: an image control that keeps one pixmap plus four display flags,
 * and a component that keeps a list of pixmaps sharing one width and height. The control's setters
 * store a flag or picture. The private refresh and the ApplyLook override work with that state.
 * The list hands pictures out by index, as a pixmap or as an icon.
 */
#pragma once
// Images and image lists.
#include "platform/widgets/component.h"
#include "platform/widgets/control.h"

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <vector>

// The four flags start off, so a new image neither resizes to nor stretches, centres or makes
// transparent its picture.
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
    // Only stores the width; pictures already in the list are left as they are.
    void SetWidth(int w) { width_ = w; }
    int Height() const { return height_; }
    void SetHeight(int h) { height_ = h; }
    // Adds the picture scaled to the list's size; gives its index.
    int Add(const QPixmap& picture);
    int AddIcon(const QIcon& icon);
    void Delete(int index);
    // Empties the list; the width and height stay as set.
    void Clear() { images_.clear(); }
    int Count() const { return static_cast<int>(images_.size()); }
    QPixmap GetBitmap(int index) const;
    QIcon GetIcon(int index) const;

private:
    // A new list is 16 by 16 until SetWidth or SetHeight change it.
    int width_ = 16;
    int height_ = 16;
    std::vector<QPixmap> images_;
};
