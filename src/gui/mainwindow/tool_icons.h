// The pictures of the main window's tool bar that the platform's standard icons do not cover:
// the element commands drawn on a list sheet (add-element, edit-element and delete-element.svg
// of the program's resources).
#pragma once

#include <QIcon>

namespace vestrel::gui {

enum class ToolPicture { AddElement, EditElement, DeleteElement };

// The picture as the tool bar shows it when its command is on; the look of a command that is
// off is made from it, as for the standard icons.
QIcon ToolIcon(ToolPicture picture);

}  // namespace vestrel::gui
