/*
 * A digits-only line edit and the up-down arrows bound to one. NumericEdit lets Backspace,
 * shortcuts, dialog keys and the characters NumericKeyPasses accepts through, and drops the rest
 * with a beep; when it is given a range, leaving the field runs CheckText. UpDown keeps its own
 * position inside its range, writes it into the buddy edit, and steps it from the arrow buttons or
 * from the Up and Down keys it catches in the edit. CheckText does nothing until SetRange has been
 * called.
 */
#include "app/numeric_edit.h"

#include <QApplication>
#include <QKeyEvent>
#include <QRegularExpressionValidator>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace vestrel::gui {

NumericEdit::NumericEdit(const QString& objectName, int digits, QWidget* parent)
    : QLineEdit(parent) {
  setObjectName(objectName);
  // At most `digits` can be typed or pasted; the up-down arrows may show a longer value
  // (1000 in a three-digit field), which a length limit of the edit would cut.
  setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("[0-9]{0,%1}").arg(digits)), this));
  setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  // The width fits one digit more than can be typed, and never fewer than three zeros, so a value
  // the arrows push past the typed length still shows. For example, 3 digits gives room for
  // "0000", plus 14 pixels of frame.
  const int width = fontMetrics().horizontalAdvance(QString(qMax(digits, 2) + 1, QLatin1Char('0')));
  setFixedWidth(width + 14);
}

void NumericEdit::keyPressEvent(QKeyEvent* event) {
  const QString text = event->text();
  const int key = event->key();
  const bool command = event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier);
  const bool dialogKey = key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Escape ||
                         key == Qt::Key_Tab || key == Qt::Key_Backtab;
  // Keys with no text (arrows, Delete, Home), Ctrl/Alt/Meta shortcuts such as paste and Alt
  // mnemonics, and dialog keys go to the base edit untouched. Pasted text is still held by the
  // validator.
  if (key == Qt::Key_Backspace || text.isEmpty() || command || dialogKey) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  // Text of more than one character gives 0, which the single-character test below turns away.
  const char32_t ch = text.size() == 1 ? text.at(0).unicode() : 0;
  if (text.size() == 1 && NumericKeyPasses(ch)) {
    QLineEdit::keyPressEvent(event);
    return;
  }
  // Accepting the key keeps the refused character from reaching the parent widgets.
  QApplication::beep();
  event->accept();
}

bool NumericEdit::CheckText() {
  if (!range_) return false;
  std::string value = text().toStdString();
  if (!ClampFieldText(value, *range_)) return false;
  setText(QString::fromStdString(value));
  QApplication::beep();
  // Deferred by a zero timer, so it runs after the focus change already in progress has finished
  // instead of being undone by it.
  QTimer::singleShot(0, this, [this] { setFocus(Qt::OtherFocusReason); });
  return true;
}

void NumericEdit::focusOutEvent(QFocusEvent* event) {
  QLineEdit::focusOutEvent(event);
  // A pop-up or the window losing activation is no leaving of the field.
  if (event->reason() == Qt::PopupFocusReason || event->reason() == Qt::ActiveWindowFocusReason)
    return;
  CheckText();
}

UpDown::UpDown(const QString& objectName, QLineEdit* buddy, FieldRange range, QWidget* parent)
    : QWidget(parent), buddy_(buddy), range_(range) {
  setObjectName(objectName);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  auto arrow = [this, layout](Qt::ArrowType type, const char* name) {
    auto* b = new QToolButton(this);
    b->setObjectName(QString::fromLatin1(name));
    b->setArrowType(type);
    b->setAutoRepeat(true);
    b->setFocusPolicy(Qt::NoFocus);
    b->setFixedSize(16, 11);
    layout->addWidget(b);
    return b;
  };
  up_ = arrow(Qt::UpArrow, "up");
  down_ = arrow(Qt::DownArrow, "down");
  connect(up_, &QToolButton::clicked, this, &UpDown::StepUp);
  connect(down_, &QToolButton::clicked, this, &UpDown::StepDown);
  // The filter catches the Up and Down keys typed in the edit (eventFilter).
  buddy_->installEventFilter(this);
  // Starts at 0, brought inside the range by UpDownPosition.
  position_ = UpDownPosition(0, range_);
}

void UpDown::SetRange(FieldRange range) {
  range_ = range;
  // The old position is brought inside the new range.
  position_ = UpDownPosition(position_, range_);
}

void UpDown::SetPosition(int value) {
  position_ = UpDownPosition(value, range_);
  buddy_->setText(QString::number(position_));
}

void UpDown::Step(bool up) {
  // The step starts from the edit's current text, so a value typed by hand is stepped rather than
  // the last shown position.
  position_ = UpDownStep(buddy_->text().toStdString(), position_, range_, up, step_);
  buddy_->setText(QString::number(position_));
}

bool UpDown::eventFilter(QObject* watched, QEvent* event) {
  // A disabled edit does not step. Returning true keeps the key from the edit itself.
  if (watched == buddy_ && event->type() == QEvent::KeyPress && buddy_->isEnabled()) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Up || key == Qt::Key_Down) {
      Step(key == Qt::Key_Up);
      return true;
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace vestrel::gui
