/*
 * Builds the save and open requests of the main window and shows them in a QFileDialog. Filters
 * are numbered from 1 in both the request and the answer. ShowFileDialog clamps the requested
 * number into range, selects that filter, and keeps the default suffix following whichever filter
 * is selected. It then reports the filter that was selected when the dialog closed.
 */
#include "mainwindow/file_dialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QTreeView>

#include "app/i18n.h"

namespace vestrel::gui {
namespace {

QString Tr(const char* key) { return QString::fromUtf8(_(key)); }

// Gives the text Qt parses as a name filter: name "X" with extension "dmp" gives "X (*.dmp)".
QString FilterText(const FileFilter& f) {
  return QStringLiteral("%1 (*.%2)").arg(f.name, f.extension);
}

}  // namespace

// The filters come in the order the window's save handler numbers its cases: device, system, CSV.
// The proposed name is the selected address, so 12 gives "12", or "config" without one.
FileDialogRequest SaveConfigRequest(int selectedAddress) {
  FileDialogRequest r;
  r.save = true;
  r.title = Tr("Сохранить конфигурацию в файле");
  r.filters = {{Tr("Конфигурация прибора"), QStringLiteral("dmp")},
               {Tr("Конфигурация системы"), QStringLiteral("sdmp")},
               {Tr("Таблица CSV"), QStringLiteral("csv")}};
  r.filterIndex = 1;
  r.defaultExtension = QStringLiteral("sdmp");
  r.proposedName = selectedAddress > 0 ? QString::number(selectedAddress) : QStringLiteral("config");
  return r;
}

// Only the first two save filters, in the same order, so number 1 still means a device file.
FileDialogRequest OpenConfigRequest() {
  FileDialogRequest r;
  r.save = false;
  r.title = Tr("Открыть файл конфигурации");
  r.filters = {{Tr("Конфигурация прибора"), QStringLiteral("dmp")},
               {Tr("Конфигурация системы"), QStringLiteral("sdmp")}};
  r.filterIndex = 1;
  r.defaultExtension = QStringLiteral("dmp");
  r.proposedName = QStringLiteral("config");
  return r;
}

std::optional<FileChoice> ShowFileDialog(QWidget* parent, const FileDialogRequest& request) {
  QFileDialog dialog(parent, request.title, QDir::currentPath());
  dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(request.save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  QStringList filters;
  for (const FileFilter& f : request.filters) filters << FilterText(f);
  dialog.setNameFilters(filters);
  // The number is clamped into the range of filters, so 0 becomes 1, and 5 with three filters
  // becomes 3.
  const int index = qBound(1, request.filterIndex, static_cast<int>(filters.size()));
  if (!filters.isEmpty()) dialog.selectNameFilter(filters[index - 1]);
  // The extension follows the chosen filter, so a device file never ends up as ".sdmp".
  auto suffixFor = [&](const QString& filter) {
    const qsizetype i = filters.indexOf(filter);
    return i >= 0 ? request.filters[i].extension : request.defaultExtension;
  };
  dialog.setDefaultSuffix(filters.isEmpty() ? request.defaultExtension : suffixFor(filters[index - 1]));
  // The lambda captures locals by reference; they stay alive because the dialog runs modally
  // within this function.
  QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog,
                   [&](const QString& filter) { dialog.setDefaultSuffix(suffixFor(filter)); });
  dialog.selectFile(request.proposedName);
  // Wide enough for the name, size, type and date columns, which take the room they need.
  dialog.resize(dialog.sizeHint().expandedTo(QSize(820, 480)));
  // The file list is looked up by object name; when no such child exists, its columns are left as
  // they are.
  if (auto* files = dialog.findChild<QTreeView*>(QStringLiteral("treeView"))) {
    files->header()->setSectionResizeMode(QHeaderView::ResizeToContents);
    files->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    // The type column says nothing the filter does not, and the desktop's type database takes
    // ".dmp" for something else (captured network packets).
    files->setColumnHidden(2, true);
  }
  // Cancel or an empty selection gives nullopt. The filter is read again because it may have
  // changed in the dialog; a text not found keeps the clamped starting number.
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::nullopt;
  FileChoice choice;
  choice.path = dialog.selectedFiles().first();
  const qsizetype chosen = filters.indexOf(dialog.selectedNameFilter());
  choice.filterIndex = chosen >= 0 ? static_cast<int>(chosen) + 1 : index;
  return choice;
}

}  // namespace vestrel::gui
