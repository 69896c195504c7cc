// Helpers of the main window tests: a start-up directory of their own, scripted answers to the
// message boxes and file dialogs, and finding nodes, rows and commands of the window.
#pragma once

#include <QAction>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <QtTest>
#include <cstdlib>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/i18n.h"
#include "bus/command_states.h"
#include "bus/declare.h"
#include "mainwindow/element_list_view.h"
#include "mainwindow/main_window.h"

namespace vestrel::test {

using gui::ElementListView;
using gui::PromptRequest;
using gui::TMainW;
using U = UprElementFlags;

// Waits up to `ms` for a running search, read or write to end, and for the window to have
// handled its end.
inline bool WaitIdle(TMainW& w, int ms = 60000) {
  if (!QTest::qWaitFor([&w] { return !w.TransferRunning(); }, ms)) return false;
  // A worker's thread sends `finished` before it counts as stopped, so the window's handling of
  // that signal is queued by now; a call queued after it runs once that handling is done.
  auto handled = std::make_shared<bool>(false);
  QMetaObject::invokeMethod(&w, [handled] { *handled = true; }, Qt::QueuedConnection);
  return QTest::qWaitFor([handled] { return *handled; }, ms) && !w.TransferRunning();
}

// A temporary current directory with an optional settings file; the language of the
// environment is one the program does not know, so the Russian texts show.
class StartDirectory {
 public:
  explicit StartDirectory(const QByteArray& settings = {}) {
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES"}) unsetenv(name);
    setenv("LANG", "C", 1);
    start_ = QDir::currentPath();
    QDir::setCurrent(dir_.path());
    if (!settings.isEmpty()) {
      QFile f(file("VestrelML.ini"));
      if (f.open(QIODevice::WriteOnly)) f.write(settings);
    }
  }
  ~StartDirectory() {
    QDir::setCurrent(start_);
    UseLanguage("");
  }
  QString file(const QString& name) const { return dir_.path() + "/" + name; }
  QString path() const { return dir_.path(); }

 private:
  QTemporaryDir dir_;
  QString start_;
};

// Records every message and question; questions get the scripted answers in order, then the
// default answer.
class ScriptedPrompt {
 public:
  explicit ScriptedPrompt(TMainW& w, bool defaultAnswer = true) : defaultAnswer_(defaultAnswer) {
    w.prompt().SetAnswerProvider([this](const PromptRequest& r) {
      asked.push_back(r);
      if (!r.question) return true;
      if (answers.empty()) return defaultAnswer_;
      const bool a = answers.front();
      answers.pop_front();
      return a;
    });
  }
  std::vector<std::string> Texts() const {
    std::vector<std::string> t;
    for (const auto& r : asked) t.push_back(r.text);
    return t;
  }
  bool Asked(const std::string& text) const {
    for (const auto& r : asked)
      if (r.text == text) return true;
    return false;
  }

  std::vector<PromptRequest> asked;
  std::deque<bool> answers;

 private:
  bool defaultAnswer_;
};

inline QTreeWidget* Tree(TMainW& w) { return w.findChild<QTreeWidget*>("TreeView1"); }

inline QStringList TopCaptions(TMainW& w) {
  QStringList out;
  for (int i = 0; i < Tree(w)->topLevelItemCount(); ++i) out << Tree(w)->topLevelItem(i)->text(0);
  return out;
}

inline QTreeWidgetItem* DeviceNode(TMainW& w, int address) {
  for (int i = 0; i < Tree(w)->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = Tree(w)->topLevelItem(i);
    if (item->data(0, gui::kStateRole).toInt() == address) return item;
  }
  return nullptr;
}

inline QStringList ChildCaptions(QTreeWidgetItem* node) {
  QStringList out;
  for (int i = 0; node && i < node->childCount(); ++i) out << node->child(i)->text(0);
  return out;
}

inline QTreeWidgetItem* GroupNode(TMainW& w, int address, const QString& caption) {
  QTreeWidgetItem* node = DeviceNode(w, address);
  for (int i = 0; node && i < node->childCount(); ++i)
    if (node->child(i)->text(0) == caption) return node->child(i);
  return nullptr;
}

inline void Select(TMainW& w, QTreeWidgetItem* item) { Tree(w)->setCurrentItem(item); }

inline QStringList RowCaptions(ElementListView* list) {
  QStringList out;
  for (int i = 0; i < list->topLevelItemCount(); ++i) out << list->topLevelItem(i)->text(0);
  return out;
}

inline QAction* Action(TMainW& w, const char* name) { return w.findChild<QAction*>(name); }

// The flags as the tool buttons show them.
inline UprElementFlags Shown(TMainW& w) { return w.GetUprElements(); }

inline UprElementFlags Only(std::initializer_list<U::Index> on) {
  UprElementFlags f;
  for (U::Index i : on) f[i] = true;
  return f;
}

// Searches the bus, then reads the device at `address`; whether it ended loaded.
inline bool SearchAndRead(TMainW& w, uint8_t address) {
  w.SearchModuleClick();
  if (!WaitIdle(w)) return false;
  Select(w, DeviceNode(w, address));
  w.ReadModuleClick();
  return WaitIdle(w) && w.bus().modules[address].ConfigLoaded;
}

// Declares a device by hand, as the "Добавление нового прибора" window does.
inline bool Declare(TMainW& w, uint8_t address, uint8_t type, int versionIndex, uint8_t panels = 0) {
  DeviceDeclaration d;
  d.address = address;
  d.type = type;
  d.versionIndex = versionIndex;
  d.panelCount = panels;
  uint8_t next = 0;
  return DeclareDevice(w.bus(), d, next);
}

inline QString FlagsText(const UprElementFlags& f) {
  QString s;
  for (bool b : f.flag) s += b ? QLatin1Char('1') : QLatin1Char('0');
  return s;
}

}  // namespace vestrel::test
