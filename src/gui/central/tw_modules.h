// The device window ("Свойства", page "Прибор"): the type of the device at a bus address. A
// device given another address takes its loops and relays along; "&Новый" starts a new device.
#pragma once

#include "central/device_editors.h"
#include "central/tool_window.h"

namespace vestrel::gui {

class TW_Modules : public CentralToolWindow {
  Q_OBJECT
 public:
  TW_Modules(central::DeviceEditor& model, Prompt& prompt, QWidget* parent);

  void Property(int address, bool newMode);
  central::DeviceEditor& model() { return model_; }

  void TipChange();
  void ButtAddClick();

 protected:
  bool UpdateConfig(bool forOk) override;

 private:
  void ShowCounts(const central::TypeCounts& counts);

  central::DeviceEditor& model_;
  NumericEdit* addressModule_ = nullptr;
  UpDown* upDownAddressModule_ = nullptr;
  QComboBox* tip_ = nullptr;
  QLineEdit* numShs_ = nullptr;
  QLineEdit* numRele_ = nullptr;
  QLineEdit* numInd_ = nullptr;
};

}  // namespace vestrel::gui
