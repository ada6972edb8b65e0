/*
 * Implements the screen object. Its size comes from the screen-size seam when one is set,
 * otherwise from the primary screen. The cursor is kept as an application-wide Qt override cursor,
 * and the form queries read the shared list of forms. A single file-local instance is exposed
 * through the Screen pointer.
 */
#include "platform/widgets/screen.h"

#include "platform/widgets/form.h"
#include "platform/widgets/private/formsupport.h"
#include "platform/widgets/seams.h"
#include "platform/widgets/types.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QScreen>

int TScreen::Width() const
{
    if (auto size = seams_detail::ScreenSize())
        return size->first;
    QScreen* s = QGuiApplication::primaryScreen();
    // Without a primary screen both sizes are 0.
    return s ? s->geometry().width() : 0;
}

int TScreen::Height() const
{
    if (auto size = seams_detail::ScreenSize())
        return size->second;
    QScreen* s = QGuiApplication::primaryScreen();
    return s ? s->geometry().height() : 0;
}

void TScreen::SetCursor(TCursor cursor)
{
    cursor_ = cursor;
    // Qt stacks override cursors: crDefault pops every level, including any set elsewhere, while
    // any other value replaces the top one instead of pushing, so this method adds at most one
    // level.
    if (cursor == crDefault) {
        while (QGuiApplication::overrideCursor())
            QGuiApplication::restoreOverrideCursor();
    } else if (QGuiApplication::overrideCursor()) {
        QGuiApplication::changeOverrideCursor(cursorShape(cursor));
    } else {
        QGuiApplication::setOverrideCursor(cursorShape(cursor));
    }
}

TForm* TScreen::ActiveForm() const
{
    // Returns the first active form in list order, or nullptr when none is active.
    for (TForm* f : allForms())
        if (f->Active())
            return f;
    return nullptr;
}

int TScreen::FormCount() const
{
    return static_cast<int>(allForms().size());
}

TForm* TScreen::Forms(int index) const
{
    // at() throws std::out_of_range for an index outside 0..FormCount()-1; a negative index
    // becomes a huge size_t and fails the same way.
    return allForms().at(size_t(index));
}

namespace {

TScreen g_screen;

}  // namespace

TScreen* const Screen = &g_screen;
