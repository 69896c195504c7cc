// A configuration as JSON, walked from the field table of its layout: one member per group, an
// object for a single record, else an array of the records the group lists, each an object of
// its fields by key (or, for a group of values, the one field's value).
#pragma once

#include <cstdint>

#include "devices/fields.h"
#include "files/json.h"

namespace vestrel::files {

// The description of the area `area` of a layout whose fields `table` lists, for a device with
// `panelCount` extension panels.
Json FieldTableJson(const uint8_t* area, const FieldTable& table, unsigned panelCount);

}  // namespace vestrel::files
