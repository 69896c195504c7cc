// The keys of the property and editor windows as in any desktop dialog: Enter presses the
// default button, Esc the cancel button, and Alt with a letter underlined in the window acts in
// this window. These windows are tool windows over the main window, whose menu letters stay
// active while they have the focus; a letter both use ("&Применить" and the main window's menu)
// would otherwise only move the focus between the two.
#pragma once

class QDialog;
class QString;
class QPushButton;
class QWidget;

namespace vestrel::gui {

void UseDialogKeys(QDialog* window, QPushButton* defaultButton, QPushButton* cancelButton);

// The widget of `window` that Alt with the letter of `text` acts on: a visible, enabled button
// or check box whose caption underlines it, or the field a label with it names. Null without one.
QWidget* MnemonicTarget(QWidget* window, const QString& text);

}  // namespace vestrel::gui
