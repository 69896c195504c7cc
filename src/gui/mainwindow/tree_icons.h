// The pictures of the tree nodes and list rows, by their index in the program's image list.
#pragma once

#include <QIcon>

namespace vestrel::gui {

// The picture of an index; an index without a picture (or a negative one) gives an empty icon.
QIcon ElementIcon(int index);

}  // namespace vestrel::gui
