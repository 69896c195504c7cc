// The device type window ("Свойства", page "Прибор"): the loop and relay counts of a type. The
// counts of the catalogue types are shown but cannot be changed; a user type exists while one of
// its counts is not 0.
#pragma once

#include "central/device_editors.h"
#include "central/tool_window.h"

namespace vestrel::gui {

class TW_Tips : public CentralToolWindow {
  Q_OBJECT
 public:
  TW_Tips(central::TypeEditor& model, Prompt& prompt, QWidget* parent);

  void Property(int type);
  central::TypeEditor& model() { return model_; }

 protected:
  bool UpdateConfig(bool forOk) override;

 private:
  central::TypeEditor& model_;
  QLineEdit* name_ = nullptr;
  NumericEdit* numShs_ = nullptr;
  UpDown* upDownNumShs_ = nullptr;
  NumericEdit* numRele_ = nullptr;
  UpDown* upDownNumRele_ = nullptr;
};

}  // namespace vestrel::gui
