/*
 * Edits the name and kind of one attached loop of the zone window through the zone editor model
 * that window uses. ShowLoop loads an entry from DescribeLoop, places the window if it is hidden
 * and shows it; UpdateConfig writes back with StoreLoopDescription and reports through Stored, so
 * the zone window refills its lists. Ctrl+Enter acts as OK.
 */
#include "central/tw_name_shs.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTabWidget>

#include "app/window_place.h"

namespace vestrel::gui {

TW_NameShs::TW_NameShs(central::ZoneEditor& model, Prompt& prompt, QWidget* parent)
    : ZoneRowWindow("W_NameShs", "Описание шлейфа", prompt, parent), model_(model) {
  // One page only, so the tab bar is hidden.
  pages()->setTabBarAutoHide(true);
  QGridLayout* grid = AddPage("Shs", "Описание шлейфа");
  nameShs_ = AddText(grid, 0, "NameShs", "Введите название шлейфа:", central::kNameSize);
  shsTip_ = AddCombo(grid, 1, "ShsTip", "Тип шлейфа:",
                     {central::kLoopKindNames[0], central::kLoopKindNames[1]});
  registerShs_ = AddReadOnly(grid, 2, "RegisterShs", "Регистр:");
  indexShs_ = AddReadOnly(grid, 3, "IndexShs", "Индекс:");
  grid->setRowStretch(4, 1);
  AddButtons();
  // The window exists disabled until a loop is shown.
  setEnabled(false);
}

void TW_NameShs::ShowLoop(int entry, const QRect& row) {
  const central::LoopDescription d = model_.DescribeLoop(entry);
  // A negative entry from the model means there is nothing to show; the window stays as it was.
  if (d.entry < 0) return;
  entry_ = entry;
  nameShs_->setText(QString::fromStdString(d.name));
  shsTip_->setCurrentIndex(d.kind);
  indexShs_->setText(QString::number(d.entry));
  registerShs_->setText(QString::number(d.loopRegister));
  setEnabled(true);
  // Beside the zone window, not over the row it describes.
  if (!isVisible() && parentWidget()) PlaceBeside(this, GlobalRect(parentWidget()->window()), row);
  // Set so the base Open does not place the window again.
  placed_ = true;
  Open();
  nameShs_->setFocus();
}

bool TW_NameShs::UpdateConfig(bool forOk) {
  if (!model_.StoreLoopDescription(entry_, nameShs_->text().toStdString(), shsTip_->currentIndex()))
    return true;  // the loop is no longer the zone's: nothing to store, the window goes
  return Stored(forOk);
}

void TW_NameShs::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Plain Enter goes on to the base handling; only Ctrl+Enter acts as OK.
  if (enter && (event->modifiers() & Qt::ControlModifier)) {
    ButtOkClick();
    return;
  }
  ZoneRowWindow::keyPressEvent(event);
}

}  // namespace vestrel::gui
