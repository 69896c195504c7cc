#include "app/application.h"

#include <QIcon>
#include <QLibraryInfo>
#include <QTranslator>
#include <QMessageBox>
#include <exception>

#include "app/i18n.h"
#include "app/edition.h"
#include "app/startup.h"

namespace vestrel::gui {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {
  setApplicationName(QString::fromUtf8(ApplicationTitle()));
  // The installed desktop entry and its icon: the desktop matches the windows to the entry
  // (on Wayland by this name), and the windows carry the icon of the theme when it is there.
  setDesktopFileName(QStringLiteral("vestrel"));
  setWindowIcon(QIcon::fromTheme(QStringLiteral("vestrel")));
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

bool UseQtTranslations(const std::string& code) {
  static QTranslator* installed = nullptr;
  if (installed) {
    QCoreApplication::removeTranslator(installed);
    delete installed;
    installed = nullptr;
  }
  const char* language = code == "UK" ? "uk" : code == "EN" ? nullptr : "ru";
  if (!language) return true;
  auto* translator = new QTranslator;
  // Debian keeps them in qt6-translations-l10n; without it Qt's texts stay English.
  if (!translator->load(QStringLiteral("qtbase_%1").arg(QLatin1String(language)),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete translator;
    return false;
  }
  QCoreApplication::installTranslator(translator);
  installed = translator;
  return true;
}

void ShowException(const char* what) {
  QMessageBox::critical(nullptr, QString::fromUtf8(ApplicationTitle()), QString::fromUtf8(what));
}

}  // namespace vestrel::gui
