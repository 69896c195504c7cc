/*
 * Looks up a picture in the program's first image list, passing the index on unchanged.
 */
#include "mainwindow/tree_icons.h"

#include "app/image_list.h"

namespace vestrel::gui {

QIcon ElementIcon(int index) { return ImageList1Icon(index); }

}  // namespace vestrel::gui
