// Property pages as models. A page edits one group of a layout's field table (the loops, the
// relays, the inputs, the module settings ...) for the elements selected in the main window's
// list: it is filled from them in list order, each control by the shared multi-selection rule
// (devices/multi_value.h), and stored back into every one of them, writing only the controls
// that are determinate. A page is declared as data beside its family's image code: its controls
// name the fields they show and take their numeric ranges from them (a form names another range
// only where the window limits a field further), and a family adds the rules that shape the page
// by the code it shows (a type decides which fields are seen and their ranges) and the defaults
// of a picked type. A control that does not resolve to a field of its group is an error of the
// form, not a control left out.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "app/numeric_field.h"
#include "devices/code_table.h"
#include "devices/fields.h"
#include "devices/multi_value.h"

namespace vestrel {

class PageModel;

enum class ControlKind : uint8_t { Combo, Check, Number };

struct ControlForm {
  const char* name = "";        // the control's name in its window ("TipShs")
  ControlKind kind = ControlKind::Number;
  const char* field = "";       // key of the field it shows, in the page's group
  const char* caption = nullptr;  // label or box text (a catalogue key); null: the field's caption
  const char* hint = nullptr;     // the control's hint (a catalogue key)
  // Number: the range of the shown value where the window limits the field further than its
  // table does; none: the field's own range.
  std::optional<FieldRange> range = std::nullopt;
  int digits = 0;               // Number: how many can be typed; 0: those of its largest value, at least 3
  int bit = -1;                 // Check over one bit of a wider field: the n-th bit of its mask
  // The field lies in another group: in its record `record`, at the element that is the
  // page's record (the delay of relay k by loop i is element i of relay record k).
  const char* group = nullptr;
  int record = 0;

  constexpr ControlForm Within(FieldRange r) const { ControlForm c = *this; c.range = r; return c; }
};

// The usual controls: a combo over a field's code table, a check box over a flag (or the n-th
// bit of a wider field), a numeric field.
constexpr ControlForm ComboOf(const char* name, const char* field, const char* caption = nullptr) {
  return {.name = name, .kind = ControlKind::Combo, .field = field, .caption = caption};
}
constexpr ControlForm CheckOf(const char* name, const char* field, const char* caption = nullptr, int bit = -1) {
  return {.name = name, .kind = ControlKind::Check, .field = field, .caption = caption, .bit = bit};
}
constexpr ControlForm NumberOf(const char* name, const char* field, const char* caption = nullptr) {
  return {.name = name, .kind = ControlKind::Number, .field = field, .caption = caption};
}

// A control of a page as the page's rules reach it: taken from the page's control list by name
// when the page is declared, so that a name the list lacks does not compile.
struct ControlHandle {
  const ControlForm* form = nullptr;
};
template <std::size_t N>
consteval ControlHandle HandleOf(const ControlForm (&controls)[N], std::string_view name) {
  for (const ControlForm& c : controls)
    if (name == c.name) return {&c};
  throw "the control list has no control of this name";
}

struct PageForm {
  const char* name = "";     // "Shs", "Rele", "Module" ...
  const char* caption = "";  // the page's caption before it is filled (a catalogue key)
  const char* group = "";    // the field group the page edits
  // Caption after filling: "%s - №%d" with `one` and the row's number, "%s - %d" with `many`
  // and the count of rows. Null: the caption stays.
  const char* one = nullptr;
  const char* many = nullptr;
  int numberBase = 1;  // the number a row shows: its index in the list + numberBase
  std::span<const ControlForm> controls = {};
  // Shapes the page by what it shows: visibility, captions and ranges. `area` is the image
  // while the page is filled and null after a person changed a control.
  void (*shape)(PageModel& page, const uint8_t* area) = nullptr;
  // The defaults that picking a row of the page's first combo loads, by the row's code, before
  // the page is shaped.
  void (*pick)(PageModel& page, int code) = nullptr;
  // A page that refuses to be stored names the control that gets the focus (with a beep).
  const char* (*refuse)(const PageModel& page) = nullptr;
  // The check box whose click shapes the page again.
  ControlHandle clickShapes = {};
};

// The range a field shows: its minimum to its maximum (what its bits and scale allow unless its
// table says less).
FieldRange ShownRange(const Field& field);

// What keeps the controls of a page form from resolving against a field table, one line each:
// a group or field key the table lacks, a bit the field's mask does not have, a combo over a
// field without codes, a control over a field that is not stored, a range wider than the
// field's, a name twice. Empty when every control resolves.
std::vector<std::string> FormFaults(const PageForm& form, const FieldTable& table);

// One control as the page shows it now.
struct Control {
  const ControlForm* form = nullptr;
  Field field;        // the field it reads and writes (one bit of it for a Check over a bit)
  MultiValue value;   // Combo: the row; Check: 0 or 1; Number: the shown value
  // The person set it since the page was filled: typed, picked, clicked, or loaded with the
  // defaults of a type the person picked. Only such a control is stored.
  bool set = false;
  bool visible = true;
  std::string caption;  // catalogue key
  FieldRange bounds;    // Number: the range of the shown value now (shaping may change it)

  ControlKind kind() const { return form->kind; }
  CodeTable items() const { return field.values; }
  // Combo: the code of the row shown; -1 when it shows none or is indeterminate.
  int code() const;
  FieldRange range() const { return bounds; }
  int step() const { return field.scale; }  // a filter time moves in its unit
  int digits() const;
  // A Number's text: its value, or empty when indeterminate.
  std::string Text() const;
};

class PageModel {
 public:
  // The page over `table`, the field table of the layout it edits. Throws std::logic_error when
  // a control does not resolve (FormFaults).
  PageModel(const PageForm& form, const FieldTable& table);

  const PageForm& form() const { return *form_; }
  std::vector<Control>& controls() { return controls_; }
  const std::vector<Control>& controls() const { return controls_; }
  Control* Find(std::string_view name);
  const Control* Find(std::string_view name) const;
  // The control by name; the page must have it.
  Control& operator[](std::string_view name);
  const Control& operator[](std::string_view name) const;
  // The control of a handle into this page's control list.
  Control& operator[](ControlHandle handle);
  const Control& operator[](ControlHandle handle) const;

  // Fills the page from the list rows `rows` (indices in list order) of an area; row j is
  // record `firstRecord` + j. The first row sets every control, each further row makes the
  // controls whose value differs indeterminate. Then the page is shaped.
  void Fill(const uint8_t* area, const std::vector<int>& rows, int firstRecord = 0);
  // The single record of a page without a list (module settings, timers).
  void FillRecord(const uint8_t* area) { Fill(area, {0}); }
  const std::vector<int>& rows() const { return rows_; }
  const std::vector<int>& records() const { return records_; }

  // The page caption after filling, translated.
  std::string Caption() const;

  // A person's actions. Picking a combo row (-1: none) loads the page's defaults for the code
  // of the first combo's row and shapes the page; a check box takes its state (indeterminate:
  // grayed) and shapes the page.
  void Pick(std::string_view name, int row);
  void SetCheck(std::string_view name, MultiValue state);
  // A numeric field is left with `text`: an empty text makes it indeterminate; a value out of
  // the range becomes the nearest limit, written back into `text`. Returns true when the text
  // was corrected (the window beeps and gives the field the focus back). A text that is no
  // number leaves the field indeterminate. The text the page shows, not yet changed, is left
  // as it is: a loaded value outside a range the person never touched stays as loaded.
  bool EnterText(std::string_view name, std::string& text);

  // The control that keeps the page from being stored, or null.
  const char* Refusal() const { return form_->refuse ? form_->refuse(*this) : nullptr; }

  // Stores the controls the person set that are determinate into every record of the last
  // fill, in list order; an indeterminate control, and one the person did not set, leaves each
  // record's own value.
  void Store(uint8_t* area) const;

 private:
  void Shape(const uint8_t* area);

  const PageForm* form_;
  std::vector<Control> controls_;
  std::vector<int> rows_;
  std::vector<int> records_;
};

}  // namespace vestrel
