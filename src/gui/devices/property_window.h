// A device's property window: a thin binding of widgets to the core's window model
// (devices/device_window.h). Every page is built from its page model's controls: a combo with
// its label, a check box that may be grayed, a numeric field with its up-down arrows. The
// device page adds the address change and the clock of the core's address and clock
// operations. The buttons "&Ок", "&Применить" and "О&тмена" store the visible page, store and
// close, or close.
#pragma once

#include <QDialog>
#include <QPointer>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "bus/bus.h"
#include "devices/device_window.h"
#include "lists/lists.h"

class QCheckBox;
class QComboBox;
class QGridLayout;
class QLabel;
class QPushButton;
class QTabWidget;
class QTimer;
class QGroupBox;

namespace vestrel::gui {

class ElementListView;
class NumericEdit;
class UpDown;

class PropertyWindow : public QDialog {
  Q_OBJECT
 public:
  // What the window asks of the main window: whether a transfer runs (nothing is stored
  // meanwhile) and the tree node whose list is shown now.
  struct Host {
    std::function<bool()> busy;
    std::function<lists::ListSelection()> shownSelection;
  };
  PropertyWindow(Bus& bus, const WindowForm& form, Host host, QWidget* parent = nullptr);

  const WindowForm& form() const { return model_.form(); }
  DeviceWindowModel& model() { return model_; }

  // Element mode: the page alone with all three buttons, filled from the rows of `list`
  // (indices in list order) of the device at `address`; `selection` is the tree node whose list
  // the rows belong to.
  void OpenElements(uint8_t address, const lists::ListSelection& selection, const std::string& page,
                    const std::vector<int>& rows, int firstRecord, ElementListView* list);
  // The device page alone with "О&тмена", and "&Ок" with the settings when the configuration
  // is there.
  void OpenModule(uint8_t address);

  uint8_t address() const { return address_; }
  QString visiblePage() const;

  // The buttons.
  void ButtApplyClick();
  void ButtOkClick();
  void ButtCancelClick() { close(); }
  void ButtChengeAdrClick();
  void ButtSetTimeClick();

 private:
  struct Widgets {
    QLabel* label = nullptr;
    QComboBox* combo = nullptr;
    QCheckBox* check = nullptr;
    NumericEdit* edit = nullptr;
    UpDown* upDown = nullptr;
  };

  QWidget* BuildPage(PageModel& page);
  QWidget* BuildModulePage(PageModel* page);
  void AddControl(PageModel& page, Control& control, QWidget* parent, QGridLayout* grid, int row);
  // Shows the model's state of a page: values, visibility, captions, ranges.
  void Show(PageModel& page);
  void ShowOnly(const QString& page);
  // Takes every numeric field's text into the model, corrected as leaving it would.
  void TakeTexts(PageModel& page);
  bool StoreVisible();
  void Tick();
  // Shows the window and brings it to the front; placed beside `list` the first time.
  void Present(QWidget* list);

  Bus& bus_;
  DeviceWindowModel model_;
  Host host_;
  uint8_t address_ = 0;
  lists::ListSelection selection_;
  QPointer<ElementListView> list_;

  QTabWidget* winProperty_ = nullptr;
  std::map<std::string, QWidget*> pages_;
  std::map<const Control*, Widgets> widgets_;  // by the page models' controls
  std::map<std::string, QGroupBox*> groups_;   // the indication grid
  QPushButton* buttOk_ = nullptr;
  QPushButton* buttEsc_ = nullptr;
  QPushButton* buttSet_ = nullptr;
  NumericEdit* addressModule_ = nullptr;
  UpDown* upDownAddressModule_ = nullptr;
  QLabel* curentTime_ = nullptr;
  QWidget* moduleSettings_ = nullptr;
  QTimer* timer_ = nullptr;
  bool placed_ = false;
};

}  // namespace vestrel::gui
