// "Описание шлейфа": the name and the kind of a loop attached to the zone shown in the zone
// window, stored into the zone window's editing copy (they reach the image when the zone window
// is applied). Opened by a double click or Enter on a row of the zone window's loop list; a
// click on another row while it is shown loads that row. Ctrl+Enter stores and closes.
#pragma once

#include <QRect>

#include "central/tool_window.h"
#include "central/zone_editor.h"

namespace vestrel::gui {

class TW_NameShs : public ZoneRowWindow {
  Q_OBJECT
 public:
  TW_NameShs(central::ZoneEditor& model, Prompt& prompt, QWidget* parent);

  // Shows the loop entry of an attached loop, enabled, with the focus on its name.
  // `row`: where the described row lies on the screen, kept visible when the window opens.
  void ShowLoop(int entry, const QRect& row = {});

 protected:
  bool UpdateConfig(bool forOk) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  central::ZoneEditor& model_;
  QLineEdit* nameShs_ = nullptr;
  QComboBox* shsTip_ = nullptr;
  QLineEdit* registerShs_ = nullptr;
  QLineEdit* indexShs_ = nullptr;
};

}  // namespace vestrel::gui
