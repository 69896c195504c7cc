// The settings dialog "Настройка системы": port, time-outs, repeat counts, the write option and
// the interface language of the run's settings. A stay-on-top tool window, shown non-modally,
// centred on the main window; the settings file is written only when the program ends.
//
// The main window creates it once and opens it from SystemParametrClick:
//   if (!tuneSystem_) tuneSystem_ = new TTuneSystem(settings_, prompt(), this);
//   tuneSystem_->Open();
#pragma once

#include <QDialog>
#include <string>

#include "app/prompt.h"
#include "app/serial_ports.h"
#include "app/settings.h"
#include "app/tune_system.h"

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTabWidget;

namespace vestrel::gui {

class NumericEdit;
class UpDown;

class TTuneSystem : public QDialog {
  Q_OBJECT
 public:
  TTuneSystem(SystemSettings& settings, Prompt& prompt, QWidget* parent = nullptr);

  // SystemParametrClick: the up-down positions and the baud rate from the settings, then shown
  // and brought to the front. The port list, the check box and the language are filled when
  // the dialog appears (FormShow).
  void Open();

  // Where the port list looks for devices and how it tries them (tests: a folder of their own).
  void SetPortSource(std::string root, PortProbe probe);

  void ButtonOkClick();
  void ButtonApplyClick();
  void ButtonCancelClick();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void FormShow();
  void ToWidgets();
  void FromWidgets();

  SystemSettings& settings_;
  Prompt& prompt_;
  std::string portRoot_ = "/";
  PortProbe probe_ = ProbeSerialPort;
  TuneSystemForm form_;

  QTabWidget* pageControl1_ = nullptr;
  QComboBox* selectUart_ = nullptr;
  QGroupBox* radioGroup1_ = nullptr;
  QButtonGroup* baudItems_ = nullptr;
  NumericEdit* timeOutRead_ = nullptr;
  NumericEdit* timeOutWrite_ = nullptr;
  NumericEdit* repetSearch_ = nullptr;
  NumericEdit* repetRead_ = nullptr;
  UpDown* udTimeoutRead_ = nullptr;
  UpDown* udTimeoutWrite_ = nullptr;
  UpDown* udRepetSearch_ = nullptr;
  UpDown* udRepetRead_ = nullptr;
  QCheckBox* writePriborChange_ = nullptr;
  QCheckBox* noSorting_ = nullptr;  // the 1.052 edition only
  QComboBox* setLanguage_ = nullptr;
};

}  // namespace vestrel::gui
