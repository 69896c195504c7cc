// The zone window ("Свойства"): the zone's number, name and type on the page "Зона", the loops
// that feed it on "Шлейфа" and the relays it drives on "Реле", edited on the zone model's copy of
// the image and stored by Apply or OK. The loop description window and the relay settings
// window open from its lists and close with it.
#pragma once

#include "central/tool_window.h"
#include "central/zone_editor.h"

namespace vestrel::gui {

class TW_NameShs;
class TW_TuneRele;

class TW_Areas : public CentralToolWindow {
  Q_OBJECT
 public:
  TW_Areas(central::ZoneEditor& model, Prompt& prompt, QWidget* parent);

  // Opens a zone position (0: the system zone, without the page "Зона"); in new mode Apply adds a
  // row to the main list.
  void Property(int position, bool newMode);
  central::ZoneEditor& model() { return model_; }
  TW_NameShs* nameShs() const { return nameShs_; }
  TW_TuneRele* tuneRele() const { return tuneRele_; }

  void ButtNewClick();
  void ButtAddShsClick();
  void ButtDelShsClick();
  void ButtAddReleClick();
  void ButtDelReleClick();

 protected:
  bool UpdateConfig(bool forOk) override;
  void hideEvent(QHideEvent* event) override;
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // Where a row of the attached loops lies on the screen.
  QRect RowRect(QTreeWidgetItem* item) const;
  void ShowFields();
  void FillLists();
  void RefreshRegister();

  central::ZoneEditor& model_;
  TW_NameShs* nameShs_ = nullptr;
  TW_TuneRele* tuneRele_ = nullptr;
  QLineEdit* indexZon_ = nullptr;
  QLineEdit* registerZon_ = nullptr;
  NumericEdit* numZon_ = nullptr;
  UpDown* upDownNumZon_ = nullptr;
  QLineEdit* nameZon_ = nullptr;
  QComboBox* zonTip_ = nullptr;
  ListPair shs_{};
  ListPair rele_{};
};

}  // namespace vestrel::gui
