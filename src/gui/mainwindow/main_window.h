// The main window: device tree on the left, the element lists on the right, the progress bar
// along the bottom. It holds the program settings for the run and binds widgets to the core;
// the rules themselves live in the core.
#pragma once

#include <QMainWindow>
#include <QStringList>
#include <memory>
#include <string>
#include <vector>

#include "app/qt_progress.h"
#include "app/qt_prompt.h"
#include "app/settings.h"

class QAction;
class QMenu;
class QProgressBar;
class QSplitter;
class QStackedWidget;
class QTabWidget;
class QTreeWidget;

namespace vestrel::gui {

class ElementListView;

class TMainW : public QMainWindow {
  Q_OBJECT
 public:
  // Reads the settings file of the current directory and chooses the interface language.
  // `arguments` are the program's command-line arguments without the program name.
  explicit TMainW(const std::vector<std::string>& arguments = {}, QWidget* parent = nullptr);
  ~TMainW() override;

  SystemSettings& settings() { return settings_; }
  const std::string& settingsPath() const { return settingsPath_; }
  bool scrambleFrames() const { return scrambleFrames_; }
  QtPrompt& prompt() { return *prompt_; }
  Progress& progress() { return *progress_; }

  // Makes `view` (one of the nine element lists) the visible one.
  void SetListView(QWidget* view);
  const std::vector<ElementListView*>& listViews() const { return listViews_; }

 protected:
  void closeEvent(QCloseEvent* event) override;  // writes the settings file

 private:
  void BuildMenus();
  void BuildViews();
  ElementListView* AddListView(const QString& name, const QStringList& columns);

  SystemSettings settings_;
  std::string settingsPath_;
  bool scrambleFrames_ = false;

  QTreeWidget* treeView1_ = nullptr;
  QSplitter* splitter_ = nullptr;
  QTabWidget* pageControl1_ = nullptr;
  QWidget* tabSheetProperty_ = nullptr;
  QStackedWidget* listStack_ = nullptr;
  std::vector<ElementListView*> listViews_;
  QProgressBar* progressBar1_ = nullptr;
  QMenu* fileMenu_ = nullptr;
  QAction* quitMainW_ = nullptr;

  QtPrompt* prompt_ = nullptr;  // a child object of the window
  std::unique_ptr<QtProgress> progress_;
};

}  // namespace vestrel::gui
