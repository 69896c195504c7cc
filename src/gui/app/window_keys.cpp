/*
 * Gives a dialog Escape-to-cancel and Alt+letter access to buttons and labelled fields.
 * UseDialogKeys creates a DialogKeys filter and a FilterChildren helper, both owned by the window.
 * FilterChildren installs DialogKeys on every widget of the window, including widgets added later,
 * because it also watches each widget for ChildAdded. DialogKeys handles both the ShortcutOverride
 * and the KeyPress of a key. MnemonicTarget finds the button, or the label's buddy, whose caption
 * underlines the letter.
 */
#include "app/window_keys.h"

#include <QAbstractButton>
#include <QDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>

namespace vestrel::gui {
namespace {

// The letter a caption underlines ("&Применить": п), or a null character.
QChar Mnemonic(const QString& caption) {
  // A doubled "&&" is a literal ampersand and is skipped: "a&&b&c" gives 'c'. A trailing "&" gives
  // the null character.
  for (qsizetype i = 0; i + 1 < caption.size(); ++i)
    if (caption[i] == QLatin1Char('&')) {
      if (caption[i + 1] == QLatin1Char('&')) {
        ++i;
        continue;
      }
      return caption[i + 1].toLower();
    }
  return {};
}

bool Usable(const QWidget* w, const QWidget* window) {
  return w->window() == window && w->isVisibleTo(window) && w->isEnabled();
}

class DialogKeys : public QObject {
 public:
  DialogKeys(QDialog* window, QPushButton* cancel) : QObject(window), window_(window), cancel_(cancel) {}

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::ShortcutOverride && event->type() != QEvent::KeyPress) return false;
    // Not in a pop-up of the window (an open combo list takes its own Esc).
    auto* receiver = qobject_cast<QWidget*>(watched);
    // Only widgets of this window itself are handled.
    if (!receiver || receiver->window() != window_) return false;
    auto* key = static_cast<QKeyEvent*>(event);
    // Keypad keys count as unmodified, so the keypad Escape also cancels.
    const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
    if (key->key() == Qt::Key_Escape && mods == Qt::NoModifier && cancel_) {
      if (event->type() == QEvent::KeyPress && cancel_->isEnabled()) cancel_->click();
      event->accept();
      // The accepted ShortcutOverride makes the key arrive as a KeyPress instead of firing a
      // shortcut. Only that KeyPress is consumed.
      return event->type() == QEvent::KeyPress;
    }
    if (mods != Qt::AltModifier) return false;
    QWidget* target = MnemonicTarget(window_, key->text());
    if (!target) return false;
    event->accept();
    if (event->type() == QEvent::ShortcutOverride) return true;  // the window's own letter wins
    if (auto* button = qobject_cast<QAbstractButton*>(target)) {
      button->setFocus(Qt::ShortcutFocusReason);
      button->click();
    } else {
      target->setFocus(Qt::ShortcutFocusReason);
    }
    return true;
  }

 private:
  QDialog* window_;
  QPointer<QPushButton> cancel_;
};

// Installs a filter on every widget of the window, present and to come, so that key events
// reach it whichever widget has the focus.
class FilterChildren : public QObject {
 public:
  FilterChildren(QWidget* window, QObject* filter) : QObject(window), filter_(filter) {
    Watch(window);
  }
  bool eventFilter(QObject*, QEvent* event) override {
    // Each new widget and its children get both filters. Because this object watches them too,
    // deeper widgets added later are caught as well.
    if (event->type() == QEvent::ChildAdded)
      if (auto* w = qobject_cast<QWidget*>(static_cast<QChildEvent*>(event)->child())) Watch(w);
    return false;
  }

 private:
  void Watch(QWidget* w) {
    w->installEventFilter(filter_);
    w->installEventFilter(this);
    for (QWidget* c : w->findChildren<QWidget*>()) {
      c->installEventFilter(filter_);
      c->installEventFilter(this);
    }
  }
  QObject* filter_;
};

}  // namespace

QWidget* MnemonicTarget(QWidget* window, const QString& text) {
  if (text.size() != 1) return nullptr;
  const QChar letter = text[0].toLower();
  for (QAbstractButton* b : window->findChildren<QAbstractButton*>())
    if (Usable(b, window) && Mnemonic(b->text()) == letter) return b;
  for (QLabel* l : window->findChildren<QLabel*>())
    if (l->buddy() && Usable(l, window) && Usable(l->buddy(), window) && Mnemonic(l->text()) == letter)
      return l->buddy();
  return nullptr;
}

void UseDialogKeys(QDialog* window, QPushButton* defaultButton, QPushButton* cancelButton) {
  if (defaultButton) defaultButton->setDefault(true);
  // Both objects have the window as parent and are deleted with it.
  new FilterChildren(window, new DialogKeys(window, cancelButton));
}

}  // namespace vestrel::gui
