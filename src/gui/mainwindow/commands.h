// The main window's commands as a table: every action with its name, texts, shortcut, picture,
// the command-state flag that enables it and the window's handler it runs; then where each one
// stands in the "Файл" menu, the tree's and the lists' pop-up menus and the tool bar. The window
// builds them once (CommandSet) and shows a command-state record on them.
#pragma once

#include <QKeySequence>
#include <QStyle>
#include <array>
#include <QList>
#include <span>

#include "bus/command_states.h"
#include "mainwindow/tool_icons.h"

class QAction;
class QMainWindow;
class QMenu;
class QToolBar;

namespace vestrel::gui {

class TMainW;
using Handler = void (TMainW::*)();

// How an action takes its shortcut: as its own, only shown after its text (it repeats a
// command whose other item holds the key), or as its own and for the whole window (the pop-up
// menus' items, whose keys work where the menu is not open).
enum class KeyUse { Own, Shown, Window };

struct CommandRow {
  const char* name;  // object name
  const char* text;  // catalogue key
  const char* hint;  // catalogue key of the tool tip and status tip
  QKeyCombination key = {};  // Qt::Key_unknown: none
  KeyUse keyUse = KeyUse::Own;
  // The command-state flag whose value the action shows; Count: always enabled.
  UprElementFlags::Index flag = UprElementFlags::Count;
  // The tool button of `flag` (the one GetUprElements reads back), as opposed to a menu item.
  bool button = false;
  Handler handler = nullptr;
  QStyle::StandardPixmap icon = QStyle::SP_CustomBase;  // SP_CustomBase: none or `picture`
  int picture = -1;                                     // a ToolPicture, -1: none
  bool checkable = false;
  bool checked = false;
  // Enabled by the window itself (the stop of a read), whatever the command states say.
  bool ownState = false;
};

// Gives each item of a menu (or each menu of a menu bar) an Alt mnemonic: the first letter of
// its text that no item before it took, unless the text has one already.
void AssignMnemonics(const QList<QAction*>& actions);

// Every command of the main window.
std::span<const CommandRow> Commands();

// Where the actions stand, by name; nullptr is a separator, and in the tool bar it starts a
// group.
std::span<const char* const> FileMenuItems();
std::span<const char* const> HelpMenuItems();
std::span<const char* const> TreeMenuItems();
std::span<const char* const> ListMenuItems();
std::span<const char* const> ToolBarItems();

// The actions of a window, built from the table.
class CommandSet {
 public:
  // Makes every action a child of `window`, connects it to its handler and fills the menus
  // (the "Файл" and "Помощь" menus in the window's menu bar) and the tool bar.
  void Build(TMainW* window);

  QAction* Action(const char* name) const;
  // Every action that runs `handler` (a menu item and its tool button).
  QList<QAction*> ActionsRunning(Handler handler) const;
  // Every action that follows a command-state flag (the element commands that others run).
  QList<QAction*> ActionsFollowing(UprElementFlags::Index flag) const;
  // The "Помощь" menu: others put their menus before it.
  QMenu* helpMenu() const { return helpMenu_; }
  // The tool button of a command-state flag.
  QAction* Button(UprElementFlags::Index i) const { return buttons_[i]; }
  QMenu* treeMenu() const { return treeMenu_; }
  QMenu* listMenu() const { return listMenu_; }

  // Every action shows the flag it follows.
  void Apply(const UprElementFlags& flags) const;
  // The flags as the tool buttons show them.
  UprElementFlags Shown() const;

 private:
  std::array<QAction*, UprElementFlags::Count> buttons_{};
  std::array<QAction*, 64> actions_{};
  std::size_t count_ = 0;
  QMenu* treeMenu_ = nullptr;
  QMenu* listMenu_ = nullptr;
  QMenu* helpMenu_ = nullptr;
};

}  // namespace vestrel::gui
