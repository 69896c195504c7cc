/*
 * Builds the zone window and drives it from the zone editor model. Property opens a position in
 * the model, ShowFields fills the page "Зона", and FillLists refills the four lists from the
 * model's copy. The attach and detach buttons and Apply/OK each call the model, report through
 * Take, then redisplay from the model. The loop description and relay settings windows share the
 * same model, call back here to refill the lists after they store, and are hidden whenever another
 * zone opens or this window is hidden.
 */
#include "central/tw_areas.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>

#include "app/numeric_edit.h"
#include "central/tw_name_shs.h"
#include "central/tw_tune_rele.h"

namespace vestrel::gui {

TW_Areas::TW_Areas(central::ZoneEditor& model, Prompt& prompt, QWidget* parent)
    : CentralToolWindow("W_Areas", "Свойства", prompt, parent), model_(model) {
  QGridLayout* zon = AddPage("Zon", "Зона");
  indexZon_ = AddReadOnly(zon, 0, "IndexZon", "Индекс:");
  registerZon_ = AddReadOnly(zon, 1, "RegisterZon", "Регистр:");
  // Numbers run from 1 to kMaxNumber, three digits; the arrows come back through upDownNumZon_,
  // which ShowFields uses to set the number.
  numZon_ = AddNumber(zon, 2, "NumZon", "Номер зоны:", {1, central::kMaxNumber}, 3, &upDownNumZon_,
                      "UpDownNumZon");
  nameZon_ = AddText(zon, 3, "NameZon", "Наименование зоны:", central::kNameSize);
  // The combo index is the zone type itself: ShowFields selects by type and UpdateConfig stores
  // currentIndex as the type.
  zonTip_ = AddCombo(zon, 4, "ZonTip", "Тип зоны:",
                     {central::kZoneTypeNames[0], central::kZoneTypeNames[1], central::kZoneTypeNames[2]});
  zon->setRowStretch(5, 1);
  zon->setColumnStretch(1, 1);

  shs_ = AddListPair(AddPage("Shs", "Шлейфа"), "ListShsFree", "Свободные шлейфа", {"Номер прибора и шлейфа"},
                     "ListShsZon", "Привязанные шлейфа", {"Номер прибора и шлейфа", "Описание", "Индекс"},
                     "ButtAddShs", "ButtDelShs");
  QGridLayout* relePage = AddPage("Rele", "Реле");
  rele_ = AddListPair(relePage, "ListReleFree", "Свободные реле", {"Номер прибора и реле"},
                      "ListReleZon", "Привязанные реле",
                      {"Номер прибора и реле", "Прогр", "Tуправ", "Tзадер", "Инд.", "Номер реле", "Выход"},
                      "ButtAddRele", "ButtDelRele");
  rele_.attached->setColumnHidden(5, true);  // the relay number travels with the row unseen
  relePage->setColumnStretch(2, 2);          // the attached relays have six columns

  QPushButton* buttNew = MakeButton("ButtNew", "&Новая");
  AddButtons({buttNew});
  connect(buttNew, &QPushButton::clicked, this, &TW_Areas::ButtNewClick);
  connect(shs_.add, &QPushButton::clicked, this, &TW_Areas::ButtAddShsClick);
  connect(shs_.remove, &QPushButton::clicked, this, &TW_Areas::ButtDelShsClick);
  connect(rele_.add, &QPushButton::clicked, this, &TW_Areas::ButtAddReleClick);
  connect(rele_.remove, &QPushButton::clicked, this, &TW_Areas::ButtDelReleClick);
  // The register follows the number as it is typed, before any Apply.
  connect(numZon_, &QLineEdit::textChanged, this, &TW_Areas::RefreshRegister);

  // Both row windows edit model_, the same editing copy as this window, so their stores show here
  // once the refill callback runs.
  nameShs_ = new TW_NameShs(model_, prompt, this);
  tuneRele_ = new TW_TuneRele(model_, prompt, this);
  auto refill = [this] { FillLists(); };
  nameShs_->SetStored(refill);
  tuneRele_->SetStored(refill);
  // After OK in a row window, this window is activated and its list gets the focus back.
  nameShs_->SetClosedByOk([this] {
    activateWindow();
    shs_.attached->setFocus();
  });
  tuneRele_->SetClosedByOk([this] {
    activateWindow();
    rele_.attached->setFocus();
  });

  // The loop description window opens on a double click or Enter and follows the current row
  // while it is shown; it can be used while the loop list has the focus.
  connect(shs_.attached, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) { nameShs_->ShowLoop(EditorList::StateOf(item), RowRect(item)); });
  // Lets eventFilter catch Enter on the attached loop list.
  shs_.attached->installEventFilter(this);
  // Follows the current row only while the loop window is shown; a null item, as when the list is
  // cleared, is ignored.
  connect(shs_.attached, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (item && nameShs_->isVisible()) nameShs_->ShowLoop(EditorList::StateOf(item));
  });
  connect(shs_.attached, &EditorList::focusEntered, this, [this] {
    if (nameShs_->isVisible()) nameShs_->setEnabled(true);
  });
  // The loop window is disabled when the list loses the focus and enabled again when the list
  // regains it while the window is shown.
  connect(shs_.attached, &EditorList::focusLeft, this, [this] { nameShs_->setEnabled(false); });
  // The relay settings window opens on a double click and follows the current row while shown.
  connect(rele_.attached, &QTreeWidget::itemDoubleClicked, this,
          [this](QTreeWidgetItem* item) { tuneRele_->ShowRelay(EditorList::StateOf(item)); });
  connect(rele_.attached, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (item && tuneRele_->isVisible()) tuneRele_->ShowRelay(EditorList::StateOf(item));
  });
  resize(860, 440);
}

// Maps the row's rectangle from viewport coordinates to screen coordinates; a null item gives an
// empty rectangle.
QRect TW_Areas::RowRect(QTreeWidgetItem* item) const {
  if (!item) return {};
  const QRect r = shs_.attached->visualItemRect(item);
  return QRect(shs_.attached->viewport()->mapToGlobal(r.topLeft()), r.size());
}

bool TW_Areas::eventFilter(QObject* watched, QEvent* event) {
  // Return or Enter on a current row opens the loop window and is consumed, so the key goes no
  // further; without a current row the key passes on.
  if (watched == shs_.attached && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if ((key == Qt::Key_Return || key == Qt::Key_Enter) && shs_.attached->currentItem()) {
      nameShs_->ShowLoop(shs_.attached->CurrentState(), RowRect(shs_.attached->currentItem()));
      return true;
    }
  }
  return CentralToolWindow::eventFilter(watched, event);
}

// The row windows are hidden first, because they describe rows of the zone shown before.
void TW_Areas::Property(int position, bool newMode) {
  nameShs_->hide();
  tuneRele_->hide();
  model_.Open(position, newMode);
  ShowFields();
  FillLists();
  // Every opening starts the lists at the top with nothing selected: a click lands on the row
  // it is aimed at, not on one of the zone shown before.
  for (EditorList* list : {shs_.free, shs_.attached, rele_.free, rele_.attached}) list->StartAtTop();
  // Position 0, the system zone, hides the page "Зона" and opens on "Шлейфа" (index 1); any other
  // position opens on "Зона".
  pages()->setTabVisible(0, position != 0);
  pages()->setCurrentIndex(position != 0 ? 0 : 1);
  Open();
}

void TW_Areas::ShowFields() {
  const central::ZoneFields& f = model_.fields();
  indexZon_->setText(QString::number(model_.position()));
  upDownNumZon_->SetPosition(f.number);
  nameZon_->setText(QString::fromStdString(f.name));
  // A type beyond the combo's items selects nothing (-1) rather than a wrong entry: with three
  // items, type 3 shows an empty combo.
  zonTip_->setCurrentIndex(f.type < zonTip_->count() ? f.type : -1);
  // Called directly so the register does not depend on textChanged having fired while the number
  // was set.
  RefreshRegister();
}

// Text that is not an integer, such as an empty field, leaves the register empty instead of
// showing register 0.
void TW_Areas::RefreshRegister() {
  bool ok = false;
  const int n = numZon_->text().toInt(&ok);
  registerZon_->setText(ok ? QString::fromStdString(central::ZoneRegisterText(n)) : QString());
}

// SetRows replaces the rows, so the current states are saved first (-1 without a current row) and
// their rows are found again afterwards; a state that is gone, such as a detached loop, leaves no
// current row.
void TW_Areas::FillLists() {
  const int loop = shs_.attached->CurrentState();
  const int relay = rele_.attached->CurrentState();
  shs_.free->SetRows(model_.FreeLoops());
  shs_.attached->SetRows(model_.AttachedLoops());
  rele_.free->SetRows(model_.FreeRelays());
  rele_.attached->SetRows(model_.AttachedRelays());
  // The row a sub-window works on stays the current one.
  const QSignalBlocker blockLoops(shs_.attached);
  const QSignalBlocker blockRelays(rele_.attached);
  if (QTreeWidgetItem* item = shs_.attached->ItemOfState(loop)) shs_.attached->setCurrentItem(item);
  if (QTreeWidgetItem* item = rele_.attached->ItemOfState(relay)) rele_.attached->setCurrentItem(item);
}

// The system zone (position 0) has no number field, so f.number keeps its default; for other zones
// a number that fails ReadNumber stops the store before the model is called.
bool TW_Areas::UpdateConfig(bool forOk) {
  central::ZoneFields f;
  if (model_.position() != 0 && !ReadNumber(numZon_, f.number)) return false;
  f.name = nameZon_->text().toStdString();
  f.type = zonTip_->currentIndex();
  if (!Take(model_.Apply(f))) return false;
  ShowFields();
  FillLists();
  // Fields and lists are reread from the model so they show what was stored; OK closes, Apply
  // stays open.
  return forOk;
}

// On failure Take has shown the messages and the window stays as it was; on success it reopens at
// the new position in new mode.
void TW_Areas::ButtNewClick() {
  if (!Take(model_.NewZone())) return;
  Property(model_.position(), true);
}

void TW_Areas::ButtAddShsClick() {
  // A failed attach refills nothing and leaves the focus on the free list so the selection can be
  // changed.
  if (!Take(model_.AttachLoops(shs_.free->SelectedStates()))) {
    shs_.free->setFocus();
    return;
  }
  FillLists();
}

void TW_Areas::ButtDelShsClick() {
  // The lists are refilled whatever the outcome, so they show what the model holds now.
  Take(model_.DetachLoops(shs_.attached->SelectedStates()));
  FillLists();
}

void TW_Areas::ButtAddReleClick() {
  Take(model_.AttachRelays(rele_.free->SelectedStates()));
  FillLists();
}

void TW_Areas::ButtDelReleClick() {
  Take(model_.DetachRelays(rele_.attached->SelectedStates()));
  FillLists();
}

// The row windows edit rows of this window, so they are hidden along with it.
void TW_Areas::hideEvent(QHideEvent* event) {
  nameShs_->hide();
  tuneRele_->hide();
  CentralToolWindow::hideEvent(event);
}

}  // namespace vestrel::gui
