// The main window's command table: every command is one action of the window, placed in a menu
// or the tool bar; every place names a command; and a command-state record shows on exactly the
// actions that follow its flags.
#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <QtTest>
#include <cstring>
#include <set>

#include "main_window_support.h"
#include "mainwindow/commands.h"
#include "mainwindow/main_window.h"

using namespace vestrel;
using namespace vestrel::gui;

class CommandsTest : public QObject {
  Q_OBJECT

 private slots:
  void everyCommandIsOnePlacedActionAndEveryPlaceNamesOne() {
    vestrel::test::StartDirectory dir;
    TMainW w;
    std::set<std::string> placed;
    for (auto items : {FileMenuItems(), HelpMenuItems(), TreeMenuItems(), ListMenuItems(), ToolBarItems()})
      for (const char* name : items)
        if (name) placed.insert(name);
    std::set<std::string> names;
    for (const CommandRow& c : Commands()) {
      QVERIFY2(names.insert(c.name).second, c.name);
      QCOMPARE(w.findChildren<QAction*>(QString::fromLatin1(c.name)).size(), 1);
      QVERIFY2(placed.count(c.name), c.name);
    }
    for (const std::string& name : placed) QVERIFY2(names.count(name), name.c_str());
    // Each flag has its one tool button.
    std::set<int> buttons;
    for (const CommandRow& c : Commands())
      if (c.button) QVERIFY(buttons.insert(c.flag).second);
    QCOMPARE(int(buttons.size()), int{UprElementFlags::Count});
  }

  void aCommandStateRecordShowsOnTheActionsThatFollowItsFlags() {
    vestrel::test::StartDirectory dir;
    TMainW w;
    for (int on = 0; on < UprElementFlags::Count; ++on) {
      UprElementFlags flags;
      flags.flag[static_cast<std::size_t>(on)] = true;
      w.SetUprElements(flags);
      QCOMPARE(w.GetUprElements(), flags);
      for (const CommandRow& c : Commands()) {
        QAction* a = w.findChild<QAction*>(QString::fromLatin1(c.name));
        // The stop of a read follows the read alone; no read runs here.
        const bool expected = !c.ownState && (c.flag == UprElementFlags::Count || c.flag == on);
        QVERIFY2(a->isEnabled() == expected, c.name);
      }
    }
  }
};

QTEST_MAIN(CommandsTest)
#include "commands_test.moc"
