#include "mainwindow/tree_icons.h"

namespace vestrel::gui {

QIcon ElementIcon(int index) {
  (void)index;
  return QIcon();
}

}  // namespace vestrel::gui
