// The relay window ("Свойства"): program, control time, delay and system output of one relay of a
// device on the page "Реле" and the zones that drive it on "Зоны", edited on the relay model's
// copy of the image. A relay left without zones or program is freed after a question.
#pragma once

#include "central/relay_editor.h"
#include "central/tool_window.h"
#include "central/tw_tune_rele.h"

namespace vestrel::gui {

class TW_Rele : public CentralToolWindow {
  Q_OBJECT
 public:
  TW_Rele(central::RelayEditor& model, Prompt& prompt, QWidget* parent);

  // Opens the relay of a main-list row (its address and the relay number of its second cell).
  void Property(int address, int number);
  central::RelayEditor& model() { return model_; }

  void ButtAddZonClick();
  void ButtDelZonClick();

 protected:
  bool UpdateConfig(bool forOk) override;

 private:
  void FillLists();

  central::RelayEditor& model_;
  QLineEdit* indexRele_ = nullptr;
  QLineEdit* registerRele_ = nullptr;
  RelayFields fields_{};
  ListPair zon_{};
};

}  // namespace vestrel::gui
