// The about box: the program's name, version and build number, with one button that closes it.
// The main window's AboutClick: `TAboutBox box(this); box.exec();`.
#pragma once

#include <QDialog>
#include <QString>

namespace vestrel::gui {

// The version of the program ("2.010") and the number of its build.
QString ProgramVersion();
QString BuildNumber();

class TAboutBox : public QDialog {
  Q_OBJECT
 public:
  explicit TAboutBox(QWidget* parent = nullptr);

  void OKButtonClick() { accept(); }
};

}  // namespace vestrel::gui
