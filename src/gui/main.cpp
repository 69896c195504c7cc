// Vestrel2010_ML and, built from this file with VESTREL_EDITION_1052, Vestrel1052_ML: the
// configurator's windows.
#include <exception>
#include <string>
#include <vector>

#include "app/application.h"
#include "app/edition.h"
#include "mainwindow/main_window.h"

int main(int argc, char** argv) {
#ifdef VESTREL_EDITION_1052
  vestrel::SetEdition(vestrel::Edition::V1052);
#endif
  // Takes Qt's own options out of argv; sets the title and the messages locale.
  vestrel::gui::Application app(argc, argv);
  try {
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    vestrel::gui::TMainW mainWindow(arguments);
    mainWindow.show();
    return vestrel::gui::Application::exec();
  } catch (const std::exception& e) {
    vestrel::gui::ShowException(e.what());
  }
  return 1;
}
