/*
 * Edits one relay's settings and the zones it serves through the relay editor model. Property
 * opens the relay by device address and number, shows its index, register and settings, and
 * refills the zone lists from the model. UpdateConfig collects the settings and commits them; the
 * model, given the prompt, decides whether the window closes. As the page warns, the settings act
 * for every zone using the relay.
 */
#include "central/tw_rele.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "app/numeric_edit.h"

namespace vestrel::gui {

TW_Rele::TW_Rele(central::RelayEditor& model, Prompt& prompt, QWidget* parent)
    : CentralToolWindow("W_Rele", "Свойства", prompt, parent), model_(model) {
  QGridLayout* grid = AddPage("Rele", "Реле");
  indexRele_ = AddReadOnly(grid, 0, "IndexRele", "Индекс:");
  registerRele_ = AddReadOnly(grid, 1, "RegisterRele", "Регистр:");
  // The settings fields are kept together in fields_ so ShowRelaySettings fills them in one call.
  fields_.program = AddCombo(grid, 2, "NumProgRele", "Номер программы управления :", RelayProgramItems());
  fields_.time = AddNumber(grid, 3, "TimeUprRele", "Время управления (сек):", {0, central::kMaxControlTime}, 4,
                           &fields_.timeArrows, "UpDownTimeUprRele");
  fields_.delay = AddNumber(grid, 4, "TimeZadRele", "Время задержки управления (сек):", {0, central::kMaxDelay},
                            3, &fields_.delayArrows, "UpDownTimeZadRele");
  QLabel* delayNote = AddWarning(
      "LabelDelay",
      TrKey("ВНИМАНИЕ!  Время задержки только для приборов, выпускаемых с 01.06.2016 г. Для остальных "
            "должно быть равно") +
          QStringLiteral(" \"0\"."));
  // The delay note spans both columns of row 5, under the delay field.
  grid->addWidget(delayNote, 5, 0, 1, 2);
  fields_.output = AddCombo(grid, 6, "SystemOutput", "Системный выход :", SystemOutputItems());
  grid->addWidget(
      AddWarning("LabelWarning", TrKey("ВНИМАНИЕ! Настройки реле действуют для всех зон, использующих данное реле!")),
      7, 0, 1, 2);
  grid->setRowStretch(8, 1);
  grid->setColumnStretch(1, 1);
  zon_ = AddListPair(AddPage("Zon", "Зоны"), "ListZonFree", "Свободные зоны", {"Номер зоны", "Наименование"},
                     "ListZonRele", "Привязанные зоны", {"Номер зоны", "Наименование"}, "ButtAddZon",
                     "ButtDelZon");
  AddButtons();
  connect(zon_.add, &QPushButton::clicked, this, &TW_Rele::ButtAddZonClick);
  connect(zon_.remove, &QPushButton::clicked, this, &TW_Rele::ButtDelZonClick);
  resize(700, 440);
}

void TW_Rele::Property(int address, int number) {
  // A failed open shows its messages and hides the window, which may still be showing another
  // relay.
  if (!Take(model_.Open(address, number))) {
    hide();
    return;
  }
  indexRele_->setText(QString::number(model_.entry()));
  registerRele_->setText(QString::number(model_.Register()));
  ShowRelaySettings(fields_, model_.settings());
  FillLists();
  // Each opening starts both lists at the top with nothing selected, on the page "Реле".
  for (EditorList* list : {zon_.free, zon_.attached}) list->StartAtTop();
  pages()->setCurrentIndex(0);
  Open();
}

void TW_Rele::FillLists() {
  zon_.free->SetRows(model_.FreeZones());
  zon_.attached->SetRows(model_.AttachedZones());
}

bool TW_Rele::UpdateConfig(bool forOk) {
  central::RelaySettings s;
  s.programRow = fields_.program->currentIndex();
  s.output = fields_.output->currentIndex();
  // A time that fails ReadNumber stops before the delay is read; nothing is committed then.
  if (!ReadNumber(fields_.time, s.seconds) || !ReadNumber(fields_.delay, s.delay)) return false;
  // The model gets the prompt so it can ask the person itself; closing follows o.close alone, not
  // whether the outcome is Ok.
  const central::Outcome o = model_.Commit(s, forOk, prompt_);
  Take(o);
  return o.close;
}

void TW_Rele::ButtAddZonClick() {
  // Refilled whatever the outcome, so the lists match the model.
  Take(model_.AttachZones(zon_.free->SelectedStates()));
  FillLists();
}

void TW_Rele::ButtDelZonClick() {
  Take(model_.DetachZones(zon_.attached->SelectedStates()));
  FillLists();
}

}  // namespace vestrel::gui
