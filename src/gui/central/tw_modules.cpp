/*
 * Edits the device at a bus address through the device editor model. Property refills the type
 * combo from the model's type list, selects the initial item and shows its counts; choosing
 * another type shows that type's loop, relay and indicator counts. Apply/OK and "&Новый" read the
 * address field and hand it to the model, "&Новый" reopening the window on the model's new
 * address.
 */
#include "central/tw_modules.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>

#include "app/numeric_edit.h"

namespace vestrel::gui {

TW_Modules::TW_Modules(central::DeviceEditor& model, Prompt& prompt, QWidget* parent)
    : CentralToolWindow("W_Modules", "Свойства", prompt, parent), model_(model) {
  QGridLayout* grid = AddPage("Module", "Прибор");
  // Addresses run from 1 to kAddresses - 1.
  addressModule_ = AddNumber(grid, 0, "AddressModule", "Адрес прибора:", {1, kAddresses - 1}, 3,
                             &upDownAddressModule_, "UpDownAddressModule");
  // Left empty here; Property fills it on each opening from the model's types.
  tip_ = AddCombo(grid, 1, "Tip", "Тип прибора:", {});
  numShs_ = AddReadOnly(grid, 2, "NumShs", "Шлейфов:");
  numRele_ = AddReadOnly(grid, 3, "NumRele", "Реле:");
  numInd_ = AddReadOnly(grid, 4, "NumInd", "Индикаторов:");
  grid->setRowStretch(5, 1);
  grid->setColumnStretch(1, 1);
  QPushButton* buttAdd = MakeButton("ButtAdd", "&Новый");
  AddButtons({buttAdd});
  connect(buttAdd, &QPushButton::clicked, this, &TW_Modules::ButtAddClick);
  // activated fires only on the person's choice, not on setCurrentIndex in Property, which shows
  // the initial counts itself.
  connect(tip_, &QComboBox::activated, this, &TW_Modules::TipChange);
}

void TW_Modules::Property(int address, bool newMode) {
  model_.Open(address, newMode);
  // An address the model does not open leaves the window unshown.
  if (!model_.IsOpen()) return;
  tip_->clear();
  for (const central::TypeChoice& t : model_.Types()) tip_->addItem(QString::fromStdString(t.name));
  tip_->setCurrentIndex(model_.InitialItem());
  ShowCounts(model_.InitialCounts());
  upDownAddressModule_->SetPosition(address);
  Open();
}

void TW_Modules::ShowCounts(const central::TypeCounts& counts) {
  numShs_->setText(QString::fromStdString(counts.loops));
  numRele_->setText(QString::fromStdString(counts.relays));
  numInd_->setText(QString::fromStdString(counts.indicators));
}

void TW_Modules::TipChange() { ShowCounts(model_.CountsOf(tip_->currentIndex())); }

bool TW_Modules::UpdateConfig(bool forOk) {
  int address = 0;
  if (!ReadNumber(addressModule_, address)) return false;
  // OK closes only when the outcome is Ok; Apply never closes.
  return Take(model_.Apply(address, tip_->currentIndex())) && forOk;
}

void TW_Modules::ButtAddClick() {
  int address = 0;
  if (!ReadNumber(addressModule_, address)) return;
  // On success the window reopens in new mode at the model's address, not the one typed.
  if (!Take(model_.NewDevice(address))) return;
  Property(model_.address(), true);
}

}  // namespace vestrel::gui
