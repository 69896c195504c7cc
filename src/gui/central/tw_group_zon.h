// The zone group window ("Свойства"): the group's number, name and type on the page "Группа" and
// its zones on "Зоны", edited on the group model's copy of the image and stored by Apply or OK.
#pragma once

#include "central/group_editor.h"
#include "central/tool_window.h"

namespace vestrel::gui {

class TW_GroupZon : public CentralToolWindow {
  Q_OBJECT
 public:
  TW_GroupZon(central::GroupEditor& model, Prompt& prompt, QWidget* parent);

  void Property(int position, bool newMode);
  central::GroupEditor& model() { return model_; }

  void ButtNewClick();
  void ButtAddZonsClick();
  void ButtDelZonsClick();

 protected:
  bool UpdateConfig(bool forOk) override;

 private:
  void ShowFields();
  void FillLists();

  central::GroupEditor& model_;
  QLineEdit* indexGroup_ = nullptr;
  QLineEdit* registerGroup_ = nullptr;
  NumericEdit* numGroup_ = nullptr;
  UpDown* upDownNumGroup_ = nullptr;
  QLineEdit* nameGroup_ = nullptr;
  QComboBox* groupTip_ = nullptr;
  ListPair zons_{};
};

}  // namespace vestrel::gui
