/*
 * Checks and converts the text of numeric edit fields: which keys pass, a strict 32-bit integer
 * parse, the clamp applied when a field is left, the conversion error message, and up-down arrow
 * stepping. ParseFieldInteger is the shared core; ClampFieldText and UpDownStep each fall back on
 * another value when it refuses a text.
 */
#include "app/numeric_field.h"

#include <algorithm>
#include <limits>

#include "app/i18n.h"

namespace vestrel {

bool NumericKeyPasses(char32_t ch) { return (ch >= U'0' && ch <= U'9') || ch == 8; }

bool ParseFieldInteger(const std::string& text, int32_t& value) {
  std::size_t i = 0;
  bool negative = false;
  // A leading sign is consumed here; only "-" sets negative, "+" is accepted and ignored.
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // Refuses both an empty text and a bare sign such as "-".
  if (i == text.size()) return false;
  int64_t v = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return false;
    v = v * 10 + (text[i] - '0');
    // The bound is max + 1 so that "-2147483648" can gather 2147483648 before negation; a longer
    // run stops here, which also keeps v from overflowing.
    if (v > int64_t{std::numeric_limits<int32_t>::max()} + 1) return false;
  }
  if (negative) v = -v;
  // Catches "2147483648" and "+2147483648", which passed the loop's wider bound.
  if (v > std::numeric_limits<int32_t>::max() || v < std::numeric_limits<int32_t>::min())
    return false;
  value = static_cast<int32_t>(v);
  return true;
}

bool ClampFieldText(std::string& text, FieldRange range) {
  if (text.empty()) return false;
  int32_t v = 0;
  if (!ParseFieldInteger(text, v)) {
    // Only digits can be typed; a longer run of them than the field can hold is above any limit.
    const bool digits = std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
    if (!digits) return false;
    v = std::numeric_limits<int32_t>::max();
  }
  // Example with range {1, 255}: "300" becomes "255", "0" becomes "1", "99" stays and returns
  // false.
  if (v > range.maximum) {
    text = std::to_string(range.maximum);
    return true;
  }
  if (v < range.minimum) {
    text = std::to_string(range.minimum);
    return true;
  }
  return false;
}

void ShowConversionError(Prompt& prompt, const std::string& text) {
  std::string message = _("\"%s\" не является целым числом.");
  const auto at = message.find("%s");
  if (at != std::string::npos) message.replace(at, 2, text);
  prompt.Message(_("Ошибка"), message, PromptIcon::Error);
}

int UpDownPosition(int value, FieldRange range) {
  return std::clamp(value, range.minimum, range.maximum);
}

int UpDownStep(const std::string& text, int position, FieldRange range, bool up, int step) {
  if (step < 1) step = 1;
  int32_t v = 0;
  // A text that is no number falls back to the last position; either is clamped into the range
  // first.
  int p = ParseFieldInteger(text, v) ? UpDownPosition(v, range) : UpDownPosition(position, range);
  // To the next multiple of the step in the direction of the arrow, within the range.
  if (up && p < range.maximum) p = std::min(range.maximum, (p / step + 1) * step);
  // Example with step 5: p = 12 goes up to 15 and down to 10; p = 15 goes down to 10, because p -
  // 1 keeps an exact multiple from staying in place.
  if (!up && p > range.minimum) p = std::max(range.minimum, (p - 1) / step * step);
  return p;
}

}  // namespace vestrel
