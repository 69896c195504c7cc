/*
 * Holds the relay settings dialog opened from the zone window, and the helpers both relay windows
 * use to list and show program, time, delay and output. ShowRelay remembers the relay entry and
 * loads its settings and register from ZoneEditor. Store reads the four fields back into a
 * RelaySettings and passes it to StoreRelaySettings for that same entry, so ShowRelay must run
 * before any store. UpdateConfig and the Enter keys both go through Store and differ only in the
 * program check and in whether the window then closes.
 */
#include "central/tw_tune_rele.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QTabWidget>

#include "app/numeric_edit.h"

namespace vestrel::gui {

std::vector<const char*> RelayProgramItems() {
  std::vector<const char*> items;
  // Items keep the order of RelayProgramTable, so a combo index is the table row that
  // RelaySettings keeps as programRow.
  for (const CodeRow& row : central::RelayProgramTable()) items.push_back(row.text);
  return items;
}

std::vector<const char*> SystemOutputItems() {
  return {central::kSystemOutputNames.begin(), central::kSystemOutputNames.end()};
}

void ShowRelaySettings(const RelayFields& f, const central::RelaySettings& s) {
  f.program->setCurrentIndex(s.programRow);
  f.timeArrows->SetPosition(s.seconds);
  f.delayArrows->SetPosition(s.delay);
  // An output outside the combo, such as -1 or one past the last item, clears the selection with
  // index -1 instead of picking a wrong item.
  f.output->setCurrentIndex(s.output >= 0 && s.output < f.output->count() ? s.output : -1);
}

TW_TuneRele::TW_TuneRele(central::ZoneEditor& model, Prompt& prompt, QWidget* parent)
    : ZoneRowWindow("W_TuneRele", "Настройка реле", prompt, parent), model_(model) {
  pages()->setTabBarAutoHide(true);
  QGridLayout* grid = AddPage("Rele", "Реле");
  indexRele_ = AddReadOnly(grid, 0, "IndexRele", "Индекс:");
  registerRele_ = AddReadOnly(grid, 1, "RegisterRele", "Регистр:");
  numProgRele_ = AddCombo(grid, 2, "NumProgRele", "Номер программы управления :", RelayProgramItems());
  timeUprRele_ = AddNumber(grid, 3, "TimeUprRele", "Время управления (сек):", {0, central::kMaxControlTime},
                           4, &upDownTimeUprRele_, "UpDownTimeUprRele");
  timeZadRele_ = AddNumber(grid, 4, "TimeZadRele", "Время задержки управления (сек):", {0, central::kMaxDelay},
                           3, &upDownTimeZadRele_, "UpDownTimeZadRele");
  systemOutput_ = AddCombo(grid, 5, "SystemOutput", "Системный выход :", SystemOutputItems());
  grid->addWidget(AddWarning("LabelWarning",
                             TrKey("ВНИМАНИЕ! Настройки реле действуют для всех зон, использующих данное реле!")),
                  6, 0, 1, 2);
  grid->setRowStretch(7, 1);
  AddButtons();
}

void TW_TuneRele::ShowRelay(int entry) {
  // entry_ is the relay that a later Store writes to.
  entry_ = entry;
  ShowRelaySettings({numProgRele_, timeUprRele_, upDownTimeUprRele_, timeZadRele_, upDownTimeZadRele_,
                     systemOutput_},
                    model_.RelaySettingsOf(entry));
  indexRele_->setText(QString::number(entry));
  registerRele_->setText(QString::number(model_.RelayRegisterOf(entry)));
  Open();
}

bool TW_TuneRele::Store(bool checkProgram) {
  central::RelaySettings s;
  s.programRow = numProgRele_->currentIndex();
  s.output = systemOutput_->currentIndex();
  // A time or delay that does not parse stops the store before the model sees any of the settings.
  if (!ReadNumber(timeUprRele_, s.seconds) || !ReadNumber(timeZadRele_, s.delay)) return false;
  const central::Outcome o = model_.StoreRelaySettings(entry_, s, checkProgram);
  return Take(o);
}

// Stored runs only when the model accepted the settings; forOk also switches on the program check
// in Store.
bool TW_TuneRele::UpdateConfig(bool forOk) { return Store(forOk) && Stored(forOk); }

void TW_TuneRele::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  if (enter) {
    // Enter stores and stays; Ctrl+Enter stores and closes.
    if (!Store(false)) return;
    Stored(false);
    if (event->modifiers() & Qt::ControlModifier) hide();
    return;
  }
  // Every other key goes to ZoneRowWindow's own handling.
  ZoneRowWindow::keyPressEvent(event);
}

}  // namespace vestrel::gui
