#include "app/qt_prompt.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

#include "app/gui_thread.h"
#include "app/i18n.h"

namespace vestrel::gui {
namespace {

QMessageBox::Icon BoxIcon(PromptIcon icon) {
  switch (icon) {
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Warning: return QMessageBox::Warning;
    case PromptIcon::Error: return QMessageBox::Critical;
    case PromptIcon::Question: return QMessageBox::Question;
    case PromptIcon::None: break;
  }
  return QMessageBox::NoIcon;
}

}  // namespace

QtPrompt::QtPrompt(QWidget* dialogParent) : QObject(dialogParent), parent_(dialogParent) {}

void QtPrompt::Message(const std::string& caption, const std::string& text, PromptIcon icon) {
  const PromptRequest request{false, caption, text, icon};
  RunAndWait(this, [&] { Ask(request); });
}

bool QtPrompt::Question(const std::string& caption, const std::string& text, PromptIcon icon) {
  const PromptRequest request{true, caption, text, icon};
  bool yes = false;
  RunAndWait(this, [&] { yes = Ask(request); });
  return yes;
}

QWidget* QtPrompt::BoxOwner() const {
  // The box belongs to the window the person works in, so that it does not open behind a
  // stay-on-top tool window (the settings dialog, the add-device window) that asked.
  QWidget* active = QApplication::activeModalWidget();
  if (!active) active = QApplication::activeWindow();
  QWidget* base = parent_.data();
  if (!active || !active->isVisible()) return base;
  if (!base) return active;
  // Ours: the window itself or one of the windows it owns (isAncestorOf stops at windows).
  for (QWidget* w = active; w; w = w->parentWidget())
    if (w == base->window()) return active;
  return base;
}

bool QtPrompt::Ask(const PromptRequest& request) {
  if (provider_) return provider_(request);
  QWidget* owner = BoxOwner();
  QMessageBox box(BoxIcon(request.icon), QString::fromStdString(request.caption),
                  QString::fromStdString(request.text), QMessageBox::NoButton, owner);
  // Texts carry names read from files and devices: shown as they are, never as markup.
  box.setTextFormat(Qt::PlainText);
  if (owner && (owner->window()->windowFlags() & Qt::WindowStaysOnTopHint))
    box.setWindowFlag(Qt::WindowStaysOnTopHint);
  if (!request.question) {
    // The program's own word, beside its own "Да" and "Нет" (Qt's Russian says "OK").
    box.addButton(QMessageBox::Ok)->setText(QString::fromUtf8(_("Ок")));
    box.exec();
    return true;
  }
  QPushButton* yes = box.addButton(QString::fromUtf8(_("Да")), QMessageBox::YesRole);
  QPushButton* no = box.addButton(QString::fromUtf8(_("Нет")), QMessageBox::NoRole);
  box.setDefaultButton(yes);
  box.setEscapeButton(no);
  box.exec();
  return box.clickedButton() == yes;
}

}  // namespace vestrel::gui
