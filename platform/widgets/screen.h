#pragma once
// The screen object.
#include "platform/widgets/types.h"

#include <QStringList>

class TForm;

class TScreen {
public:
    // Pixel size of the primary screen (the screen-size seam replaces it).
    int Width() const;
    int Height() const;
    TCursor Cursor() const { return cursor_; }
    // crHourGlass shows the busy cursor over the whole application; crDefault ends it.
    void SetCursor(TCursor cursor);
    TForm* ActiveForm() const;
    int FormCount() const;
    TForm* Forms(int index) const;

private:
    TCursor cursor_ = crDefault;
};

extern TScreen* const Screen;
