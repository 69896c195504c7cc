/*
 * Builds the device type property page and moves a type's loop and relay counts between TypeEditor
 * and two numeric fields. Property opens the type in the model, enables the fields only when the
 * model calls the type editable, and shows its counts. UpdateConfig reads the counts back and
 * hands them to the model's Apply.
 */
#include "central/tw_tips.h"

#include <QGridLayout>
#include <QLineEdit>

#include "app/numeric_edit.h"

namespace vestrel::gui {

TW_Tips::TW_Tips(central::TypeEditor& model, Prompt& prompt, QWidget* parent)
    : CentralToolWindow("W_Tips", "Свойства", prompt, parent), model_(model) {
  QGridLayout* grid = AddPage("Module", "Прибор");
  name_ = AddReadOnly(grid, 0, "Name", "Тип прибора:");
  name_->setMaximumWidth(QWIDGETSIZE_MAX);
  // Both counts take 0..central::kMaxCount in three digits; the arrows come back through
  // upDownNumShs_ and upDownNumRele_ so Property can set their position.
  numShs_ = AddNumber(grid, 1, "NumShs", "Шлейфов:", {0, central::kMaxCount}, 3, &upDownNumShs_,
                      "UpDownNumShs");
  numRele_ = AddNumber(grid, 2, "NumRele", "Реле:", {0, central::kMaxCount}, 3, &upDownNumRele_,
                       "UpDownNumRele");
  grid->setRowStretch(3, 1);
  grid->setColumnStretch(1, 1);
  AddButtons();
}

void TW_Tips::Property(int type) {
  model_.Open(type);
  // If the model did not open the type, the window is not opened and the fields keep what they
  // showed before.
  if (!model_.IsOpen()) return;
  const bool editable = model_.Editable();
  name_->setText(QString::fromStdString(model_.Name()));
  for (QWidget* w : {static_cast<QWidget*>(numShs_), static_cast<QWidget*>(upDownNumShs_),
                     static_cast<QWidget*>(numRele_), static_cast<QWidget*>(upDownNumRele_)})
    w->setEnabled(editable);
  upDownNumShs_->SetPosition(model_.loops());
  upDownNumRele_->SetPosition(model_.relays());
  Open();
}

bool TW_Tips::UpdateConfig(bool forOk) {
  int loops = 0, relays = 0;
  // For a type that is not editable the fields are not read, so Apply gets 0 and 0; a field that
  // does not parse stops here before the model is touched.
  if (model_.Editable() && (!ReadNumber(numShs_, loops) || !ReadNumber(numRele_, relays))) return false;
  // Returns false for Apply even on success, and true only for OK whose outcome Take accepted.
  return Take(model_.Apply(loops, relays, forOk)) && forOk;
}

}  // namespace vestrel::gui
