// The password window ("Свойства", page "Пароль"): one of the three access passwords, up to four
// digits, different from the other two.
#pragma once

#include "central/tool_window.h"
#include "central/unit_editors.h"

namespace vestrel::gui {

class TW_LevelPwd : public CentralToolWindow {
  Q_OBJECT
 public:
  TW_LevelPwd(central::PasswordEditor& model, Prompt& prompt, QWidget* parent);

  void Property(int slot);
  central::PasswordEditor& model() { return model_; }

 protected:
  bool UpdateConfig(bool forOk) override;

 private:
  central::PasswordEditor& model_;
  QLabel* labelPwd_ = nullptr;
  NumericEdit* pwd_ = nullptr;
};

}  // namespace vestrel::gui
