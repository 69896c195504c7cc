// The central unit's property window ("Ралеф-УЛМА", page "Прибор"): its bus address (changed on
// the unit at once), its clock, and, when its configuration is loaded, the unit settings kept at
// the end of the image (Modbus address, alert restore mode, interface language, fault sound,
// input inversions), stored by OK and sent with the next write. Its button for the serial
// interfaces is hidden; TuneUartClick opens that window all the same.
#pragma once

#include <QTimer>
#include <cstdint>

#include "bus/bus.h"
#include "central/tool_window.h"
#include "central/unit_editors.h"

class QCheckBox;
class QGroupBox;

namespace vestrel::gui {

class TW_TuneUart;

class TW_ULMA_Property : public CentralToolWindow {
  Q_OBJECT
 public:
  TW_ULMA_Property(Bus& bus, Prompt& prompt, QWidget* parent);

  // Opens the window for the central unit at a bus address.
  void Property(uint8_t address);
  uint8_t address() const { return address_; }
  TW_TuneUart* tuneUart() const { return tuneUart_; }

  void ButtChengeAdrClick();
  void ButtSetTimeClick();
  void TuneUartClick();

 protected:
  bool UpdateConfig(bool forOk) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void ShowTime();

  Bus& bus_;
  uint8_t address_ = 0;
  TW_TuneUart* tuneUart_ = nullptr;
  NumericEdit* addressModule_ = nullptr;
  UpDown* upDownAddressModule_ = nullptr;
  NumericEdit* adrModbus_ = nullptr;
  UpDown* upDownAdrModbus_ = nullptr;
  QLabel* curentTime_ = nullptr;
  QTimer ulmaTimer_;
  QComboBox* alertTune_ = nullptr;
  QComboBox* langTune_ = nullptr;
  QCheckBox* soundTehShsOff_ = nullptr;
  QCheckBox* invertShs_[3] = {};
  QPushButton* tuneUartButton_ = nullptr;
  // The controls of the unit settings, shown only for a loaded configuration.
  std::vector<QWidget*> settingsWidgets_;
};

}  // namespace vestrel::gui
