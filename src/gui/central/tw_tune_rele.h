// "Настройка реле": program, control time, delay and system output of a relay attached to the
// zone shown in the zone window, stored into the zone window's editing copy (they reach the
// image when the zone window is applied). Opened by a double click on a row of the zone
// window's relay list; a click on another row while it is shown loads that row.
// OK refuses program "255 - Нет"; Apply and Enter store without that check and keep the window;
// Ctrl+Enter stores and closes; Escape and "О&тмена" close.
#pragma once

#include "central/tool_window.h"
#include "central/zone_editor.h"

namespace vestrel::gui {

class TW_TuneRele : public ZoneRowWindow {
  Q_OBJECT
 public:
  TW_TuneRele(central::ZoneEditor& model, Prompt& prompt, QWidget* parent);

  void ShowRelay(int entry);

 protected:
  bool UpdateConfig(bool forOk) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool Store(bool checkProgram);

  central::ZoneEditor& model_;
  QComboBox* numProgRele_ = nullptr;
  NumericEdit* timeUprRele_ = nullptr;
  UpDown* upDownTimeUprRele_ = nullptr;
  NumericEdit* timeZadRele_ = nullptr;
  UpDown* upDownTimeZadRele_ = nullptr;
  QComboBox* systemOutput_ = nullptr;
  QLineEdit* indexRele_ = nullptr;
  QLineEdit* registerRele_ = nullptr;
};

// The program, time, delay and output fields of both relay windows.
struct RelayFields {
  QComboBox* program;
  NumericEdit* time;
  UpDown* timeArrows;
  NumericEdit* delay;
  UpDown* delayArrows;
  QComboBox* output;
};
void ShowRelaySettings(const RelayFields& f, const central::RelaySettings& s);
std::vector<const char*> RelayProgramItems();
std::vector<const char*> SystemOutputItems();

}  // namespace vestrel::gui
