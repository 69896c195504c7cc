// The application object: it carries the application title and keeps the message catalogues
// usable under a bare locale (build it before any window). An exception that escapes the handling of one event is shown in a
// message box and the program goes on.
#pragma once

#include <QApplication>
#include <string>

namespace vestrel::gui {

class Application : public QApplication {
  Q_OBJECT
 public:
  Application(int& argc, char** argv);
  bool notify(QObject* receiver, QEvent* event) override;
};

// Qt's own texts (file dialogs, the standard buttons, the context menus of text fields) in the
// language of a catalogue code: Russian for "RU" and for "" (whose texts are the Russian keys),
// Ukrainian for "UK", Qt's English for "EN". Replaces the translation installed before. False
// when the language needs Qt's translation and it is not installed: Qt's texts stay English.
bool UseQtTranslations(const std::string& code);

// Shows an exception's text in a modal error box.
void ShowException(const char* what);

}  // namespace vestrel::gui
