// The save and open dialogs of the main window. The window describes what it asks for; a
// provider answers with the chosen file and filter. The default provider shows the file dialog;
// tests answer with scripted names.
#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <functional>
#include <optional>

namespace vestrel::gui {

struct FileFilter {
  QString name;       // translated filter text
  QString extension;  // without the dot
};

struct FileDialogRequest {
  bool save = false;
  QString title;                // translated
  QList<FileFilter> filters;    // filter index n is filters[n - 1]
  int filterIndex = 1;          // the filter chosen when the dialog opens
  QString defaultExtension;     // without the dot
  QString proposedName;         // the file name offered
};

struct FileChoice {
  QString path;
  int filterIndex = 1;  // 1-based, as the filters are numbered
};

using FileDialogProvider = std::function<std::optional<FileChoice>(const FileDialogRequest&)>;

// The dialogs of the main window.
FileDialogRequest SaveConfigRequest(int selectedAddress);
FileDialogRequest OpenConfigRequest();

// Shows the file dialog, modal to `parent`, in the current directory. A typed name without
// extension gets the extension of the chosen filter.
std::optional<FileChoice> ShowFileDialog(QWidget* parent, const FileDialogRequest& request);

}  // namespace vestrel::gui
