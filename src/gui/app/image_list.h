// ImageList1: the pictures of the tree, the element lists and the central unit's lists, 32 by 32.
// Each is an SVG file of the program's resources (src/gui/resources/icons/<name>.svg, named by
// what it shows), drawn at the sizes asked for. Only the indices below carry a picture; the
// others give a null icon, as a row without an icon shows none.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>
#include <QString>

#include "app/icons.h"

namespace vestrel::gui {

inline constexpr int kImageListCount = kIconCount;
inline constexpr int kImageListSize = 32;

// True for the indices that carry a picture.
bool ImageList1Has(int index);

// The name of an index's picture file (":/icons/<name>.svg"); empty for an index without one.
QString ImageList1Name(int index);

// The picture of an index drawn at `size` pixels square (transparent where nothing is drawn);
// a null image for an index without a picture, or when its file is missing or no picture.
QImage DrawImageList1(int index, int size = kImageListSize);

// The picture ":/icons/<name>.svg" drawn at `size` pixels square; a null image when the file
// is missing or no picture. Also for the tool bar's own pictures.
QImage DrawPicture(const QString& name, int size);

// A picture as an icon, drawn once at each size the windows ask for (16 to 64 pixels, so that
// a dense screen gets it drawn at twice the size rather than enlarged).
QIcon PictureIcon(const QString& name);

// The pictures as icons and as 32-pixel pixmaps, drawn once. Needs the application object.
QIcon ImageList1Icon(int index);
QPixmap ImageList1Pixmap(int index);

}  // namespace vestrel::gui
