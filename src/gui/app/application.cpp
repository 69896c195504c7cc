#include "app/application.h"

#include <QMessageBox>
#include <exception>

#include "app/i18n.h"
#include "app/startup.h"

namespace vestrel::gui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QString::fromUtf8(kApplicationTitle));
  // QApplication has just set the locale from the environment: keep the catalogues usable.
  EnsureMessagesLocale();
}

bool Application::notify(QObject* receiver, QEvent* event) {
  try {
    return QApplication::notify(receiver, event);
  } catch (const std::exception& e) {
    ShowException(e.what());
  } catch (...) {
    ShowException("unknown exception");
  }
  return false;
}

void ShowException(const char* what) {
  QMessageBox::critical(nullptr, QString::fromUtf8(kApplicationTitle), QString::fromUtf8(what));
}

}  // namespace vestrel::gui
