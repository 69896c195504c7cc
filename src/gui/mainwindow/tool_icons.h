// The pictures of the main window's tool bar that the platform's standard icons do not cover:
// the element commands drawn on a list sheet.
#pragma once

#include <QIcon>

namespace vestrel::gui {

enum class ToolPicture { AddElement, EditElement, DeleteElement };

QIcon ToolIcon(ToolPicture picture);

}  // namespace vestrel::gui
