// Where a tool window opens: beside what it must not cover (the rows a person clicks while it
// is open), on the same screen.
#pragma once

#include <QRect>

class QWidget;

namespace vestrel::gui {

// Moves `window` (its frame) next to `avoid`, in global coordinates: right of it where the
// screen has room, else left of it; else below `keep` (or above it) when given, else over the
// right end of `avoid`; always within the screen.
void PlaceBeside(QWidget* window, const QRect& avoid, const QRect& keep = {});

// The rectangle a widget covers on the screen.
QRect GlobalRect(const QWidget* widget);

}  // namespace vestrel::gui
