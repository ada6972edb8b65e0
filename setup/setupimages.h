#pragma once
// The installer's own pictures.
#include <QPixmap>

namespace setup {

// 16 x 16 node pictures of the folder chooser.
QPixmap DrivePicture();
QPixmap FolderPicture();
QPixmap OpenFolderPicture();
// The glyph of the chooser's create button: a folder with a star.
QPixmap NewFolderPicture();
// The wizard's background, width x height.
QPixmap WizardBackground(int width, int height);

}  // namespace setup
