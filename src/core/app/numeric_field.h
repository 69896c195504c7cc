// The numeric edit fields of the windows: which keys reach them, the range check when they are
// left, and the integer conversion of their text.
#pragma once

#include <cstdint>
#include <string>

#include "app/prompt.h"

namespace vestrel {

// Only the digits "0" to "9" and Backspace (8) reach a numeric field; any other character is
// dropped with a beep.
bool NumericKeyPasses(char32_t ch);

// The range a field carries in its tag: minimum = tag / 10000, maximum = tag % 10000.
struct FieldRange {
  int minimum = 0;
  int maximum = 0;
};
constexpr FieldRange RangeOfTag(int tag) { return {tag / 10000, tag % 10000}; }
// The range of an up-down's tag in the relay time fields: minimum x 100000 + maximum.
constexpr FieldRange RangeOfUpDownTag(int tag) { return {tag / 100000, tag % 100000}; }

// The check when a field loses the focus: an empty text stays; a value above the maximum
// becomes the maximum, one below the minimum the minimum. Returns true when the text was
// corrected (the window beeps and gives the field the focus back).
bool ClampFieldText(std::string& text, FieldRange range);

// Strict decimal conversion of a field's text: an optional sign and digits only, within 32 bits.
bool ParseFieldInteger(const std::string& text, int32_t& value);

// The conversion error of a text that is no integer, with caption "Ошибка".
void ShowConversionError(Prompt& prompt, const std::string& text);

// An up-down control bound to a field: the position within [minimum, maximum] taken from the
// field's text (the last position when the text is no number), moved one step up or down
// without wrapping. A field kept in units of `step` (a filter time in 5 ms) moves to the next
// multiple of the step.
int UpDownStep(const std::string& text, int position, FieldRange range, bool up, int step = 1);
// A value shown through an up-down control: kept within its range.
int UpDownPosition(int value, FieldRange range);

}  // namespace vestrel
