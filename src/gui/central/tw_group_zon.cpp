/*
 * Builds the zone group window and drives it from the group editor model. Property opens a
 * position, ShowFields fills the page "Группа" from the model's fields, and FillLists refills the
 * free and attached zone lists. Apply/OK, "&Новая" and the attach and detach buttons each call the
 * model, report through Take, then redisplay from the model.
 */
#include "central/tw_group_zon.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "app/numeric_edit.h"

namespace vestrel::gui {

TW_GroupZon::TW_GroupZon(central::GroupEditor& model, Prompt& prompt, QWidget* parent)
    : CentralToolWindow("W_GroupZon", "Свойства", prompt, parent), model_(model) {
  QGridLayout* group = AddPage("Group", "Группа");
  indexGroup_ = AddReadOnly(group, 0, "IndexGroup", "Индекс:");
  registerGroup_ = AddReadOnly(group, 1, "RegisterGroup", "Регистр:");
  numGroup_ = AddNumber(group, 2, "NumGroup", "Номер группы:", {1, central::kMaxNumber}, 3,
                        &upDownNumGroup_, "UpDownNumGroup");
  nameGroup_ = AddText(group, 3, "NameGroup", "Наименование группы:", central::kNameSize);
  // Only one type is offered, so a stored type other than 0 selects nothing (see ShowFields).
  groupTip_ = AddCombo(group, 4, "GroupTip", "Тип группы:", {central::kGroupTypeNames[0]});
  group->setRowStretch(5, 1);
  group->setColumnStretch(1, 1);
  zons_ = AddListPair(AddPage("Zons", "Зоны"), "ListZonsFree", "Свободные зоны", {"Зоны ", "Описание"},
                      "ListZonsGroup", "Привязанные зоны", {"Зоны ", "Описание"}, "ButtAddZons",
                      "ButtDelZons");
  QPushButton* buttNew = MakeButton("ButtNew", "&Новая");
  AddButtons({buttNew});
  connect(buttNew, &QPushButton::clicked, this, &TW_GroupZon::ButtNewClick);
  connect(zons_.add, &QPushButton::clicked, this, &TW_GroupZon::ButtAddZonsClick);
  connect(zons_.remove, &QPushButton::clicked, this, &TW_GroupZon::ButtDelZonsClick);
  // The register follows the number as typed; text that is not an integer leaves it empty.
  connect(numGroup_, &QLineEdit::textChanged, this, [this] {
    bool ok = false;
    const int n = numGroup_->text().toInt(&ok);
    registerGroup_->setText(ok ? QString::fromStdString(central::ZoneRegisterText(n)) : QString());
  });
  resize(640, 400);
}

// The lists are refilled but keep their scroll position, and the current page stays as it was.
void TW_GroupZon::Property(int position, bool newMode) {
  model_.Open(position, newMode);
  ShowFields();
  FillLists();
  Open();
}

void TW_GroupZon::ShowFields() {
  const central::GroupFields& f = model_.fields();
  indexGroup_->setText(QString::number(model_.position()));
  upDownNumGroup_->SetPosition(f.number);
  nameGroup_->setText(QString::fromStdString(f.name));
  groupTip_->setCurrentIndex(f.type < groupTip_->count() ? f.type : -1);
}

void TW_GroupZon::FillLists() {
  zons_.free->SetRows(model_.FreeZones());
  zons_.attached->SetRows(model_.AttachedZones());
}

bool TW_GroupZon::UpdateConfig(bool forOk) {
  central::GroupFields f;
  // The number is read for every group; an empty or out-of-range field stops the store before the
  // model is called.
  if (!ReadNumber(numGroup_, f.number)) return false;
  f.name = nameGroup_->text().toStdString();
  f.type = groupTip_->currentIndex();
  if (!Take(model_.Apply(f))) return false;
  ShowFields();
  FillLists();
  // OK closes; Apply stays open, showing what the model stored.
  return forOk;
}

// The new group is shown in place, without reopening the window, from whatever the model now
// holds.
void TW_GroupZon::ButtNewClick() {
  if (!Take(model_.NewGroup())) return;
  ShowFields();
  FillLists();
}

void TW_GroupZon::ButtAddZonsClick() {
  // Refilled whatever the outcome, so the lists match the model.
  Take(model_.AttachZones(zons_.free->SelectedStates()));
  FillLists();
}

void TW_GroupZon::ButtDelZonsClick() {
  Take(model_.DetachZones(zons_.attached->SelectedStates()));
  FillLists();
}

}  // namespace vestrel::gui
