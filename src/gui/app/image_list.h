// ImageList1: the pictures of the tree, the element lists and the central unit's lists, 32 by 32,
// drawn by the program at start-up. Only the indices below carry a picture; the others give a
// null icon, as a row without an icon shows none.
#pragma once

#include <QIcon>
#include <QImage>
#include <QPixmap>

#include "app/icons.h"

namespace vestrel::gui {

inline constexpr int kImageListCount = kIconCount;
inline constexpr int kImageListSize = 32;

// True for the indices that carry a picture.
bool ImageList1Has(int index);

// The picture of an index drawn at `size` pixels square (transparent where nothing is drawn);
// a null image for an index without a picture.
QImage DrawImageList1(int index, int size = kImageListSize);

// The pictures as icons (32 and 64 pixels, for the list's large icons and for dense screens)
// and as 32-pixel pixmaps, drawn once. Needs the application object.
QIcon ImageList1Icon(int index);
QPixmap ImageList1Pixmap(int index);

}  // namespace vestrel::gui
