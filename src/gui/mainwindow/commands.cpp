/*
 * Builds the main window's commands from one table of rows: each row becomes one QAction with its
 * text, hint, key, icon and handler, and the fixed item lists place those actions into the "Файл"
 * and "Помощь" menus, the tree's and the lists' pop-up menus and the tool bar. An action's index
 * in the set is its row's index in the table, and lookups by name, handler and command-state flag
 * all rely on that. Apply and Shown tie the actions to the command-state flags: Apply switches on
 * or off every action that follows a flag, and Shown reads the flags back from the tool buttons.
 * Build must run before any lookup finds anything.
 */
#include "mainwindow/commands.h"

#include <QAction>
#include <QImage>
#include <QPixmap>
#include <QMenu>
#include <QMenuBar>
#include <QToolBar>
#include <cstring>

#include "app/i18n.h"
#include "mainwindow/main_window.h"

namespace vestrel::gui {
namespace {

using U = UprElementFlags;
constexpr auto kCtrl = Qt::CTRL;
constexpr auto kShift = Qt::SHIFT;

// Each name must be unique, since Action returns the first row with a name. A `{}` key has
// Qt::Key_unknown as its key and counts as no key. Rows with U::Count follow no command-state
// flag, so Apply never touches them.
const CommandRow kCommands[] = {
    // The tool buttons, one per command-state flag.
    {"ToolButtonNewModule", "Создание новых приборов", "Создание новых приборов", {}, KeyUse::Own, U::NewModule,
     true, &TMainW::ToolButtonNewModuleClick, QStyle::SP_FileDialogNewFolder},
    {"ToolButtonDelModule", "Удаление выбранного прибора", "Удаление выбранного прибора", {}, KeyUse::Own,
     U::DelModule, true, &TMainW::ToolButtonDelModuleClick, QStyle::SP_TrashIcon},
    {"SearchModules", "Поиск приборов", "Поиск приборов", {}, KeyUse::Own, U::Search, true,
     &TMainW::SearchModuleClick, QStyle::SP_BrowserReload},
    {"StopSearchButt", "Стоп поиска приборов", "Стоп поиска приборов", {}, KeyUse::Own, U::StopSearch, true,
     &TMainW::StopSearchButtClick, QStyle::SP_BrowserStop},
    {"ToolButtonNew", "Создать новую конфигурацию", "Создать новую конфигурацию", {}, KeyUse::Own, U::NewConfig,
     true, &TMainW::NewModuleClick, QStyle::SP_FileIcon},
    {"ToolButtonOpenFile", "Открыть файл конфигурации", "Открыть файл конфигурации", {}, KeyUse::Own,
     U::OpenFile, true, &TMainW::OpenFileClick, QStyle::SP_DialogOpenButton},
    {"ToolButtonSaveFile", "Сохранить конфигурацию в файле", "Сохранить конфигурацию в файле", {}, KeyUse::Own,
     U::SaveFile, true, &TMainW::SaveFileClick, QStyle::SP_DialogSaveButton},
    {"ToolButtonReadModule", "Считать данные", "Считать данные", {}, KeyUse::Own, U::ReadModule, true,
     &TMainW::ReadModuleClick, QStyle::SP_ArrowDown},
    // Not a command-state flag: on exactly while a read runs.
    {"StopReadButt", "Остановить чтение прибора", "Остановить чтение прибора", QKeyCombination(Qt::Key_Escape),
     KeyUse::Window, U::Count, false, &TMainW::StopReadClick, QStyle::SP_MediaStop, -1, false, false, true},
    {"ToolButtonWriteModule", "Записать конфигурацию в прибор", "Записать конфигурацию в прибор", {},
     KeyUse::Own, U::WriteModule, true, &TMainW::MenuWriteModuleClick, QStyle::SP_ArrowUp},
    {"ToolButtonSysParametr", "Настройка системы", "Настройка системы", {}, KeyUse::Own, U::SysParametr, true,
     &TMainW::SystemParametrClick, QStyle::SP_ComputerIcon},
    {"ToolButtonAdd", "Добавить элемент", "Добавить элемент", {}, KeyUse::Own, U::AddElement, true, nullptr,
     QStyle::SP_CustomBase, static_cast<int>(ToolPicture::AddElement)},
    {"ToolButtonEdit", "Свойства элемента", "Свойства элемента", {}, KeyUse::Own, U::EditElement, true,
     &TMainW::ToolButtonEditClick, QStyle::SP_CustomBase, static_cast<int>(ToolPicture::EditElement)},
    {"ToolButtonDelete", "Удалить элемент", "Удалить элемент", {}, KeyUse::Own, U::DeleteElement, true, nullptr,
     QStyle::SP_CustomBase, static_cast<int>(ToolPicture::DeleteElement)},

    // The tree's pop-up menu. The last three repeat commands of the "Файл" menu, whose items
    // hold the shortcuts; here the shortcut is only shown, so that one key never names two actions.
    {"MenuSearch", "Начать поиск приборов", "Поиск приборов", kCtrl | Qt::Key_F, KeyUse::Window, U::Search,
     false, &TMainW::SearchModuleClick},
    {"MenuStopSearch", "Остановить поиск приборов", "Стоп поиска приборов", kCtrl | Qt::Key_C, KeyUse::Window,
     U::StopSearch, false, &TMainW::StopSearchButtClick},
    {"MenuReadModule", "Считать данные с прибора", "Считать данные", kCtrl | Qt::Key_R, KeyUse::Window,
     U::ReadModule, false, &TMainW::ReadModuleClick},
    {"MenuWriteModule", "Записать данные в прибор", "Записать конфигурацию в прибор", kCtrl | Qt::Key_W,
     KeyUse::Window, U::WriteModule, false, &TMainW::MenuWriteModuleClick},
    {"MenuAddModule", "Добавить прибор", "Создание новых приборов", QKeyCombination(Qt::Key_Insert),
     KeyUse::Window, U::NewModule, false, &TMainW::ToolButtonNewModuleClick},
    {"MenuDelModule", "Удалить прибор", "Удаление выбранного прибора", QKeyCombination(Qt::Key_Delete),
     KeyUse::Window, U::DelModule, false, &TMainW::ToolButtonDelModuleClick},
    {"MenuPropertyModule", "Свойства прибора", "Свойства прибора", kCtrl | Qt::Key_M, KeyUse::Window,
     U::ReadModule, false, &TMainW::MenuPropertyModuleClick},
    {"MenuNewConfig", "Создать новую конфигурацию", "Создать новую конфигурацию", kCtrl | Qt::Key_N,
     KeyUse::Shown, U::NewConfig, false, &TMainW::NewModuleClick},
    {"MenuOpenConfig", "Открыть файл конфигурации", "Открыть файл конфигурации", kCtrl | Qt::Key_O,
     KeyUse::Shown, U::OpenFile, false, &TMainW::OpenFileClick},
    {"MenuSaveConfig", "Сохранить конфигурацию в файле", "Сохранить конфигурацию в файле", kCtrl | Qt::Key_S,
     KeyUse::Shown, U::SaveFile, false, &TMainW::SaveFileClick},

    // The "Файл" menu.
    {"New", "Создать новую конфигурацию", "Создать новую конфигурацию", kCtrl | Qt::Key_N, KeyUse::Own,
     U::NewConfig, false, &TMainW::NewModuleClick},
    {"OpenFile", "Открыть файл конфигурации", "Открыть файл конфигурации", kCtrl | Qt::Key_O, KeyUse::Own,
     U::OpenFile, false, &TMainW::OpenFileClick},
    {"SaveFile", "Сохранить конфигурацию в файле", "Сохранить конфигурацию в файле", kCtrl | Qt::Key_S,
     KeyUse::Own, U::SaveFile, false, &TMainW::SaveFileClick},
    {"SystemParametr", "Настройка системы", "Настройка системы", kCtrl | Qt::Key_P, KeyUse::Own, U::SysParametr,
     false, &TMainW::SystemParametrClick},
    {"About", "О программе...", "О программе...", {}, KeyUse::Own, U::Count, false, &TMainW::AboutClick},
    {"QuitMainW", "Выйти", "Выйти", kCtrl | Qt::Key_Q, KeyUse::Own, U::Count, false, &TMainW::QuitClick},

    // The element lists' pop-up menu.
    {"Add", "Добавить", "Добавить элемент", kShift | Qt::Key_Insert, KeyUse::Window, U::AddElement, false},
    {"Property", "Свойства", "Свойства элемента", kCtrl | Qt::Key_E, KeyUse::Window, U::EditElement, false,
     &TMainW::ToolButtonEditClick},
    {"Del", "Удалить", "Удалить элемент", kShift | Qt::Key_Delete, KeyUse::Window, U::DeleteElement, false},
    {"MIcon1", "Крупные значки", "Крупные значки", {}, KeyUse::Own, U::Count, false, &TMainW::MIcon1Click,
     QStyle::SP_CustomBase, -1, true},
    {"MReport1", "Таблица", "Таблица", {}, KeyUse::Own, U::Count, false, &TMainW::MReport1Click,
     QStyle::SP_CustomBase, -1, true, true},
};

// Item lists by row name, each null standing for a separator. Every non-null name must be the name
// of a row in kCommands.
const char* const kFileMenu[] = {"New", "OpenFile", "SaveFile", nullptr, "SystemParametr", nullptr,
                                 "QuitMainW"};
const char* const kHelpMenu[] = {"About"};
const char* const kTreeMenu[] = {"MenuSearch",    "MenuStopSearch", nullptr,           "MenuReadModule",
                                 "StopReadButt", "MenuWriteModule", nullptr,        "MenuAddModule",   "MenuDelModule",
                                 "MenuPropertyModule", nullptr,     "MenuNewConfig",   "MenuOpenConfig",
                                 "MenuSaveConfig"};
const char* const kListMenu[] = {"Add", "Property", "Del", nullptr, "MIcon1", "MReport1"};
const char* const kToolBar[] = {"SearchModules",       "StopSearchButt",   nullptr, "ToolButtonReadModule",
                                "StopReadButt", "ToolButtonWriteModule", nullptr,          "ToolButtonNew",
                                "ToolButtonOpenFile",  "ToolButtonSaveFile", nullptr, "ToolButtonNewModule",
                                "ToolButtonDelModule", nullptr,            "ToolButtonAdd", "ToolButtonEdit",
                                "ToolButtonDelete",    nullptr,            "ToolButtonSysParametr"};

// The translated message for `key`, read as UTF-8; the Russian texts in the table are the keys.
QString Tr(const char* key) { return QString::fromUtf8(_(key)); }

// Puts the named actions into a menu or a tool bar, a separator for each null.
void Fill(QWidget* menuOrBar, std::span<const char* const> items, const CommandSet& set) {
  for (const char* name : items) {
    if (name) {
      menuOrBar->addAction(set.Action(name));
      continue;
    }
    // A separator is a fresh action owned by the menu or bar it sits in, not one of the set's
    // actions.
    auto* separator = new QAction(menuOrBar);
    separator->setSeparator(true);
    menuOrBar->addAction(separator);
  }
}

QMenu* PopupMenu(QWidget* parent, const char* name, std::span<const char* const> items, const CommandSet& set) {
  auto* menu = new QMenu(parent);
  menu->setObjectName(QString::fromLatin1(name));
  menu->setToolTipsVisible(true);
  Fill(menu, items, set);
  return menu;
}

// The key that runs a command from the keyboard: its own, or that of the menu item with the same
// hint (a tool button shares its command with a menu item that holds the key).
QKeySequence KeyOf(const CommandRow& row) {
  // Scans the whole table in row order, so the first row with this hint and a key wins, even
  // before the row's own key. For example, ToolButtonReadModule has no key, but it shares its hint
  // with MenuReadModule, so its tool tip names Ctrl+R.
  for (const CommandRow& c : kCommands)
    if ((&c == &row || std::strcmp(c.hint, row.hint) == 0) && c.key.key() != Qt::Key_unknown)
      return QKeySequence(c.key);
  return {};
}

// The picture as the tool bar shows it when the command is off: grey and faded, drawn here
// since some icon themes give their pictures no disabled look of their own; the program's own
// tool pictures get the same look.
QIcon WithDisabledLook(const QIcon& icon) {
  QIcon out;
  // Only the sizes the icon can give are kept; a null pixmap for a size adds nothing for that
  // size.
  for (int size : {16, 24, 32, 48}) {
    const QPixmap normal = icon.pixmap(size, size);
    if (normal.isNull()) continue;
    out.addPixmap(normal, QIcon::Normal);
    QImage grey = normal.toImage().convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < grey.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(grey.scanLine(y));
      for (int x = 0; x < grey.width(); ++x) {
        // The grey is lifted into the upper half of the range, and alpha is cut to two fifths. For
        // example, an opaque black pixel (gray 0, alpha 255) becomes grey 128 with alpha 102, and
        // an opaque white one becomes 255 with alpha 102.
        const int g = 128 + qGray(line[x]) / 2;
        line[x] = qRgba(g, g, g, qAlpha(line[x]) * 2 / 5);
      }
    }
    out.addPixmap(QPixmap::fromImage(grey), QIcon::Disabled);
  }
  return out;
}

}  // namespace

// Read-only views of the tables, so the main window can walk them without knowing their layout.
std::span<const CommandRow> Commands() { return kCommands; }
std::span<const char* const> FileMenuItems() { return kFileMenu; }
std::span<const char* const> HelpMenuItems() { return kHelpMenu; }
std::span<const char* const> TreeMenuItems() { return kTreeMenu; }
std::span<const char* const> ListMenuItems() { return kListMenu; }
std::span<const char* const> ToolBarItems() { return kToolBar; }

void CommandSet::Build(TMainW* window) {
  QStyle* style = window->style();
  for (const CommandRow& c : kCommands) {
    auto* a = new QAction(Tr(c.text), window);
    a->setObjectName(QString::fromLatin1(c.name));
    // The hint names the key that runs the command, where there is one.
    const QKeySequence runKey = KeyOf(c);
    // The tool tip names the run key found through KeyOf; the status tip is the bare hint.
    a->setToolTip(runKey.isEmpty() ? Tr(c.hint)
                                   : QStringLiteral("%1 (%2)").arg(Tr(c.hint), runKey.toString(QKeySequence::NativeText)));
    a->setStatusTip(Tr(c.hint));
    const bool hasKey = c.key.key() != Qt::Key_unknown;
    const QKeySequence key = hasKey ? QKeySequence(c.key) : QKeySequence();
    // For KeyUse::Shown the key is only written after a tab in the item's text and no shortcut is
    // set. This keeps one key from being bound to two actions, since the same key also belongs to
    // the "Файл" menu's item.
    if (c.keyUse == KeyUse::Shown && hasKey)
      a->setText(Tr(c.text) + QLatin1Char('\t') + key.toString(QKeySequence::NativeText));
    else if (hasKey)
      a->setShortcut(key);
    // Qt runs a shortcut only for an action on a visible widget, and a closed pop-up menu is not
    // visible. Adding the action to the window keeps keys such as Insert or Ctrl+F working from
    // anywhere in it.
    if (c.keyUse == KeyUse::Window) window->addAction(a);
    if (c.icon != QStyle::SP_CustomBase) a->setIcon(WithDisabledLook(style->standardIcon(c.icon)));
    // A program picture, when given, replaces any standard icon set just above.
    if (c.picture >= 0) a->setIcon(WithDisabledLook(ToolIcon(static_cast<ToolPicture>(c.picture))));
    a->setCheckable(c.checkable);
    a->setChecked(c.checked);
    if (c.handler)
      QObject::connect(a, &QAction::triggered, window, [window, h = c.handler] { (window->*h)(); });
    // Only tool-button rows fill buttons_, one per flag; Shown reads them back by flag index.
    if (c.button) buttons_[c.flag] = a;
    // The set's indices follow the table's row order. Action, ActionsRunning, ActionsFollowing and
    // Apply all pair actions_[i] with kCommands[i].
    actions_.at(count_++) = a;
  }

  QMenu* file = window->menuBar()->addMenu(Tr("Файл"));
  file->setObjectName(QStringLiteral("File"));
  file->setToolTipsVisible(true);
  Fill(file, kFileMenu, *this);
  QMenu* help = window->menuBar()->addMenu(Tr("Помощь"));
  help->setObjectName(QStringLiteral("Help"));
  Fill(help, kHelpMenu, *this);
  helpMenu_ = help;
  treeMenu_ = PopupMenu(window, "PopupMenuTree", kTreeMenu, *this);
  listMenu_ = PopupMenu(window, "PopupMenuSheet", kListMenu, *this);
  // Mnemonics are assigned per menu: letters are unique within one menu bar or menu, not across
  // them. They run after every menu is filled, so each menu's whole item list is seen at once.
  AssignMnemonics(window->menuBar()->actions());
  for (QMenu* menu : {file, help, treeMenu_, listMenu_}) AssignMnemonics(menu->actions());

  // A fixed 24×24 icon-only bar; 24 is one of the sizes WithDisabledLook draws, so no scaling is
  // needed for it.
  QToolBar* bar = window->addToolBar(QStringLiteral("ToolBar1"));
  bar->setObjectName(QStringLiteral("ToolBar1"));
  bar->setMovable(false);
  bar->setFloatable(false);
  bar->setIconSize(QSize(24, 24));
  bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
  Fill(bar, kToolBar, *this);
}

QAction* CommandSet::Action(const char* name) const {
  // A linear search over the rows built so far. It gives null for an unknown name, or for any name
  // before Build.
  for (std::size_t i = 0; i < count_; ++i)
    if (std::strcmp(kCommands[i].name, name) == 0) return actions_[i];
  return nullptr;
}

// Every action bound to the handler. For example, SearchModuleClick gives both SearchModules and
// MenuSearch.
QList<QAction*> CommandSet::ActionsRunning(Handler handler) const {
  QList<QAction*> out;
  for (std::size_t i = 0; i < count_; ++i)
    if (kCommands[i].handler == handler) out << actions_[i];
  return out;
}

QList<QAction*> CommandSet::ActionsFollowing(U::Index flag) const {
  QList<QAction*> out;
  for (std::size_t i = 0; i < count_; ++i)
    if (kCommands[i].flag == flag) out << actions_[i];
  return out;
}

// Actions whose row has U::Count (the stop-read button, "О программе...", "Выйти" and the two view
// items) keep whatever state they have.
void CommandSet::Apply(const UprElementFlags& flags) const {
  for (std::size_t i = 0; i < count_; ++i)
    if (kCommands[i].flag != U::Count) actions_[i]->setEnabled(flags[kCommands[i].flag]);
}

void AssignMnemonics(const QList<QAction*>& actions) {
  // Letters the items that already have one keep; the others take the first free letter.
  QString taken;
  for (QAction* a : actions) {
    // Only the part before a tab counts, so a key shown after the tab never lends a letter. The
    // letter is compared in lower case.
    const QString text = a->text().section(QLatin1Char('\t'), 0, 0);
    const qsizetype at = text.indexOf(QLatin1Char('&'));
    if (at >= 0 && at + 1 < text.size()) taken += text[at + 1].toLower();
  }
  for (QAction* a : actions) {
    if (a->isSeparator()) continue;
    QString text = a->text();
    const qsizetype tab = text.indexOf(QLatin1Char('\t'));
    const qsizetype end = tab < 0 ? text.size() : tab;
    // An item that already has a mnemonic keeps it.
    if (text.left(end).contains(QLatin1Char('&'))) continue;
    for (qsizetype i = 0; i < end; ++i) {
      const QChar ch = text[i].toLower();
      // Takes the first letter not yet taken, skipping spaces, digits and punctuation. In the
      // "Файл" menu, "Создать…" takes С and "Открыть…" takes О, so "Сохранить…", finding С and О
      // taken, takes Х. An item with every letter taken gets no mnemonic.
      if (!ch.isLetter() || taken.contains(ch)) continue;
      taken += ch;
      text.insert(i, QLatin1Char('&'));
      a->setText(text);
      break;
    }
  }
}

UprElementFlags CommandSet::Shown() const {
  UprElementFlags f;
  // Each flag index below U::Count needs a tool-button row in the table, since the flag's value is
  // read from that button's enabled state.
  for (int i = 0; i < U::Count; ++i) f.flag[i] = buttons_[i]->isEnabled();
  return f;
}

}  // namespace vestrel::gui
