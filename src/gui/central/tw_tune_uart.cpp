/*
 * Builds and drives the serial interface timing dialog over a central::UartSettings kept in
 * state_. Each parameter has a visible field in display units, a hidden field with the raw wire
 * value, and up and down arrows. Every change goes through state_, SetShown from typed text and
 * SetWire from the arrows, and both fields are then refilled from it. Open keeps the bus address
 * and reads the unit; the buttons read, write or load defaults, and ShowParameters redraws
 * everything from state_ after each, enabling a parameter only when state_ marks it enabled.
 */
#include "central/tw_tune_uart.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

#include "app/numeric_edit.h"
#include "app/window_keys.h"
#include "central/tool_window.h"

namespace vestrel::gui {
namespace {

using central::kUartParameters;
using central::UartParameterTable;

// Upper bounds for typed values: up to 1000 for a millisecond parameter and up to 10 for a count.
constexpr int kMaxMilliseconds = 1000;
constexpr int kMaxCount = 10;

// Picks the bound by whether the table marks the parameter as milliseconds.
int MaxShown(int index) { return UartParameterTable()[index].milliseconds ? kMaxMilliseconds : kMaxCount; }

}  // namespace

TW_TuneUart::TW_TuneUart(Bus& bus, Prompt& prompt, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), bus_(bus), prompt_(prompt) {
  setObjectName(QStringLiteral("W_TuneUart"));
  setWindowTitle(TrKey("Настройка Uart"));
  setModal(false);
  auto* grid = new QGridLayout;
  for (int i = 0; i < kUartParameters; ++i) {
    const central::UartParameterInfo& info = UartParameterTable()[i];
    const QString n = QString::number(i + 1);
    // Millisecond fields get four digits, enough for 1000; counts get two, enough for 10.
    visible_[i] = new NumericEdit(QStringLiteral("UartPar") + n, info.milliseconds ? 4 : 2);
    // The raw value sits in a hidden edit parented to the dialog: it is never laid out, but it is
    // enabled and filled along with the rest.
    wire_[i] = new QLineEdit(this);
    wire_[i]->setObjectName(QStringLiteral("Temp") + n);
    wire_[i]->hide();
    auto* arrows = new QWidget;
    arrows->setObjectName(QStringLiteral("UpDown") + n);
    auto* column = new QVBoxLayout(arrows);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    for (bool up : {true, false}) {
      auto* b = new QToolButton(arrows);
      b->setObjectName(QString::fromLatin1(up ? "up" : "down"));
      b->setArrowType(up ? Qt::UpArrow : Qt::DownArrow);
      // Auto-repeat keeps stepping while an arrow is held; NoFocus leaves the keyboard focus in
      // the field.
      b->setAutoRepeat(true);
      b->setFocusPolicy(Qt::NoFocus);
      b->setFixedSize(16, 11);
      column->addWidget(b);
      (up ? up_ : down_)[i] = b;
      // Each arrow captures its index and direction, so one handler serves every parameter.
      connect(b, &QToolButton::clicked, this, [this, i, up] { StepWire(i, up); });
    }
    auto* label = new QLabel(TrKey(info.label));
    label->setBuddy(visible_[i]);
    grid->addWidget(label, i, 0);
    auto* field = new QHBoxLayout;
    field->setSpacing(1);
    field->addWidget(visible_[i]);
    field->addWidget(arrows);
    grid->addLayout(field, i, 1);
    grid->addWidget(new QLabel(TrKey(info.milliseconds ? "мсек." : "раз")), i, 2);
    // textEdited fires only for the person's typing and not for setText, so refilling the fields
    // from state_ does not loop back into FieldEdited.
    connect(visible_[i], &QLineEdit::textEdited, this, [this, i] { FieldEdited(i); });
  }
  auto button = [this](const char* name, const char* caption) {
    auto* b = new QPushButton(TrKey(caption), this);
    b->setObjectName(QString::fromLatin1(name));
    b->setAutoDefault(false);
    return b;
  };
  QPushButton* buttRead = button("ButtRead", "&Прочитать");
  buttWrite_ = button("ButtWrite", "&Записать");
  QPushButton* buttDefault = button("ButtDefault", "&Восстановить");
  QPushButton* buttClose = button("ButtClose", "&Отмена");
  connect(buttRead, &QPushButton::clicked, this, &TW_TuneUart::ButtReadClick);
  connect(buttWrite_, &QPushButton::clicked, this, &TW_TuneUart::ButtWriteClick);
  connect(buttDefault, &QPushButton::clicked, this, &TW_TuneUart::ButtDefaultClick);
  connect(buttClose, &QPushButton::clicked, this, &QWidget::hide);
  // No default button: Enter must not read or write the device unasked.
  UseDialogKeys(this, nullptr, buttClose);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(buttRead);
  buttons->addWidget(buttWrite_);
  buttons->addWidget(buttDefault);
  buttons->addStretch();
  buttons->addWidget(buttClose);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(buttons);
  ShowParameters();
}

void TW_TuneUart::Open(uint8_t address) {
  address_ = address;
  show();
  raise();
  activateWindow();
  Read(false);
}

void TW_TuneUart::Read(bool blankFirst) {
  // From the read button, every parameter and the write button are disabled and blanked on screen
  // before the read, so old values are not on show while it runs.
  if (blankFirst) {
    for (central::UartParameter& p : state_.params) p.enabled = false;
    state_.writeEnabled = false;
    ShowParameters();
  }
  // A port that did not open or an exchange given up has been told on the way: no notice here.
  ShowNotices(prompt_, central::ReadUartSettings(bus_.link, bus_.settings, address_, state_));
  // Redrawn after the read whatever its outcome, so the fields show state_ as ReadUartSettings
  // left it.
  ShowParameters();
}

void TW_TuneUart::ButtReadClick() { Read(true); }

void TW_TuneUart::ButtWriteClick() {
  ShowNotices(prompt_, central::WriteUartSettings(bus_.link, bus_.settings, address_, state_));
  // Redrawn from state_ after the write, as after a read.
  ShowParameters();
}

void TW_TuneUart::ButtDefaultClick() {
  // Defaults go into state_ only; nothing reaches the unit until "&Записать".
  state_.LoadDefaults();
  ShowParameters();
}

void TW_TuneUart::ShowParameters() {
  for (int i = 0; i < kUartParameters; ++i) {
    const central::UartParameter& p = state_.params[i];
    for (QWidget* w : {static_cast<QWidget*>(visible_[i]), static_cast<QWidget*>(wire_[i]),
                       static_cast<QWidget*>(up_[i]), static_cast<QWidget*>(down_[i])})
      w->setEnabled(p.enabled);
    // A disabled parameter shows an empty field, while its hidden wire field still gets the
    // number.
    visible_[i]->setText(p.enabled ? QString::number(state_.Shown(i)) : QString());
    wire_[i]->setText(QString::number(p.wire));
  }
  buttWrite_->setEnabled(state_.writeEnabled);
}

void TW_TuneUart::FieldEdited(int index) {
  const QString text = visible_[index]->text();
  // An emptied field is left alone and state_ keeps its last value, so the person can clear the
  // field and type again.
  if (text.isEmpty()) return;
  bool ok = false;
  long value = text.toLong(&ok);
  // Text that is not a number, or is above the bound, is replaced by the bound with a beep: 1500
  // typed into a millisecond field becomes 1000.
  if (!ok || value > MaxShown(index)) {
    value = MaxShown(index);
    visible_[index]->setText(QString::number(value));
    QApplication::beep();
  }
  // state_ turns the shown value into its wire value, which then fills the hidden field.
  state_.SetShown(index, value);
  wire_[index]->setText(QString::number(state_.params[index].wire));
}

void TW_TuneUart::StepWire(int index, bool up) {
  if (!state_.params[index].enabled) return;
  // For example, wire 80 stepped up is handed to SetWire as 88 and stepped down as 72; any limit
  // on the result is left to SetWire.
  const int step = UartParameterTable()[index].milliseconds ? 8 : 1;
  state_.SetWire(index, state_.params[index].wire + (up ? step : -step));
  // Both fields are refilled from state_, so they show whatever SetWire made of the value.
  visible_[index]->setText(QString::number(state_.Shown(index)));
  wire_[index]->setText(QString::number(state_.params[index].wire));
}

}  // namespace vestrel::gui
