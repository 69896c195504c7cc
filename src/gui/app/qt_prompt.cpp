#include "app/qt_prompt.h"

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

bool QtPrompt::Ask(const PromptRequest& request) {
  if (provider_) return provider_(request);
  QMessageBox box(BoxIcon(request.icon), QString::fromStdString(request.caption),
                  QString::fromStdString(request.text), QMessageBox::NoButton, parent_.data());
  if (!request.question) {
    box.addButton(QMessageBox::Ok);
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
