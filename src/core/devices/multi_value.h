// The value of one control of a property page while several elements are edited at once. The
// first element sets it; any further element whose value differs makes it indeterminate, and it
// stays so. An indeterminate control is shown without a value (a combo without a selected row,
// a grayed check box, an empty numeric field) and stores nothing.
#pragma once

namespace vestrel {

class MultiValue {
 public:
  MultiValue() = default;
  static MultiValue Of(int value) { return MultiValue(true, value); }
  static MultiValue Indeterminate() { return MultiValue(false, 0); }

  bool determinate() const { return determinate_; }
  // The value; meaningless when indeterminate.
  int value() const { return value_; }

  // The first-element / further-elements rule.
  void Take(int value, bool first) {
    if (first)
      *this = Of(value);
    else if (determinate_ && value_ != value)
      *this = Indeterminate();
  }

  bool operator==(const MultiValue& other) const {
    return determinate_ == other.determinate_ && (!determinate_ || value_ == other.value_);
  }

 private:
  MultiValue(bool determinate, int value) : determinate_(determinate), value_(value) {}
  bool determinate_ = false;
  int value_ = 0;
};

}  // namespace vestrel
