/*
 * Builds the central unit property window and ties it to the bus. The address and the clock act on
 * the unit at once, while the unit settings are decoded from the current image bytes and stored
 * back into them. Property decides from the module entry whether the settings apply, shows or
 * hides their controls together with OK, fills them, and starts a one-second timer that redraws
 * the clock label until the window hides. UpdateConfig rebuilds UnitSettings from the image,
 * overlays the control values and stores the result.
 */
#include "central/tw_ulma_property.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

#include "app/numeric_edit.h"
#include "bus/address_clock.h"
#include "central/tw_tune_uart.h"

namespace vestrel::gui {

TW_ULMA_Property::TW_ULMA_Property(Bus& bus, Prompt& prompt, QWidget* parent)
    : CentralToolWindow("W_ULMA_Property", "Ралеф-УЛМА", prompt, parent), bus_(bus) {
  QGridLayout* grid = AddPage("Module", "Прибор");
  // The address spans 1..kAddresses-1, so 0 is never offered.
  addressModule_ = AddNumber(grid, 0, "AddressModule", "Адрес прибора:", {1, kAddresses - 1}, 3,
                             &upDownAddressModule_, "UpDownAddressModule");
  // This button writes a new address to the unit on its own, apart from OK.
  QPushButton* buttChengeAdr = MakeButton("ButtChengeAdr", "Записать");
  grid->addWidget(buttChengeAdr, 0, 2);
  // Modbus addresses are bounded to 1..254.
  adrModbus_ = AddNumber(grid, 1, "AdrModbus", "Адрес ModBus:", {1, 254}, 3, &upDownAdrModbus_,
                         "UpDownAdrModbus");

  auto* groupBoxTime = new QGroupBox(TrKey("Синхронизация времени"));
  groupBoxTime->setObjectName(QStringLiteral("GroupBoxTime"));
  auto* time = new QHBoxLayout(groupBoxTime);
  auto* labelTime = new QLabel(TrKey("Текущее время:"));
  labelTime->setObjectName(QStringLiteral("LabelTime"));
  // Placeholder text, replaced when Property first calls ShowTime.
  curentTime_ = new QLabel(QStringLiteral("dd.mm.yyyy hh:mm:ss"));
  curentTime_->setObjectName(QStringLiteral("CurentTime"));
  QPushButton* buttSetTime = MakeButton("ButtSetTime", "Синхронизировать");
  time->addWidget(labelTime);
  time->addWidget(curentTime_);
  time->addStretch();
  time->addWidget(buttSetTime);
  grid->addWidget(groupBoxTime, 2, 0, 1, 3);

  // Only the first two alert names and the first three language names are offered; the combo index
  // is the value kept in UnitSettings.
  alertTune_ = AddCombo(grid, 3, "AlertTune", "Режим оповещения:",
                        {central::kAlertRestoreNames[0], central::kAlertRestoreNames[1]});
  langTune_ = AddCombo(grid, 4, "LangTune", "Язык интерфейса:",
                       {central::kUnitLanguageNames[0], central::kUnitLanguageNames[1],
                        central::kUnitLanguageNames[2]});
  auto check = [&](int row, const char* name, const char* caption) {
    auto* box = new QCheckBox(TrKey(caption));
    box->setObjectName(QString::fromLatin1(name));
    box->setLayoutDirection(Qt::RightToLeft);  // the caption before the box
    grid->addWidget(box, row, 0, 1, 2, Qt::AlignLeft);
    return box;
  };
  soundTehShsOff_ = check(5, "SoundTehShsOff", "Звуковая сигнализация о наршениях выключена:");
  invertShs_[0] = check(6, "InvertShs1", "Инверсия входа №1:");
  invertShs_[1] = check(7, "InvertShs2", "Инверсия входа №2:");
  invertShs_[2] = check(8, "InvertShs3", "Инверсия входа №3:");
  tuneUartButton_ = MakeButton("TuneUart", "Настройка обмена по интерфейсу");
  tuneUartButton_->setVisible(false);
  grid->addWidget(tuneUartButton_, 9, 0, 1, 3);
  grid->setRowStretch(10, 1);
  grid->setColumnStretch(1, 1);
  AddButtons({}, false);

  settingsWidgets_ = {adrModbus_, upDownAdrModbus_, alertTune_, langTune_, soundTehShsOff_,
                      invertShs_[0], invertShs_[1], invertShs_[2]};
  // Their labels go with them.
  for (int row : {1, 3, 4})
    if (QLayoutItem* label = grid->itemAtPosition(row, 0)) settingsWidgets_.push_back(label->widget());

  // The serial dialog shares the bus and is a child of this window, so Qt deletes it with the
  // window.
  tuneUart_ = new TW_TuneUart(bus_, prompt, this);
  connect(buttChengeAdr, &QPushButton::clicked, this, &TW_ULMA_Property::ButtChengeAdrClick);
  connect(buttSetTime, &QPushButton::clicked, this, &TW_ULMA_Property::ButtSetTimeClick);
  connect(tuneUartButton_, &QPushButton::clicked, this, &TW_ULMA_Property::TuneUartClick);
  // The clock label is refreshed every second while the window is shown; hideEvent stops the
  // timer.
  ulmaTimer_.setInterval(1000);
  connect(&ulmaTimer_, &QTimer::timeout, this, &TW_ULMA_Property::ShowTime);
}

void TW_ULMA_Property::Property(uint8_t address) {
  address_ = address;
  const ModuleEntry& entry = bus_.Module(address);
  upDownAddressModule_->SetPosition(address);
  // One test decides both whether the settings controls and OK are visible; with OK hidden,
  // UpdateConfig stores nothing.
  const bool loaded = central::UnitHoldsSettings(entry);
  buttOk()->setVisible(loaded);
  for (QWidget* w : settingsWidgets_) w->setVisible(loaded);
  if (loaded) {
    // The settings come from the current image bytes, not from the unit.
    const central::UnitSettings s = central::ReadUnitSettings(bus_.central.current.data());
    alertTune_->setCurrentIndex(s.alertItem);
    langTune_->setCurrentIndex(s.languageItem);
    soundTehShsOff_->setChecked(s.soundOff);
    invertShs_[0]->setChecked(s.invert1);
    invertShs_[1]->setChecked(s.invert2);
    invertShs_[2]->setChecked(s.invert3);
    upDownAdrModbus_->SetPosition(s.modbus);
  }
  // The clock is drawn at once so the placeholder is not shown for the first second.
  ShowTime();
  ulmaTimer_.start();
  // Resizes the window to the controls now visible, since the settings rows may have been hidden
  // or shown.
  adjustSize();
  Open();
}

bool TW_ULMA_Property::UpdateConfig(bool forOk) {
  // Without a loaded configuration there is nothing to store, and the update counts as successful.
  if (!buttOk()->isVisible()) return true;
  // Starting from the image's settings means any field not set below keeps its stored value.
  central::UnitSettings s = central::ReadUnitSettings(bus_.central.current.data());
  // An unreadable Modbus address stops the update before the image is changed.
  if (!ReadNumber(adrModbus_, s.modbus)) return false;
  s.alertItem = alertTune_->currentIndex();
  s.languageItem = langTune_->currentIndex();
  s.soundOff = soundTehShsOff_->isChecked();
  s.invert1 = invertShs_[0]->isChecked();
  s.invert2 = invertShs_[1]->isChecked();
  s.invert3 = invertShs_[2]->isChecked();
  central::StoreUnitSettings(bus_.central.current.data(), s);
  // Apply stores just as OK does but returns false.
  return forOk;
}

void TW_ULMA_Property::ButtChengeAdrClick() {
  int address = 0;
  if (!ReadNumber(addressModule_, address)) return;
  // ChangeAddress talks to the unit at once, with address_ as the old address.
  const AddressOutcome r = ChangeAddress(bus_, address_, static_cast<uint8_t>(address));
  ShowNotices(bus_.prompt, r);
  // Changed moves the window to the new address; Refused and Lost put the field back to the old
  // one; Unchanged leaves the field as typed.
  switch (r.change) {
    case AddressChange::Changed:
      address_ = static_cast<uint8_t>(address);
      break;
    case AddressChange::Refused:
    case AddressChange::Lost:
      upDownAddressModule_->SetPosition(address_);
      break;
    case AddressChange::Unchanged:
      break;
  }
}

void TW_ULMA_Property::ButtSetTimeClick() {
  // Sends the computer's local time to the unit at address_.
  ShowNotices(bus_.prompt, SetClock(bus_, address_, LocalTimeNow()));
}

// The serial dialog gets the current address_, which follows a successful address change.
void TW_ULMA_Property::TuneUartClick() { tuneUart_->Open(address_); }

void TW_ULMA_Property::ShowTime() {
  curentTime_->setText(QString::fromStdString(ClockText(LocalTimeNow())));
}

void TW_ULMA_Property::hideEvent(QHideEvent* event) {
  // Stopping here keeps the clock ticking only while the window is shown; Property starts it
  // again.
  ulmaTimer_.stop();
  CentralToolWindow::hideEvent(event);
}

}  // namespace vestrel::gui
