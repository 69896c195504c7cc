// The central unit's side of the main window's element commands: the element a new one takes
// (add) and the deletion with its cascades (delete, after the question). Which window the
// property command opens for a row of its lists is the central unit's descriptor's
// (lists/properties.h).
#pragma once

#include <optional>

#include "central/editing.h"
#include "devices/window_kind.h"

namespace vestrel::central {

struct NewElement {
  PropertyWindowKind window = PropertyWindowKind::None;  // the list's window
  int index = -1;                 // type code, bus address, zone or group position
  std::optional<Notice> refusal;  // nothing free
};
// The add command on the list of `groupCode` (device types, devices, zones, zone groups).
NewElement NewElementOf(int groupCode, const uint8_t* image);

inline constexpr const char* kDeleteCaption = "Удаление элемента";
inline constexpr const char* kDeleteQuestion = "Вы действительно хотите удалить элемент?";
bool Deletable(int groupCode);
// Deletes the element of a row (its state index) with everything that refers to it. A
// catalogue type and the system zone are not deleted: the outcome carries no row change.
Outcome DeleteElement(int groupCode, int state, uint8_t* image);

}  // namespace vestrel::central
