// The numeric fields of the windows: an edit that takes digits and Backspace only (other
// characters are dropped with a beep) and, when it carries a range, corrects an out-of-range
// value when it is left; and the up-down arrows bound to such an edit.
#pragma once

#include <QLineEdit>
#include <QWidget>
#include <optional>

#include "app/numeric_field.h"

class QToolButton;

namespace vestrel::gui {

class NumericEdit : public QLineEdit {
  Q_OBJECT
 public:
  // `digits`: how many can be typed.
  NumericEdit(const QString& objectName, int digits, QWidget* parent = nullptr);

  // The range checked when the field is left (CheckText); none by default.
  void SetRange(FieldRange range) { range_ = range; }
  const std::optional<FieldRange>& range() const { return range_; }

  // CheckText: corrects an out-of-range value to its limit with a beep and gives the field the
  // focus back. Returns true when it corrected the text.
  bool CheckText();

 protected:
  void keyPressEvent(QKeyEvent* event) override;  // CheckKeyPress
  void focusOutEvent(QFocusEvent* event) override;

 private:
  std::optional<FieldRange> range_;
};

// The two arrows beside a numeric edit. A click (or the Up and Down keys in the edit) takes the
// edit's value within the range, moves it one step without wrapping and shows it in the edit.
class UpDown : public QWidget {
  Q_OBJECT
 public:
  UpDown(const QString& objectName, QLineEdit* buddy, FieldRange range, QWidget* parent = nullptr);

  // Sets the position (kept within the range) and shows it in the edit.
  void SetPosition(int value);
  int position() const { return position_; }
  FieldRange range() const { return range_; }
  void SetRange(FieldRange range);
  // A field kept in units (a filter time in 5 or 50 ms) moves by its unit.
  void SetStep(int step) { step_ = step; }

  void StepUp() { Step(true); }
  void StepDown() { Step(false); }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void Step(bool up);

  QLineEdit* buddy_;
  FieldRange range_;
  int position_ = 0;
  int step_ = 1;
  QToolButton* up_ = nullptr;
  QToolButton* down_ = nullptr;
};

}  // namespace vestrel::gui
