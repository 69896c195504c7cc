// "Добавление нового прибора": declaring devices by hand (address, type, firmware version, and
// the indicators or panels of the indicator panels), and the removal of a device. Nothing is
// sent on the bus; the device enters the module table and the tree through the bus's events.
//
// The main window creates the window once and shows it from ToolButtonNewModuleClick:
//   if (!newModule_) newModule_ = new TW_NewModule(bus_, this);
//   newModule_->Open();
// and removes the selected device from ToolButtonDelModuleClick:
//   RemoveSelectedDevice(bus_, stateIndexOfTheSelectedNode, treeView1_);
#pragma once

#include <QDialog>
#include <cstdint>
#include <vector>

#include "bus/bus.h"

class QComboBox;
class QLabel;
class QPushButton;
class QTabWidget;
class QTreeWidget;

namespace vestrel::gui {

class NumericEdit;
class UpDown;

class TW_NewModule : public QDialog {
  Q_OBJECT
 public:
  explicit TW_NewModule(Bus& bus, QWidget* parent = nullptr);

  // Shows the window and brings it to the front; FormShow runs when it appears, so a window
  // that is open already keeps what it holds.
  void Open();

  // FormShow: the twenty-loop module at address 1, or at the first free address.
  void FormShow();
  // TipSelect: the versions of the chosen type and the fields that belong to it.
  void TipSelect();
  // Checks the fields and declares the device; true when it was entered.
  bool UpdateConfig();
  void ButtOkClick();
  void ButtApplyClick();
  void ButtCancelClick();

 signals:
  // A device was entered at this address (its tree node exists).
  void deviceAdded(uint8_t address);

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  int ChosenType() const;

  Bus& bus_;
  std::vector<uint8_t> types_;  // the type code of each item of Tip

  QTabWidget* pages_ = nullptr;
  NumericEdit* addressModule_ = nullptr;
  UpDown* upDownAddressModule_ = nullptr;
  QComboBox* tip_ = nullptr;
  QComboBox* ver_ = nullptr;
  QLabel* labelInd_ = nullptr;
  QComboBox* ind_ = nullptr;
  QLabel* labelPanelSet_ = nullptr;
  NumericEdit* panelSet_ = nullptr;
  UpDown* upDownPanelSet_ = nullptr;
};

// ToolButtonDelModuleClick: with a device node selected (its address, 0 for none), asks
// "Вы действительно хотите удалить прибор?" and on Yes removes the device (images, record, node
// and its children, device counter) and redraws; the tree gets the focus back when a node is
// selected afterwards. Returns true when the device was removed.
bool RemoveSelectedDevice(Bus& bus, uint8_t address, QTreeWidget* tree);

}  // namespace vestrel::gui
