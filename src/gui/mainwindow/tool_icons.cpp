#include "mainwindow/tool_icons.h"

#include "app/image_list.h"

namespace vestrel::gui {

QIcon ToolIcon(ToolPicture picture) {
  // In the order of ToolPicture.
  static constexpr const char* kNames[] = {"add-element", "edit-element", "delete-element"};
  return PictureIcon(QString::fromLatin1(kNames[static_cast<int>(picture)]));
}

}  // namespace vestrel::gui
