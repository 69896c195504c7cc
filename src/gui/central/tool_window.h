// What the central unit's windows do alike: a stay-on-top tool window shown modeless, with
// pages and the buttons "&Ок" (store and close), "&Применить" (store, stay open) and "О&тмена"
// (close, drop the window's edits); numeric fields with their range rule; the report lists of
// the windows (several rows at once, sorted by caption); and handing an operation's outcome on:
// its messages to the person, its row changes to the main window's list.
#pragma once

#include <QDialog>
#include <QStringList>
#include <QTreeWidget>
#include <functional>
#include <initializer_list>
#include <vector>

#include "app/numeric_field.h"
#include "app/prompt.h"
#include "central/editing.h"

class QComboBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;

namespace vestrel::gui {

class NumericEdit;
class UpDown;

// A catalogue text as a QString.
QString TrKey(const char* key);

// A list of a central unit window: report style, rows selected whole, several at once, sorted by
// the caption text. Rows carry their state (an entry, a zone position, a key) as data.
class EditorList : public QTreeWidget {
  Q_OBJECT
 public:
  // `columns` are catalogue keys.
  EditorList(const char* objectName, std::initializer_list<const char*> columns, QWidget* parent = nullptr);

  void SetRows(const std::vector<lists::ListRow>& rows);
  // States of the selected rows, in display order.
  std::vector<int> SelectedStates() const;
  // State of the current row, -1 without one.
  int CurrentState() const;
  QTreeWidgetItem* ItemOfState(int state) const;
  // The state of an item.
  static int StateOf(const QTreeWidgetItem* item);
  // Scrolled to the top, with no row selected and none current (a window opened anew).
  void StartAtTop();

 signals:
  void focusEntered();
  void focusLeft();

 protected:
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
};

class CentralToolWindow : public QDialog {
  Q_OBJECT
 public:
  using RowSink = std::function<void(const std::vector<central::RowChange>&)>;

  CentralToolWindow(const char* objectName, const char* caption, Prompt& prompt, QWidget* parent);

  // Where the row changes of the main list go (the main window's element list).
  void SetRowSink(RowSink sink) { rowSink_ = std::move(sink); }
  // Shows the window modeless and brings it to the front.
  void Open();

  QTabWidget* pages() const { return pages_; }
  QPushButton* buttOk() const { return buttOk_; }
  QPushButton* buttEsc() const { return buttEsc_; }
  QPushButton* buttSet() const { return buttSet_; }

  // The three buttons' handlers: OK stores and closes when the window says so; Apply stores;
  // Cancel closes.
  void ButtOkClick();
  void ButtSetClick();
  void ButtEscClick();

 protected:
  // Stores the window's values (Apply and OK). Returns true when the window closes.
  virtual bool UpdateConfig(bool forOk) = 0;

  // A page with a grid for its fields.
  QGridLayout* AddPage(const char* name, const char* caption);
  // The button row below the pages: `extra` buttons first (a "&Новая" button), then OK, Apply
  // and Cancel; a window without Apply passes withApply = false.
  void AddButtons(std::initializer_list<QPushButton*> extra = {}, bool withApply = true);
  QPushButton* MakeButton(const char* name, const char* caption);

  // Labelled fields in a page's grid, row by row.
  NumericEdit* AddNumber(QGridLayout* grid, int row, const char* name, const char* label,
                         FieldRange range, int digits, UpDown** upDown = nullptr,
                         const char* upDownName = nullptr);
  QLineEdit* AddReadOnly(QGridLayout* grid, int row, const char* name, const char* label);
  QLineEdit* AddText(QGridLayout* grid, int row, const char* name, const char* label, int maxLength);
  QComboBox* AddCombo(QGridLayout* grid, int row, const char* name, const char* label,
                      const std::vector<const char*>& items);
  QLabel* AddWarning(const char* name, const QString& text);
  // A pair of lists with ">" and "<" between them, with their captions above.
  struct ListPair {
    EditorList* free;
    EditorList* attached;
    QPushButton* add;
    QPushButton* remove;
  };
  ListPair AddListPair(QGridLayout* grid, const char* freeName, const char* freeLabel,
                       std::initializer_list<const char*> freeColumns, const char* attachedName,
                       const char* attachedLabel, std::initializer_list<const char*> attachedColumns,
                       const char* addName, const char* removeName);

  // The value of a numeric field for Apply: a value out of range is corrected first (as leaving
  // the field does, and nothing is stored), an empty field gives the conversion error.
  bool ReadNumber(NumericEdit* edit, int& value);

  // Shows the outcome's messages and hands its row changes on; returns whether it is Ok.
  bool Take(const central::Outcome& outcome);

  Prompt& prompt_;
  // Whether the window was placed already (a window that places itself sets it).
  bool placed_ = false;

 private:
  QTabWidget* pages_ = nullptr;
  QPushButton* buttOk_ = nullptr;
  QPushButton* buttEsc_ = nullptr;
  QPushButton* buttSet_ = nullptr;
  RowSink rowSink_;
};

// A window over one row of a list of the zone window (a loop, a relay): it stores into the zone
// window's copy, which then shows the row again, and OK gives the focus back to the list.
class ZoneRowWindow : public CentralToolWindow {
  Q_OBJECT
 public:
  using CentralToolWindow::CentralToolWindow;
  int entry() const { return entry_; }
  // Called after a store, so the zone window shows the row as it is now.
  void SetStored(std::function<void()> stored) { stored_ = std::move(stored); }
  // Called when OK closes the window: the focus goes back to the list.
  void SetClosedByOk(std::function<void()> closed) { closedByOk_ = std::move(closed); }

 protected:
  // After a successful store: tells the zone window, and for OK gives the list the focus.
  bool Stored(bool forOk) {
    if (stored_) stored_();
    if (forOk && closedByOk_) closedByOk_();
    return forOk;
  }

  int entry_ = -1;

 private:
  std::function<void()> stored_;
  std::function<void()> closedByOk_;
};

}  // namespace vestrel::gui
