// "Настройка Uart": the eleven timing and retry parameters of the central unit's serial
// interfaces, read from the unit when the window opens and by "&Прочитать", edited, set to the
// factory values by "&Восстановить" and written by "&Записать". A parameter that did not answer
// the read stays blank and disabled and is written only once the person gave it a value.
#pragma once

#include <QDialog>
#include <array>
#include <cstdint>

#include "bus/bus.h"
#include "central/uart.h"

class QLineEdit;
class QPushButton;
class QToolButton;

namespace vestrel::gui {

class NumericEdit;

class TW_TuneUart : public QDialog {
  Q_OBJECT
 public:
  TW_TuneUart(Bus& bus, Prompt& prompt, QWidget* parent);

  // Shows the window for the unit at a bus address and reads the parameters (FormShow).
  void Open(uint8_t address);
  const central::UartSettings& state() const { return state_; }

  void ButtReadClick();
  void ButtWriteClick();
  void ButtDefaultClick();
  // The up-down arrows of a parameter: one millisecond (8 on the wire) or one count.
  void StepWire(int index, bool up);

 private:
  void Read(bool blankFirst);
  void ShowParameters();
  void FieldEdited(int index);

  Bus& bus_;
  Prompt& prompt_;
  uint8_t address_ = 0;
  central::UartSettings state_;
  std::array<NumericEdit*, central::kUartParameters> visible_{};
  std::array<QLineEdit*, central::kUartParameters> wire_{};
  std::array<QToolButton*, central::kUartParameters> up_{};
  std::array<QToolButton*, central::kUartParameters> down_{};
  QPushButton* buttWrite_ = nullptr;
};

}  // namespace vestrel::gui
