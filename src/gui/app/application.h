// The application object: it carries the application title and keeps the message catalogues
// usable under a bare locale (build it before any window). An exception that escapes the handling of one event is shown in a
// message box and the program goes on.
#pragma once

#include <QApplication>

namespace vestrel::gui {

class Application : public QApplication {
  Q_OBJECT
 public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// Shows an exception's text in a modal error box.
void ShowException(const char* what);

}  // namespace vestrel::gui
