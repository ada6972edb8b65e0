/*
 * Builds the installer's pictures in memory: the folder chooser's node and button glyphs come from
 * fixed XPM tables, and the wizard background is painted at the asked size. Each function returns
 * a fresh QPixmap on every call; nothing is cached.
 */
#include "setup/setupimages.h"

#include <QColor>
#include <QFont>
#include <QLinearGradient>
#include <QPainter>

namespace setup {

namespace {

// clang-format off
const char* const DriveXpm[] = {
"16 16 5 1",
"  c None",
". c #404040",
"# c #c0c0c0",
"w c #ffffff",
"g c #00c000",
"                ",
"                ",
"                ",
"                ",
"                ",
" .............. ",
" .wwwwwwwwwwww. ",
" .w##########.. ",
" .w##########.. ",
" .w#######gg#.. ",
" .w##########.. ",
" .............. ",
"  ............  ",
"                ",
"                ",
"                "};
// clang-format on

// clang-format off
const char* const FolderXpm[] = {
"16 16 4 1",
"  c None",
". c #808000",
"y c #ffff80",
"d c #c0c000",
"                ",
"                ",
"  .....         ",
" .yyyyy.        ",
" .yyyyyy......  ",
" .yyyyyyyyyyyy. ",
" .yyyyyyyyyyyy. ",
" .yyyyyyyyyyyy. ",
" .yyyyyyyyyyyy. ",
" .yyyyyyyyyyyy. ",
" .yyyyyyyyyyyy. ",
" .dddddddddddd. ",
"  ............  ",
"                ",
"                ",
"                "};
// clang-format on

// clang-format off
const char* const OpenFolderXpm[] = {
"16 16 4 1",
"  c None",
". c #808000",
"y c #ffff80",
"d c #c0c000",
"                ",
"                ",
"  .....         ",
" .ddddd.        ",
" .dddddd......  ",
" .dddddddddddd. ",
" .dd.........d. ",
" .d.yyyyyyyyy.. ",
" .d.yyyyyyyyyy. ",
" ..yyyyyyyyyy.. ",
" ..yyyyyyyyyy.  ",
" .yyyyyyyyyy..  ",
"  ...........   ",
"                ",
"                ",
"                "};
// clang-format on

// clang-format off
const char* const NewFolderXpm[] = {
"16 16 5 1",
"  c None",
". c #808000",
"y c #ffff80",
"d c #c0c000",
"r c #d00000",
"           r    ",
"        r  r  r ",
"  .....  r r r  ",
" .yyyyy.  rrr   ",
" .yyyyyy.rrrrr  ",
" .yyyyyyy.rrr.  ",
" .yyyyyyyyr r . ",
" .yyyyyyyr yr . ",
" .yyyyyyyyyyyy. ",
" .yyyyyyyyyyyy. ",
" .yyyyyyyyyyyy. ",
" .dddddddddddd. ",
"  ............  ",
"                ",
"                ",
"                "};
// clang-format on

}  // namespace

QPixmap DrivePicture()
{
    return QPixmap(DriveXpm);
}

QPixmap FolderPicture()
{
    return QPixmap(FolderXpm);
}

QPixmap OpenFolderPicture()
{
    return QPixmap(OpenFolderXpm);
}

QPixmap NewFolderPicture()
{
    return QPixmap(NewFolderXpm);
}

// Layers go from back to front: a gradient over the whole area, a translucent grid, then the two
// texts. Grid and texts sit at fixed pixel positions whatever the size, so a width below 470 clips
// the grid's right edge.
QPixmap WizardBackground(int width, int height)
{
    QPixmap picture(width, height);
    QPainter p(&picture);
    // Vertical gradient: dark blue at the top, a middle blue at 55 % of the height, near white at
    // the bottom.
    QLinearGradient sky(0, 0, 0, height);
    sky.setColorAt(0.0, QColor(0x10, 0x30, 0xa0));
    sky.setColorAt(0.55, QColor(0x70, 0x90, 0xe0));
    sky.setColorAt(1.0, QColor(0xe8, 0xee, 0xff));
    p.fillRect(0, 0, width, height, sky);
    // A faint timetable grid behind the title: five days of lessons.
    p.setPen(QColor(255, 255, 255, 60));
    for (int col = 0; col <= 5; ++col)
        p.drawLine(320 + col * 30, 8, 320 + col * 30, 44);
    for (int row = 0; row <= 4; ++row)
        p.drawLine(320, 8 + row * 9, 470, 8 + row * 9);
    QFont title(QStringLiteral("Sans Serif"));
    title.setPixelSize(30);
    title.setBold(true);
    p.setFont(title);
    p.setPen(Qt::white);
    p.drawText(24, 42, QStringLiteral("Quorvel"));
    QFont sub(QStringLiteral("Sans Serif"));
    sub.setPixelSize(12);
    p.setFont(sub);
    p.drawText(180, 40, QStringLiteral("School Time Table 1.2"));
    // Painting is finished before the pixmap is returned, so the picture handed back is complete.
    p.end();
    return picture;
}

}  // namespace setup
