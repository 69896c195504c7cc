/*
 * Builds the "Настройка системы" tool window and moves values between its widgets and a
 * TuneSystemForm. The form sits between the dialog and the logic. FromWidgets copies every widget
 * into form_, then OpenTuneSystem, ShowTuneSystem or ApplyTuneSystem works on form_ and the
 * settings, and ToWidgets copies form_ back. Open reads from the settings and shows the window.
 * The non-spontaneous show that follows runs FormShow, which rebuilds the port list from portRoot_
 * and probe_. OK and Apply send the form to ApplyTuneSystem, which reports through prompt_.
 */
#include "app/tune_system_dialog.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabWidget>
#include <QVBoxLayout>

#include "app/edition.h"
#include "app/i18n.h"
#include "app/numeric_edit.h"

namespace vestrel::gui {
namespace {

// Captions are looked up as UTF-8 keys and converted for Qt.
QString Tr(const char* key) { return QString::fromUtf8(_(key)); }

QPushButton* Button(const char* name, const char* caption, QWidget* parent) {
  auto* b = new QPushButton(Tr(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  // With auto-default off, Enter in a field presses only the explicit default button (OK), never
  // whichever button last had the focus.
  b->setAutoDefault(false);
  return b;
}

// A labelled numeric edit with its up-down arrows, as one row of a group.
void AddNumericRow(QGridLayout* grid, int row, const char* caption, NumericEdit* edit, UpDown* ud) {
  auto* label = new QLabel(Tr(caption));
  label->setBuddy(edit);
  grid->addWidget(label, row, 0);
  auto* field = new QHBoxLayout;
  field->setSpacing(1);
  field->addWidget(edit);
  field->addWidget(ud);
  field->addStretch();
  grid->addLayout(field, row, 1);
}

}  // namespace

// A tool window that stays on top of the main window and does not block it, since setModal(false)
// is set below.
TTuneSystem::TTuneSystem(SystemSettings& settings, Prompt& prompt, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), settings_(settings), prompt_(prompt) {
  setObjectName(QStringLiteral("TuneSystem"));
  setWindowTitle(Tr("Настройка системы"));
  setModal(false);

  pageControl1_ = new QTabWidget(this);
  pageControl1_->setObjectName(QStringLiteral("PageControl1"));
  auto* tabSheet1 = new QWidget;
  tabSheet1->setObjectName(QStringLiteral("TabSheet1"));
  pageControl1_->addTab(tabSheet1, Tr("Интерфейс"));
  auto* page = new QVBoxLayout(tabSheet1);

  auto* groupBoxPort = new QGroupBox(Tr("Порт обмена:"));
  groupBoxPort->setObjectName(QStringLiteral("GroupBoxPort"));
  auto* portRow = new QHBoxLayout(groupBoxPort);
  selectUart_ = new QComboBox;
  selectUart_->setObjectName(QStringLiteral("SelectUart"));
  selectUart_->setMinimumContentsLength(24);
  selectUart_->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  auto* labelPort = new QLabel(Tr("Выберите порт:"));
  labelPort->setBuddy(selectUart_);
  portRow->addWidget(labelPort);
  portRow->addWidget(selectUart_, 1);
  page->addWidget(groupBoxPort);

  // The baud rate is kept but not offered: the devices of the bus run at one speed.
  radioGroup1_ = new QGroupBox(Tr(" Скорость обмена: "));
  radioGroup1_->setObjectName(QStringLiteral("RadioGroup1"));
  auto* baudGrid = new QGridLayout(radioGroup1_);
  baudItems_ = new QButtonGroup(this);
  // Radio ids are the indices into kBaudRates, so checkedId gives form_.baudItem directly. Four to
  // a row: index 5 lands in row 1, column 1.
  for (std::size_t i = 0; i < kBaudRates.size(); ++i) {
    auto* item = new QRadioButton(QString::number(kBaudRates[i]));
    baudItems_->addButton(item, static_cast<int>(i));
    baudGrid->addWidget(item, static_cast<int>(i) / 4, static_cast<int>(i) % 4);
  }
  // A button is checked from the start, so the first FromWidgets (in Open) reads a real id rather
  // than -1.
  baudItems_->button(3)->setChecked(true);
  radioGroup1_->setVisible(false);
  page->addWidget(radioGroup1_);

  timeOutRead_ = new NumericEdit(QStringLiteral("TimeOutRead"), kTimeOutDigits);
  timeOutWrite_ = new NumericEdit(QStringLiteral("TimeOutWrite"), kTimeOutDigits);
  repetSearch_ = new NumericEdit(QStringLiteral("RepetSearch"), kRepeatDigits);
  repetRead_ = new NumericEdit(QStringLiteral("RepetRead"), kRepeatDigits);
  udTimeoutRead_ = new UpDown(QStringLiteral("UDTimeoutRead"), timeOutRead_, kTimeOutRange);
  udTimeoutWrite_ = new UpDown(QStringLiteral("UDTimeoutWrite"), timeOutWrite_, kTimeOutRange);
  udRepetSearch_ = new UpDown(QStringLiteral("UDRepetSearch"), repetSearch_, kRepeatRange);
  udRepetRead_ = new UpDown(QStringLiteral("UDRepetRead"), repetRead_, kRepeatRange);

  auto* groups = new QHBoxLayout;
  auto* groupTimeOut = new QGroupBox(Tr(" Таймауты: "));
  groupTimeOut->setObjectName(QStringLiteral("GroupTimeOut"));
  auto* timeGrid = new QGridLayout(groupTimeOut);
  AddNumericRow(timeGrid, 0, "Чтение: ", timeOutRead_, udTimeoutRead_);
  AddNumericRow(timeGrid, 1, "Запись: ", timeOutWrite_, udTimeoutWrite_);
  auto* groupBoxRepet = new QGroupBox(Tr(" Повторы: "));
  groupBoxRepet->setObjectName(QStringLiteral("GroupBoxRepet"));
  auto* repeatGrid = new QGridLayout(groupBoxRepet);
  AddNumericRow(repeatGrid, 0, "Поиск: ", repetSearch_, udRepetSearch_);
  AddNumericRow(repeatGrid, 1, "Чтение: ", repetRead_, udRepetRead_);
  groups->addWidget(groupTimeOut, 1);
  groups->addWidget(groupBoxRepet, 1);
  page->addLayout(groups);

  writePriborChange_ = new QCheckBox(Tr("Записывать в прибор только изменения:"));
  writePriborChange_->setObjectName(QStringLiteral("WritePriborChange"));
  page->addWidget(writePriborChange_);
  // Outside that edition noSorting_ stays null, so ToWidgets and FromWidgets test it before using
  // it.
  if (EarlyEdition()) {
    noSorting_ = new QCheckBox(Tr(kNoSortingCaption));
    noSorting_->setObjectName(QStringLiteral("NoSorting"));
    page->addWidget(noSorting_);
  }

  auto* langRow = new QHBoxLayout;
  setLanguage_ = new QComboBox;
  setLanguage_->setObjectName(QStringLiteral("SetLanguage"));
  for (const char* item : kLanguageItems) setLanguage_->addItem(Tr(item));
  auto* labelLang = new QLabel(Tr("Язык интерфейса:"));
  labelLang->setObjectName(QStringLiteral("LabelLang"));
  labelLang->setBuddy(setLanguage_);
  langRow->addWidget(labelLang);
  langRow->addWidget(setLanguage_, 1);
  page->addLayout(langRow);
  page->addStretch();

  auto* buttonOk = Button("ButtonOk", "Ок", this);
  auto* buttonApply = Button("ButtonApply", "Применить", this);
  auto* buttonCancel = Button("ButtonCancel", "Отмена", this);
  buttonOk->setDefault(true);
  connect(buttonOk, &QPushButton::clicked, this, &TTuneSystem::ButtonOkClick);
  connect(buttonApply, &QPushButton::clicked, this, &TTuneSystem::ButtonApplyClick);
  connect(buttonCancel, &QPushButton::clicked, this, &TTuneSystem::ButtonCancelClick);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(buttonOk);
  buttons->addWidget(buttonApply);
  buttons->addWidget(buttonCancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pageControl1_);
  layout->addLayout(buttons);
  // The dialog takes the size its layout asks for and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

void TTuneSystem::SetPortSource(std::string root, PortProbe probe) {
  portRoot_ = std::move(root);
  probe_ = std::move(probe);
}

void TTuneSystem::Open() {
  // Widgets are read into form_ first, so fields OpenTuneSystem does not set keep what the window
  // shows.
  FromWidgets();
  OpenTuneSystem(settings_, form_);
  ToWidgets();
  show();  // FormShow runs when the dialog appears, not when it is open already
  raise();
  activateWindow();
}

void TTuneSystem::showEvent(QShowEvent* event) {
  // Only a show that comes from show() refills the form and re-centres. A spontaneous show from
  // the window system (such as a restore) leaves both as they are.
  if (!event->spontaneous()) {
    FormShow();
    if (QWidget* main = parentWidget()) {
      QRect frame = frameGeometry();
      // Centred on the frame of the parent's top-level window.
      frame.moveCenter(main->window()->frameGeometry().center());
      move(frame.topLeft());
    }
  }
  QDialog::showEvent(event);
}

void TTuneSystem::FormShow() {
  FromWidgets();
  ShowTuneSystem(settings_, form_, portRoot_, probe_);
  ToWidgets();
}

void TTuneSystem::ToWidgets() {
  // The list is rebuilt on each fill. Each item keeps the port name as its data and, when the port
  // has a description, its path as a tooltip.
  selectUart_->clear();
  for (const SerialPortInfo& port : form_.ports) {
    selectUart_->addItem(QString::fromStdString(PortItemText(port)), QString::fromStdString(port.name));
    if (!port.description.empty())
      selectUart_->setItemData(selectUart_->count() - 1, QString::fromStdString(port.path),
                               Qt::ToolTipRole);
  }
  selectUart_->setCurrentIndex(form_.portItem);
  // button() gives null for an id the group lacks, such as -1, and then no radio is changed.
  if (QAbstractButton* item = baudItems_->button(form_.baudItem)) item->setChecked(true);
  // The positions come first: SetPosition writes into the edit, and the form's texts set below
  // must be the ones left showing.
  udTimeoutRead_->SetPosition(form_.upDownTimeoutRead);
  udTimeoutWrite_->SetPosition(form_.upDownTimeoutWrite);
  udRepetSearch_->SetPosition(form_.upDownRepetSearch);
  udRepetRead_->SetPosition(form_.upDownRepetRead);
  timeOutRead_->setText(QString::fromStdString(form_.timeOutRead));
  timeOutWrite_->setText(QString::fromStdString(form_.timeOutWrite));
  repetSearch_->setText(QString::fromStdString(form_.repetSearch));
  repetRead_->setText(QString::fromStdString(form_.repetRead));
  writePriborChange_->setChecked(form_.writePriborChange);
  if (noSorting_) noSorting_->setChecked(form_.noSorting);
  setLanguage_->setCurrentIndex(form_.languageItem);
}

void TTuneSystem::FromWidgets() {
  form_.portItem = selectUart_->currentIndex();
  // Gives -1 when no radio is checked.
  form_.baudItem = baudItems_->checkedId();
  form_.upDownTimeoutRead = udTimeoutRead_->position();
  form_.upDownTimeoutWrite = udTimeoutWrite_->position();
  form_.upDownRepetSearch = udRepetSearch_->position();
  form_.upDownRepetRead = udRepetRead_->position();
  form_.timeOutRead = timeOutRead_->text().toStdString();
  form_.timeOutWrite = timeOutWrite_->text().toStdString();
  form_.repetSearch = repetSearch_->text().toStdString();
  form_.repetRead = repetRead_->text().toStdString();
  form_.writePriborChange = writePriborChange_->isChecked();
  if (noSorting_) form_.noSorting = noSorting_->isChecked();
  form_.languageItem = setLanguage_->currentIndex();
}

void TTuneSystem::ButtonApplyClick() {
  FromWidgets();
  // Apply leaves the window open whatever ApplyTuneSystem returns.
  ApplyTuneSystem(form_, settings_, prompt_);
}

void TTuneSystem::ButtonOkClick() {
  FromWidgets();
  // The window stays open with the entered values when ApplyTuneSystem returns false.
  if (ApplyTuneSystem(form_, settings_, prompt_)) close();
}

// Nothing is read from the widgets or applied.
void TTuneSystem::ButtonCancelClick() { close(); }

}  // namespace vestrel::gui
