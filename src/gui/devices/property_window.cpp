/*
 * Builds the property dialog of one window form and ties its widgets to the form's model. The
 * constructor makes a tab for each page model. The module page gets an address field, a clock box
 * and the module's settings. Every other page is a grid of labelled combos, checks and number
 * edits, with the restored, violated and faulty checks gathered into one grid of lights, and
 * widgets_ maps each Control's address to its widgets. A click or pick writes into the PageModel,
 * and Show redraws that page from it. OpenElements and OpenModule fill the model from the bus and
 * leave a single tab, while StoreVisible takes the typed texts, stores the page, redraws it and
 * refreshes the stored rows of the list.
 */
#include "devices/property_window.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QSignalBlocker>
#include <QTabWidget>
#include <QTimer>
#include <QVBoxLayout>

#include "app/i18n.h"
#include "app/numeric_edit.h"
#include "app/window_keys.h"
#include "app/window_place.h"
#include "bus/address_clock.h"
#include "mainwindow/element_list_view.h"

namespace vestrel::gui {
namespace {

QString Tr(const char* key) { return QString::fromUtf8(_(key)); }
QString Tr(const std::string& key) { return Tr(key.c_str()); }

Qt::CheckState StateOf(const MultiValue& v) {
  // A value the model cannot settle shows as the third, partly checked state.
  if (!v.determinate()) return Qt::PartiallyChecked;
  return v.value() ? Qt::Checked : Qt::Unchecked;
}

// The boxes of the indication grid: a state's five lights in a row.
bool InGrid(const Control& c) {
  const std::string_view f = c.form->field;
  // Only checks of these three fields go into the light grid; every other check gets a row of its
  // own.
  return c.kind() == ControlKind::Check && (f == "restored" || f == "violated" || f == "faulty");
}

}  // namespace

// WindowFields(form) is dereferenced, so the form must have a field table.
PropertyWindow::PropertyWindow(Bus& bus, const WindowForm& form, Host host, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint),
      bus_(bus),
      model_(form, *WindowFields(form)),
      host_(std::move(host)) {
  setObjectName(QString::fromLatin1(form.name));
  setWindowTitle(QString::fromUtf8(form.caption));  // the device names are not translated
  // Not modal, so list rows stay clickable while the dialog is open.
  setModal(false);
  auto* layout = new QVBoxLayout(this);
  winProperty_ = new QTabWidget(this);
  winProperty_->setObjectName(QStringLiteral("WinProperty"));
  layout->addWidget(winProperty_);
  for (PageModel& page : model_.pages()) {
    // The page named kModulePage gets the address, clock and settings layout. pages_ keeps each
    // tab widget by name so that ShowOnly can put tabs back.
    QWidget* w = page.form().name == std::string_view(kModulePage) ? BuildModulePage(&page) : BuildPage(page);
    w->setObjectName(QString::fromLatin1(page.form().name));
    pages_[page.form().name] = w;
  }

  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttOk_ = new QPushButton(Tr("&Ок"), this);
  buttOk_->setObjectName(QStringLiteral("ButtOk"));
  buttEsc_ = new QPushButton(Tr("О&тмена"), this);
  buttEsc_->setObjectName(QStringLiteral("ButtEsc"));
  buttSet_ = new QPushButton(Tr("&Применить"), this);
  buttSet_->setObjectName(QStringLiteral("ButtSet"));
  for (QPushButton* b : {buttOk_, buttEsc_, buttSet_}) {
    b->setAutoDefault(false);
    buttons->addWidget(b);
  }
  layout->addLayout(buttons);
  connect(buttOk_, &QPushButton::clicked, this, &PropertyWindow::ButtOkClick);
  connect(buttEsc_, &QPushButton::clicked, this, &PropertyWindow::ButtCancelClick);
  connect(buttSet_, &QPushButton::clicked, this, &PropertyWindow::ButtApplyClick);
  UseDialogKeys(this, buttOk_, buttEsc_);

  // One size for every page and every shape of a page: that of the largest, all controls shown.
  QSize largest;
  for (const auto& [name, page] : pages_) largest = largest.expandedTo(page->sizeHint());
  for (const auto& [name, page] : pages_) page->setMinimumSize(largest);

  timer_ = new QTimer(this);
  // The clock label ticks every second from construction on, whether or not the window is shown.
  timer_->setInterval(1000);
  connect(timer_, &QTimer::timeout, this, &PropertyWindow::Tick);
  timer_->start();
}

QWidget* PropertyWindow::BuildPage(PageModel& page) {
  auto* w = new QWidget;
  auto* grid = new QGridLayout(w);
  int row = 0;
  QGroupBox* lights = nullptr;
  QGridLayout* lightGrid = nullptr;
  for (Control& c : page.controls()) {
    if (InGrid(c)) {
      // The group box and its head row are made at the page's first grid check; later grid checks
      // reuse them.
      if (!lights) {
        lights = new QGroupBox(Tr("Индикация события"), w);
        lights->setObjectName(QStringLiteral("SetBitInd"));
        lightGrid = new QGridLayout(lights);
        // The column heads: red, yellow and green light, flashing, beep.
        struct Head {
          const char* text;
          const char* colour;
        };
        int column = 1;
        for (const Head& h : {Head{"\u25CF", "#d00000"}, Head{"\u25CF", "#e0b000"}, Head{"\u25CF", "#00a000"},
                              Head{"\u2600", "#606060"}, Head{"\u266A", "#606060"}}) {
          auto* head = new QLabel(QString::fromUtf8(h.text), lights);
          head->setAlignment(Qt::AlignCenter);
          head->setStyleSheet(QStringLiteral("color: %1; font-size: 14pt;").arg(QLatin1String(h.colour)));
          // Heads fill row 0, columns 1 to 5; column 0 holds the row captions.
          lightGrid->addWidget(head, 0, column++);
        }
        grid->addWidget(lights, row++, 0, 1, 3);
        groups_["SetBitInd"] = lights;
      }
      // Rows 1 to 3 of the grid are restored, violated and faulty, and the column is the field's
      // bit plus one. A violated check of bit 2 sits at row 2, column 3.
      const int state = c.form->field == std::string_view("restored") ? 0
                        : c.form->field == std::string_view("violated") ? 1 : 2;
      Widgets& ws = widgets_[&c];
      ws.check = new QCheckBox(lights);
      ws.check->setObjectName(QString::fromLatin1(c.form->name));
      if (!c.caption.empty()) {
        ws.label = new QLabel(Tr(c.caption), lights);
        lightGrid->addWidget(ws.label, state + 1, 0);
      }
      if (c.form->hint) ws.check->setToolTip(Tr(c.form->hint));
      lightGrid->addWidget(ws.check, state + 1, c.form->bit + 1, Qt::AlignCenter);
      const std::string name = c.form->name;
      // Keeps `page` by reference and a copy of the name. The click settles the box to checked or
      // unchecked, writes that into the model and redraws the whole page from it.
      connect(ws.check, &QCheckBox::clicked, this, [this, &page, name, box = ws.check] {
        box->setTristate(false);
        page.SetCheck(name, MultiValue::Of(box->checkState() == Qt::Checked));
        Show(page);
      });
      continue;
    }
    AddControl(page, c, w, grid, row++);
  }
  // The stretch row under the last control keeps the controls at the top once the page is given
  // the largest size.
  grid->setRowStretch(row, 1);
  winProperty_->addTab(w, Tr(page.form().caption));
  return w;
}

void PropertyWindow::AddControl(PageModel& page, Control& c, QWidget* parent, QGridLayout* grid, int row) {
  // Widgets are found again through the Control's address, by Show, TakeTexts and StoreVisible.
  Widgets& ws = widgets_[&c];
  const QString name = QString::fromLatin1(c.form->name);
  const std::string key = c.form->name;
  switch (c.kind()) {
    case ControlKind::Combo: {
      ws.label = new QLabel(Tr(c.caption), parent);
      ws.combo = new QComboBox(parent);
      ws.combo->setObjectName(name);
      for (const CodeRow& r : c.items()) ws.combo->addItem(Tr(r.text));
      grid->addWidget(ws.label, row, 0);
      grid->addWidget(ws.combo, row, 1, 1, 2);
      // activated comes only from the person's pick, not from setCurrentIndex in Show.
      connect(ws.combo, &QComboBox::activated, this, [this, &page, key](int index) {
        page.Pick(key, index);
        Show(page);
      });
      break;
    }
    case ControlKind::Check: {
      ws.check = new QCheckBox(Tr(c.caption), parent);
      ws.check->setObjectName(name);
      // The text stands left of the box.
      ws.check->setLayoutDirection(Qt::RightToLeft);
      if (c.form->hint) ws.check->setToolTip(Tr(c.form->hint));
      // Right-to-left would mirror a plain AlignLeft: the box row starts at the left edge.
      grid->addWidget(ws.check, row, 0, 1, 3, Qt::AlignLeft | Qt::AlignAbsolute);
      connect(ws.check, &QCheckBox::clicked, this, [this, &page, key, box = ws.check] {
        // A person's click never leaves the box grayed.
        box->setTristate(false);
        page.SetCheck(key, MultiValue::Of(box->checkState() == Qt::Checked));
        Show(page);
      });
      break;
    }
    case ControlKind::Number: {
      ws.label = new QLabel(Tr(c.caption), parent);
      // The page model keeps the range: it corrects the text when the field is left.
      ws.edit = new NumericEdit(name, c.digits(), parent);
      // The spin buttons drive the edit and start from the control's range and step.
      ws.upDown = new UpDown(QStringLiteral("UpDown") + name, ws.edit, c.range(), parent);
      ws.upDown->SetStep(c.step());
      grid->addWidget(ws.label, row, 0);
      grid->addWidget(ws.edit, row, 1);
      grid->addWidget(ws.upDown, row, 2);
      // A true result from EnterText means the text was not taken as typed. The beep, the
      // corrected text and the kept focus ask for another try.
      connect(ws.edit, &QLineEdit::editingFinished, this, [&page, key, edit = ws.edit] {
        std::string text = edit->text().toStdString();
        if (page.EnterText(key, text)) {
          QApplication::beep();
          edit->setText(QString::fromStdString(text));
          edit->setFocus();
        }
      });
      break;
    }
  }
}

QWidget* PropertyWindow::BuildModulePage(PageModel* page) {
  auto* w = new QWidget;
  auto* layout = new QVBoxLayout(w);
  auto* addressRow = new QHBoxLayout;
  addressRow->addWidget(new QLabel(Tr("Адрес прибора:"), w));
  addressModule_ = new NumericEdit(QStringLiteral("AddressModule"), 3, w);
  // 1 to 126 until OpenModule lowers the top to the highest address of the device's type.
  addressModule_->SetRange(FieldRange{1, 126});
  upDownAddressModule_ = new UpDown(QStringLiteral("UpDownAddressModule"), addressModule_, FieldRange{1, 126}, w);
  auto* change = new QPushButton(Tr("Записать"), w);
  change->setObjectName(QStringLiteral("ButtChengeAdr"));
  change->setAutoDefault(false);
  connect(change, &QPushButton::clicked, this, &PropertyWindow::ButtChengeAdrClick);
  addressRow->addWidget(addressModule_);
  addressRow->addWidget(upDownAddressModule_);
  addressRow->addWidget(change);
  addressRow->addStretch();
  layout->addLayout(addressRow);

  auto* clock = new QGroupBox(Tr("Синхронизация времени"), w);
  clock->setObjectName(QStringLiteral("GroupBoxTime"));
  auto* clockRow = new QHBoxLayout(clock);
  auto* labelTime = new QLabel(Tr("Текущее время:"), clock);
  labelTime->setObjectName(QStringLiteral("LabelTime"));
  // A placeholder until the first tick, one second after construction.
  curentTime_ = new QLabel(QStringLiteral("dd.mm.yyyy hh:mm:ss"), clock);
  curentTime_->setObjectName(QStringLiteral("CurentTime"));
  auto* setTime = new QPushButton(Tr("Синхронизировать"), clock);
  setTime->setObjectName(QStringLiteral("ButtSetTime"));
  setTime->setAutoDefault(false);
  connect(setTime, &QPushButton::clicked, this, &PropertyWindow::ButtSetTimeClick);
  clockRow->addWidget(labelTime);
  clockRow->addWidget(curentTime_);
  clockRow->addStretch();
  clockRow->addSpacing(16);
  clockRow->addWidget(setTime);
  layout->addWidget(clock);

  moduleSettings_ = new QWidget(w);
  moduleSettings_->setObjectName(QStringLiteral("ModuleSettings"));
  auto* grid = new QGridLayout(moduleSettings_);
  grid->setContentsMargins(0, 0, 0, 0);
  int row = 0;
  // A form without a module page model gets no settings rows and the default tab caption.
  if (page)
    for (Control& c : page->controls()) AddControl(*page, c, moduleSettings_, grid, row++);
  layout->addWidget(moduleSettings_);
  layout->addStretch();
  winProperty_->addTab(w, Tr(page ? page->form().caption : "Прибор"));
  return w;
}

// Re-reads every control of the page into its widgets and skips controls that have none. Each
// widget's signals are blocked while it is set, so a redraw does not call back into the model.
void PropertyWindow::Show(PageModel& page) {
  for (Control& c : page.controls()) {
    auto it = widgets_.find(&c);
    if (it == widgets_.end()) continue;
    Widgets& ws = it->second;
    if (ws.label) {
      ws.label->setText(Tr(c.caption));
      ws.label->setVisible(c.visible);
    }
    if (ws.combo) {
      const QSignalBlocker block(ws.combo);
      // An index of -1 leaves the combo blank for an undetermined value.
      ws.combo->setCurrentIndex(c.value.determinate() ? c.value.value() : -1);
      ws.combo->setVisible(c.visible);
    }
    if (ws.check) {
      const QSignalBlocker block(ws.check);
      // Grid checks carry no text, since their caption is the row label.
      if (!InGrid(c)) ws.check->setText(Tr(c.caption));
      ws.check->setTristate(!c.value.determinate());
      ws.check->setCheckState(StateOf(c.value));
      ws.check->setVisible(c.visible);
    }
    if (ws.edit) {
      const QSignalBlocker block(ws.edit);
      // The range is set again on every redraw, before the text, from the control as it is now.
      ws.upDown->SetRange(c.range());
      ws.edit->setText(QString::fromStdString(c.Text()));
      ws.edit->setVisible(c.visible);
      ws.upDown->setVisible(c.visible);
    }
  }
  // The light grid shows and hides with the control named R0, on pages that have one.
  if (auto g = groups_.find("SetBitInd"); g != groups_.end() && page.Find("R0"))
    g->second->setVisible(page["R0"].visible);
}

void PropertyWindow::ShowOnly(const QString& page) {
  // The tabs in their order; only `page` stays.
  while (winProperty_->count() > 0) winProperty_->removeTab(0);
  for (PageModel& p : model_.pages()) {
    QWidget* w = pages_[p.form().name];
    // A name that matches no page leaves the window with no tab.
    if (QString::fromLatin1(p.form().name) == page) {
      winProperty_->addTab(w, Tr(p.form().caption));
      winProperty_->setCurrentWidget(w);
    }
  }
}

QString PropertyWindow::visiblePage() const {
  QWidget* w = winProperty_->currentWidget();
  return w ? w->objectName() : QString();
}

void PropertyWindow::OpenElements(uint8_t address, const lists::ListSelection& selection, const std::string& page,
                                  const std::vector<int>& rows, int firstRecord, ElementListView* list) {
  address_ = address;
  selection_ = selection;
  list_ = list;
  // If the model cannot be filled, the window is not shown and keeps its pages, although the
  // address, selection and list are already replaced.
  if (!model_.FillElements(bus_, address, page, rows, firstRecord)) return;
  PageModel& p = *model_.Page(page);
  ShowOnly(QString::fromStdString(page));
  // The tab takes the caption of the filled model rather than the form's.
  winProperty_->setTabText(winProperty_->currentIndex(), QString::fromStdString(p.Caption()));
  Show(p);
  buttOk_->show();
  buttSet_->show();
  buttEsc_->show();
  Present(list);
}

void PropertyWindow::OpenModule(uint8_t address) {
  address_ = address;
  list_ = nullptr;
  ShowOnly(QString::fromLatin1(kModulePage));
  // The address, masked to its low seven bits, indexes the module table. The highest address of
  // the module's type bounds both the field and the spin buttons.
  const uint8_t highest = HighestAddress(bus_.modules[address & 0x7F].Type);
  addressModule_->SetRange(FieldRange{1, highest});
  upDownAddressModule_->SetRange(FieldRange{1, highest});
  upDownAddressModule_->SetPosition(address);
  addressModule_->setText(QString::number(address));
  // Without settings, the settings block and OK are hidden and only Cancel remains; Apply never
  // shows on this page.
  const bool settings = model_.FillModule(bus_, address);
  if (PageModel* p = model_.Page(kModulePage)) Show(*p);
  moduleSettings_->setVisible(settings);
  buttOk_->setVisible(settings);
  buttSet_->hide();
  buttEsc_->show();
  Present(nullptr);
}

void PropertyWindow::Present(QWidget* list) {
  // The first opening places the window beside the list whose rows are Ctrl- and Shift-clicked
  // while it is open; later openings keep where the person left it.
  if (!placed_) {
    adjustSize();
    QWidget* avoid = list ? list : parentWidget();
    if (avoid) PlaceBeside(this, GlobalRect(avoid));
    placed_ = true;
  }
  show();
  raise();
}

// Before a store, every number edit's text goes to the model, whether or not the field was left. A
// corrected text beeps and shows the correction.
void PropertyWindow::TakeTexts(PageModel& page) {
  for (Control& c : page.controls()) {
    auto it = widgets_.find(&c);
    if (it == widgets_.end() || !it->second.edit) continue;
    NumericEdit* edit = it->second.edit;
    std::string text = edit->text().toStdString();
    if (page.EnterText(c.form->name, text)) {
      QApplication::beep();
      edit->setText(QString::fromStdString(text));
    }
  }
}

// Returns false while a transfer runs or when the model names a field to fix, which keeps OK from
// closing. It returns true otherwise, including when the shown page has no model or the store did
// not succeed.
bool PropertyWindow::StoreVisible() {
  if (host_.busy && host_.busy()) return false;
  const std::string page = visiblePage().toStdString();
  PageModel* p = model_.Page(page);
  if (!p) return true;
  TakeTexts(*p);
  const DeviceWindowModel::StoreResult r = model_.Store(bus_, address_, page);
  // The named control's edit takes the focus, and nothing is refilled or redrawn.
  if (r.focus) {
    QApplication::beep();
    if (PageModel* m = model_.Page(page))
      if (Control* c = m->Find(r.focus); c && widgets_[c].edit) widgets_[c].edit->setFocus();
    return false;
  }
  // The page shows what was stored (a filter time in its unit: 1237 typed is 1235 stored).
  if (r.Ok()) {
    // The element page is refilled with the same rows, and the first record is worked back from
    // the first row: rows 3 and 4 holding records 13 and 14 give 10.
    if (page == kModulePage)
      model_.FillModule(bus_, address_);
    else
      model_.FillElements(bus_, address_, page, std::vector<int>(p->rows()), p->records().front() - p->rows().front());
    Show(*p);
  }
  // The list is refreshed only after a successful store of an element page opened from a list.
  if (!r.Ok() || !list_ || page == kModulePage) return true;
  // The list shows another node's rows now; the stored node's rows are drawn from the image
  // when it is shown again.
  if (host_.shownSelection) {
    const lists::ListSelection shown = host_.shownSelection();
    // Only the same address, group and panel mean that the list still shows the stored node.
    if (shown.address != selection_.address || shown.group != selection_.group || shown.panel != selection_.panel)
      return true;
  }
  // The stored rows show their values again, in the list's column order.
  const lists::ListContent content = lists::ReDrawList(bus_, selection_);
  // Updates stay off while rows change, so the list repaints once.
  list_->setUpdatesEnabled(false);
  // Rows missing from the list or from the redrawn content are skipped.
  for (int row : p->rows())
    if (QTreeWidgetItem* item = list_->topLevelItem(row); item && row < static_cast<int>(content.rows.size()))
      list_->UpdateRow(item, content.rows[static_cast<std::size_t>(row)]);
  list_->setUpdatesEnabled(true);
  return true;
}

void PropertyWindow::ButtApplyClick() {
  // The module page has no Apply; its settings are stored only through OK.
  if (visiblePage() == QLatin1String(kModulePage)) return;
  StoreVisible();
}

void PropertyWindow::ButtOkClick() {
  if (StoreVisible()) close();
}

void PropertyWindow::ButtChengeAdrClick() {
  // Nothing is changed while a transfer runs. The typed address is checked first, and a text that
  // is not a number does nothing.
  if (host_.busy && host_.busy()) return;
  addressModule_->CheckText();
  bool ok = false;
  const int wanted = addressModule_->text().toInt(&ok);
  if (!ok) return;
  const AddressOutcome r =
      ChangeAddress(bus_, address_, static_cast<uint8_t>(wanted), form().translateAddressTexts);
  ShowNotices(bus_.prompt, r);
  // On Changed the window follows the new address, and on Refused or Lost the field shows the old
  // address again. Any other outcome leaves the field as it is.
  if (r.change == AddressChange::Changed)
    address_ = static_cast<uint8_t>(wanted);
  else if (r.change == AddressChange::Refused || r.change == AddressChange::Lost)
    addressModule_->setText(QString::number(address_));
}

void PropertyWindow::ButtSetTimeClick() {
  if (host_.busy && host_.busy()) return;
  // Sets the device clock to the local time now; the outcome's notices go to the bus prompt.
  ShowNotices(bus_.prompt, SetClock(bus_, address_, LocalTimeNow()));
}

// Runs once a second and puts the local time into the clock label.
void PropertyWindow::Tick() { curentTime_->setText(QString::fromStdString(ClockText(LocalTimeNow()))); }

}  // namespace vestrel::gui
