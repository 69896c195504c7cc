// The differences of two configurations of a device: a tree grouped as the element lists are
// (zones, relays, loops ...), one row per field that differs with the value on each side, the
// bytes no field covers under a group of their own. Rows can be filtered by text and copied as
// the lines the command-line tool prints. The window says what it shows and when it was drawn;
// a list that a later write made out of date says so and is greyed. Esc or Close closes it.
#pragma once

#include <QString>
#include <QWidget>

#include "compare/compare.h"

class QLabel;
class QLineEdit;
class QTreeWidget;

namespace vestrel::gui {

class DifferencesWindow : public QWidget {
  Q_OBJECT
 public:
  explicit DifferencesWindow(QWidget* parent = nullptr);

  // Shows the comparison: `title` says what was compared, `leftName` and `rightName` head the
  // two value columns.
  void Show(const QString& title, const compare::DeviceComparison& c, const QString& leftName,
            const QString& rightName);
  // Hides the rows (and groups) whose texts do not hold `text`, case aside.
  void SetFilter(const QString& text);
  // The rows shown, one line each (element, field: left -> right), as copied.
  QString VisibleText() const;
  // Puts VisibleText on the clipboard.
  void CopyVisible();
  // The list no longer tells how things stand (a write came after it): `note` says why, above
  // the greyed list, until the next Show.
  void MarkStale(const QString& note);
  bool Stale() const;

  QTreeWidget* tree() const { return tree_; }
  QLabel* summary() const { return summary_; }
  QLabel* when() const { return when_; }
  QLabel* staleNote() const { return stale_; }

 private:
  QLabel* title_ = nullptr;
  QLabel* when_ = nullptr;
  QLabel* stale_ = nullptr;
  QLabel* summary_ = nullptr;
  QLineEdit* filter_ = nullptr;
  QTreeWidget* tree_ = nullptr;
};

}  // namespace vestrel::gui
