/*
 * Edits one access password slot through the password editor model: Property opens the slot and
 * shows its caption and digits, and UpdateConfig hands the typed digits to the model, which
 * decides whether the window closes.
 */
#include "central/tw_level_pwd.h"

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "app/numeric_edit.h"

namespace vestrel::gui {

TW_LevelPwd::TW_LevelPwd(central::PasswordEditor& model, Prompt& prompt, QWidget* parent)
    : CentralToolWindow("W_LevelPwd", "Свойства", prompt, parent), model_(model) {
  QGridLayout* grid = AddPage("Password", "Пароль");
  pwd_ = AddNumber(grid, 0, "Pwd", "", {0, 9999}, central::kPasswordSize);
  // AddNumber put an empty label at row 0, column 0; it is fetched so Property can set the slot's
  // caption on it.
  labelPwd_ = qobject_cast<QLabel*>(grid->itemAtPosition(0, 0)->widget());
  labelPwd_->setObjectName(QStringLiteral("LabelPwd"));
  pwd_->setMaxLength(central::kPasswordSize);
  grid->setRowStretch(1, 1);
  grid->setColumnStretch(1, 1);
  AddButtons();
}

void TW_LevelPwd::Property(int slot) {
  model_.Open(slot);
  // A slot the model does not open leaves the window unshown.
  if (!model_.IsOpen()) return;
  labelPwd_->setText(QString::fromStdString(model_.Caption()));
  pwd_->setText(QString::fromStdString(model_.Text()));
  Open();
}

bool TW_LevelPwd::UpdateConfig(bool forOk) {
  // The digits as typed: "0012" is another password than "12".
  if (pwd_->CheckText()) return false;
  const central::Outcome o = model_.Apply(pwd_->text().toStdString(), forOk);
  // Closes only when the outcome is Ok and the model asks for closing.
  return Take(o) && o.close;
}

}  // namespace vestrel::gui
