#pragma once
// The picture a window shows on screen once its pending paints are done, and how many
// pixels two such pictures differ in (-1 for pictures of different sizes).
#include <QApplication>
#include <QImage>
#include <QScreen>
#include <QWidget>

inline QImage OnScreen(QWidget* w)
{
    for (int i = 0; i < 3; ++i)
        QApplication::processEvents();
    return w->screen()->grabWindow(w->winId()).toImage().convertToFormat(QImage::Format_RGB32);
}

inline int DifferentPixels(const QImage& a, const QImage& b)
{
    if (a.size() != b.size())
        return -1;
    int n = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            n += a.pixel(x, y) != b.pixel(x, y);
    return n;
}
