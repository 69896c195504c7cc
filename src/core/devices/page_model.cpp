/*
 * Models one property page: it resolves a page form's controls against a field table, loads the
 * values of one or more selected records from an area, tracks the user's edits, and writes them
 * back. The constructor rejects a form that does not resolve, then gives each control its own copy
 * of its field. A bit check's copy is narrowed to that one bit. Fill must come first, since it
 * sets the records that Store later writes. Pick, SetCheck and EnterText change values and mark
 * controls as set. Shape hooks run after Fill and after picks or clicks. Store writes only
 * controls that are both set and determinate.
 */
#include "devices/page_model.h"

#include <algorithm>
#include <bit>
#include <set>
#include <stdexcept>

#include "app/i18n.h"
#include "app/text_format.h"

namespace vestrel {
namespace {

// The n-th set bit of a mask, alone; 0 when the mask has fewer bits.
uint16_t NthBit(uint16_t mask, int n) {
  // Example: mask 0xF8 with n = 2 skips bits 3 and 4 and returns 0x20. With n = 5 the bits run
  // out, so it returns 0.
  for (int b = 0; b < 16; ++b)
    if ((mask >> b) & 1) {
      if (n == 0) return static_cast<uint16_t>(1u << b);
      --n;
    }
  return 0;
}

// Where a control keeps the value of a page record: its record and element in its field's group.
struct Place {
  // The record within the field's group.
  int record;
  // The element within the field's array; it is 0 for a single field.
  int element;
};
Place PlaceOf(const Control& c, int pageRecord) {
  // A control that names its own group reads that group's fixed record, with the page record as
  // element. Example: record 2 on page record 6 gives {2, 6}.
  if (c.form->group) return {c.form->record, pageRecord};
  return {pageRecord, 0};
}

// The control's value in a record: a combo's row (-1 for a code the table lacks), a box's
// state, a number as shown.
int Read(const Control& c, const uint8_t* area, int pageRecord) {
  const Place p = PlaceOf(c, pageRecord);
  const int v = FieldValue(area, c.field, p.record, p.element);
  switch (c.kind()) {
    case ControlKind::Combo:
      // A combo holds the table row, not the stored code; RowOfCode maps the code back.
      return RowOfCode(c.items(), static_cast<unsigned>(v));
    case ControlKind::Check:
      return v != 0 ? 1 : 0;
    case ControlKind::Number:
      // Example: a stored 5 with scale 10 reads as 50.
      return v * c.field.scale;
  }
  return 0;
}

void Write(const Control& c, uint8_t* area, int pageRecord) {
  const Place p = PlaceOf(c, pageRecord);
  const int v = c.value.value();
  switch (c.kind()) {
    case ControlKind::Combo:
      // A row outside the table writes nothing.
      if (v >= 0 && static_cast<std::size_t>(v) < c.items().size())
        SetFieldValue(area, c.field, p.record, p.element, c.items()[static_cast<std::size_t>(v)].code);
      break;
    case ControlKind::Check:
      SetFieldValue(area, c.field, p.record, p.element, v ? 1 : 0);
      break;
    case ControlKind::Number:
      // Integer division truncates, so 57 with scale 10 stores 5. A scale of 0 or less divides by
      // 1.
      SetFieldValue(area, c.field, p.record, p.element, v / (c.field.scale > 0 ? c.field.scale : 1));
      break;
  }
}

// A stored field that a control can write back: a number of one to sixteen bits.
bool Writable(const Field& f) {
  switch (f.encoding) {
    case Encoding::Byte:
    case Encoding::Word:
    case Encoding::SignedWord:
    case Encoding::Nibble:
      return true;
    default:
      return false;
  }
}

// The field a control shows, or why it has none.
const Field* Resolve(const PageForm& page, const ControlForm& c, const FieldTable& table, std::string& fault) {
  // The checks run in order and the first failure sets fault. A control without its own group uses
  // the page's group.
  const char* groupKey = c.group ? c.group : page.group;
  const FieldGroup* g = FindGroup(table, groupKey);
  if (!g) {
    fault = "no group " + std::string(groupKey);
    return nullptr;
  }
  const Field* f = FindField(*g, c.field);
  if (!f) {
    fault = "no field " + std::string(groupKey) + "." + c.field;
    return nullptr;
  }
  if (!Writable(*f)) {
    fault = "field " + std::string(c.field) + " is not a stored number";
    return nullptr;
  }
  // A bit index is allowed only on a check box, and the field's mask must have that many set bits.
  if (c.bit >= 0 && (c.kind != ControlKind::Check || NthBit(f->mask, c.bit) == 0)) {
    fault = "field " + std::string(c.field) + " has no bit " + std::to_string(c.bit);
    return nullptr;
  }
  if (c.kind == ControlKind::Combo && f->values.empty()) {
    fault = "field " + std::string(c.field) + " has no codes to offer";
    return nullptr;
  }
  if (c.range) {
    const FieldRange whole = ShownRange(*f);
    // Example: kDependenceTime 0..60 resolves only if time1's shown range holds both 0 and 60.
    if (c.kind != ControlKind::Number || c.range->minimum > c.range->maximum || c.range->minimum < whole.minimum ||
        c.range->maximum > whole.maximum) {
      fault = "range " + std::to_string(c.range->minimum) + " to " + std::to_string(c.range->maximum) +
              " does not fit field " + c.field;
      return nullptr;
    }
  }
  return f;
}

}  // namespace

// The range is the field's minimum and FieldMax, which Resolve and the constructor use as the
// default bounds.
FieldRange ShownRange(const Field& field) { return {field.min, FieldMax(field)}; }

// Unlike the constructor, this collects every fault. A control can add two: a repeated name and a
// resolve failure.
std::vector<std::string> FormFaults(const PageForm& form, const FieldTable& table) {
  std::vector<std::string> faults;
  std::set<std::string_view> names;
  for (const ControlForm& c : form.controls) {
    const std::string where = std::string(form.name) + "." + c.name + ": ";
    if (!names.insert(c.name).second) faults.push_back(where + "named twice");
    std::string fault;
    if (!Resolve(form, c, table, fault)) faults.push_back(where + fault);
  }
  return faults;
}

int Control::code() const {
  // The result is -1 when indeterminate or when the row is outside the table, so shape hooks can
  // treat both as "no type".
  if (!value.determinate() || value.value() < 0 || static_cast<std::size_t>(value.value()) >= items().size()) return -1;
  return items()[static_cast<std::size_t>(value.value())].code;
}

int Control::digits() const {
  if (form->digits > 0) return form->digits;
  // Example: a maximum of 255 gives 3 digits, and a maximum of 1000 gives 4.
  return std::max(3, static_cast<int>(std::to_string(range().maximum).size()));
}

// An indeterminate value shows as empty text.
std::string Control::Text() const {
  return value.determinate() ? std::to_string(value.value()) : std::string();
}

PageModel::PageModel(const PageForm& form, const FieldTable& table) : form_(&form) {
  // Only the first fault goes into the exception message; FormFaults lists them all.
  if (const std::vector<std::string> faults = FormFaults(form, table); !faults.empty())
    throw std::logic_error("page " + std::string(form.name) + " does not resolve: " + faults.front());
  for (const ControlForm& cs : form.controls) {
    std::string fault;
    // Resolve cannot fail here because FormFaults has just passed the same checks.
    const Field* f = Resolve(form, cs, table, fault);
    Control c;
    c.form = &cs;
    c.field = *f;
    // The narrowed mask makes Read and Write touch only the check's own bit of a shared field.
    if (cs.bit >= 0) c.field.mask = NthBit(f->mask, cs.bit);
    c.caption = cs.caption ? cs.caption : f->caption;
    c.bounds = cs.range.value_or(ShownRange(*f));
    controls_.push_back(std::move(c));
  }
}

Control* PageModel::Find(std::string_view name) {
  for (Control& c : controls_)
    if (name == c.form->name) return &c;
  return nullptr;
}

const Control* PageModel::Find(std::string_view name) const {
  // The const overload reuses the non-const search through const_cast.
  return const_cast<PageModel*>(this)->Find(name);
}

Control& PageModel::operator[](std::string_view name) {
  if (Control* c = Find(name)) return *c;
  throw std::out_of_range("the page has no control " + std::string(name));
}

const Control& PageModel::operator[](std::string_view name) const {
  return const_cast<PageModel&>(*this)[name];
}

Control& PageModel::operator[](ControlHandle handle) {
  // Controls are matched by form pointer, so a handle built on another form throws.
  for (Control& c : controls_)
    if (c.form == handle.form) return c;
  throw std::out_of_range("the control is not on page " + std::string(form_->name));
}

const Control& PageModel::operator[](ControlHandle handle) const {
  return const_cast<PageModel&>(*this)[handle];
}

// Rows are relative to firstRecord. Example: firstRecord 0 and rows {2, 5} give records 2 and 5.
// Every control is reset first, so a refill forgets earlier edits.
void PageModel::Fill(const uint8_t* area, const std::vector<int>& rows, int firstRecord) {
  rows_ = rows;
  records_.clear();
  for (int row : rows) records_.push_back(firstRecord + row);
  for (Control& c : controls_) {
    c.value = MultiValue::Indeterminate();
    c.set = false;
  }
  for (std::size_t i = 0; i < records_.size(); ++i) {
    for (Control& c : controls_) {
      const int v = Read(c, area, records_[i]);
      // A code missing from the combo's table makes the value indeterminate. Take keeps it so for
      // the later records.
      if (c.kind() == ControlKind::Combo && v < 0)
        c.value = MultiValue::Indeterminate();
      else
        c.value.Take(v, i == 0);
    }
  }
  Shape(area);
}

std::string PageModel::Caption() const {
  using text::Fmt;
  // Example: one row 4 with numberBase 1 gives "Шлейф - №5". Three rows give the plural with the
  // count 3. No rows give the plain caption.
  if (rows_.size() == 1 && form_->one)
    return Fmt(_("%s - №%d"), _(form_->one), rows_.front() + form_->numberBase);
  if (rows_.size() > 1 && form_->many)
    return Fmt(_("%s - %d"), _(form_->many), static_cast<int>(rows_.size()));
  return _(form_->caption);
}

void PageModel::Pick(std::string_view name, int row) {
  Control& c = (*this)[name];
  // A row outside the table leaves the combo indeterminate.
  c.value = row >= 0 && static_cast<std::size_t>(row) < c.items().size() ? MultiValue::Of(row)
                                                                          : MultiValue::Indeterminate();
  c.set = true;
  // The pick hook runs only for the page's first control, and only when that control is
  // determinate.
  if (form_->pick && !controls_.empty() && &c == &controls_.front() && c.value.determinate()) {
    // The defaults the picked type loads count as set where they change what is shown.
    std::vector<MultiValue> before;
    for (const Control& other : controls_) before.push_back(other.value);
    form_->pick(*this, c.code());
    for (std::size_t i = 0; i < controls_.size(); ++i)
      if (!(controls_[i].value == before[i])) controls_[i].set = true;
  }
  // A null area tells the shape hook this shaping follows an edit, not a Fill.
  Shape(nullptr);
}

void PageModel::SetCheck(std::string_view name, MultiValue state) {
  Control& c = (*this)[name];
  // Any nonzero state is stored as 1.
  c.value = state.determinate() ? MultiValue::Of(state.value() ? 1 : 0) : state;
  c.set = true;
  // Only the form's clickShapes control reshapes the page.
  if (form_->clickShapes.form == c.form) Shape(nullptr);
}

bool PageModel::EnterText(std::string_view name, std::string& text) {
  Control& c = (*this)[name];
  // Text that was never edited and still matches the loaded value is not marked set, so a field
  // left as shown is not written back.
  if (!c.set && text == c.Text()) return false;
  c.set = true;
  const bool corrected = ClampFieldText(text, c.range());
  int32_t v = 0;
  // Empty or unparsable text leaves the control indeterminate, and Store then skips it.
  c.value = !text.empty() && ParseFieldInteger(text, v) ? MultiValue::Of(v) : MultiValue::Indeterminate();
  return corrected;
}

// Each selected record gets every set, determinate value. An indeterminate control leaves each
// record's own stored value.
void PageModel::Store(uint8_t* area) const {
  for (int record : records_)
    for (const Control& c : controls_)
      if (c.set && c.value.determinate()) Write(c, area, record);
}

void PageModel::Shape(const uint8_t* area) {
  // Forms without a shape hook are left as built.
  if (form_->shape) form_->shape(*this, area);
}

}  // namespace vestrel
