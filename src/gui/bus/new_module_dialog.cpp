/*
 * Builds the non-modal tool window for declaring a device by hand, and the helper that removes the
 * selected device. The constructor lays out the address, type, version, indicator and panel fields
 * on one tab and fills the type list from DeclarableTypes, keeping types_ parallel to its items so
 * ChosenType can turn a combo index back into a type code. When the program shows the window,
 * FormShow resets the type and proposes a free address, and TipSelect refills the versions and
 * shows only the rows that type uses. UpdateConfig reads the fields into a DeviceDeclaration,
 * hands it to DeclareDevice and emits deviceAdded when the device was entered.
 */
#include "bus/new_module_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QShowEvent>
#include <QTabWidget>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "app/i18n.h"
#include "app/numeric_edit.h"
#include "app/window_keys.h"
#include "bus/declare.h"
#include "bus/device_types.h"
#include "bus/nodes.h"

namespace vestrel::gui {
namespace {

QString Tr(const char* key) { return QString::fromUtf8(_(key)); }

// Each range is given to both the edit and its arrow control, so typing and the arrows keep to the
// same bounds: addresses 1 to 127, panels 0 to 5.
constexpr FieldRange kAddressRange = {1, 127};
constexpr FieldRange kPanelRange = {0, 5};

QPushButton* Button(const char* name, const char* caption, QWidget* parent) {
  auto* b = new QPushButton(Tr(caption), parent);
  b->setObjectName(QString::fromLatin1(name));
  // A focused button does not become the default, so what Enter does is left to UseDialogKeys.
  b->setAutoDefault(false);
  return b;
}

// The edit and its arrows sit 1 px apart, and the stretch keeps the pair at the left of its grid
// cell.
QHBoxLayout* FieldWithArrows(NumericEdit* edit, UpDown* ud) {
  auto* row = new QHBoxLayout;
  row->setSpacing(1);
  row->addWidget(edit);
  row->addWidget(ud);
  row->addStretch();
  return row;
}

}  // namespace

TW_NewModule::TW_NewModule(Bus& bus, QWidget* parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), bus_(bus) {
  setObjectName(QStringLiteral("W_NewModule"));
  setWindowTitle(Tr("Добавление нового прибора"));
  setModal(false);

  pages_ = new QTabWidget(this);
  auto* module = new QWidget;
  module->setObjectName(QStringLiteral("Module"));
  pages_->addTab(module, Tr("Прибор"));
  auto* grid = new QGridLayout(module);

  addressModule_ = new NumericEdit(QStringLiteral("AddressModule"), 3);
  addressModule_->SetRange(kAddressRange);
  upDownAddressModule_ = new UpDown(QStringLiteral("UpDownAddressModule"), addressModule_, kAddressRange);
  auto* labelAddress = new QLabel(Tr("Адрес прибора:"));
  labelAddress->setBuddy(addressModule_);
  grid->addWidget(labelAddress, 0, 0);
  grid->addLayout(FieldWithArrows(addressModule_, upDownAddressModule_), 0, 1);

  tip_ = new QComboBox;
  tip_->setObjectName(QStringLiteral("Tip"));
  // One entry per added item, in the same order, so item i of tip_ stands for type types_[i].
  for (uint8_t type : DeclarableTypes()) {
    types_.push_back(type);
    tip_->addItem(QString::fromUtf8(CatalogueRow(type).Name));
  }
  auto* labelTip = new QLabel(Tr("Тип:"));
  labelTip->setBuddy(tip_);
  grid->addWidget(labelTip, 1, 0);
  grid->addWidget(tip_, 1, 1);

  ver_ = new QComboBox;
  ver_->setObjectName(QStringLiteral("Ver"));
  auto* labelVer = new QLabel(Tr("Версия:"));
  labelVer->setBuddy(ver_);
  grid->addWidget(labelVer, 2, 0);
  grid->addWidget(ver_, 2, 1);

  ind_ = new QComboBox;
  ind_->setObjectName(QStringLiteral("Ind"));
  for (int count : kIndicatorChoices) ind_->addItem(QString::number(count));
  labelInd_ = new QLabel(Tr("Индикаторов:"));
  labelInd_->setObjectName(QStringLiteral("LabelInd"));
  labelInd_->setBuddy(ind_);
  grid->addWidget(labelInd_, 3, 0);
  grid->addWidget(ind_, 3, 1);

  panelSet_ = new NumericEdit(QStringLiteral("PanelSet"), 1);
  panelSet_->SetRange(kPanelRange);
  upDownPanelSet_ = new UpDown(QStringLiteral("UpDownPanelSet"), panelSet_, kPanelRange);
  labelPanelSet_ = new QLabel(Tr("Панелей:"));
  labelPanelSet_->setBuddy(panelSet_);
  grid->addWidget(labelPanelSet_, 4, 0);
  grid->addLayout(FieldWithArrows(panelSet_, upDownPanelSet_), 4, 1);
  // Row 5 takes any extra height and column 1 any extra width, so the fields stay at the top with
  // their labels in a narrow first column.
  grid->setRowStretch(5, 1);
  grid->setColumnStretch(1, 1);

  auto* buttOk = Button("ButtOk", "&Ок", this);
  auto* buttSet = Button("ButtSet", "&Применить", this);
  auto* buttEsc = Button("ButtEsc", "О&тмена", this);
  // Enter in any field confirms, as OK does; Esc cancels.
  UseDialogKeys(this, buttOk, buttEsc);
  connect(buttOk, &QPushButton::clicked, this, &TW_NewModule::ButtOkClick);
  connect(buttSet, &QPushButton::clicked, this, &TW_NewModule::ButtApplyClick);
  connect(buttEsc, &QPushButton::clicked, this, &TW_NewModule::ButtCancelClick);
  // activated fires only when the user picks an item, not on setCurrentIndex, so every change the
  // code makes must call TipSelect itself.
  connect(tip_, &QComboBox::activated, this, &TW_NewModule::TipSelect);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(buttOk);
  buttons->addWidget(buttSet);
  buttons->addWidget(buttEsc);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(pages_);
  layout->addLayout(buttons);

  // The window fits the fields of the chosen type.
  layout->setSizeConstraint(QLayout::SetFixedSize);
  // Item 1 is the type FormShow selects too; TipSelect is called directly because setCurrentIndex
  // does not emit activated.
  tip_->setCurrentIndex(1);
  TipSelect();
}

void TW_NewModule::Open() {
  show();
  raise();
  activateWindow();
}

void TW_NewModule::showEvent(QShowEvent* event) {
  // Only a show the program asks for resets the form and recentres the frame on its screen; a
  // spontaneous show event from the window system keeps what the window holds and where it is.
  if (!event->spontaneous()) {
    FormShow();
    if (QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
      QRect frame = frameGeometry();
      frame.moveCenter(screen->availableGeometry().center());
      move(frame.topLeft());
    }
  }
  QDialog::showEvent(event);
  // The address is what a person types first.
  addressModule_->setFocus(Qt::OtherFocusReason);
  // Selecting all the text lets typing replace the proposed address instead of adding to it.
  addressModule_->selectAll();
}

// Gives -1 when nothing is selected (index -1) or the index lies past types_, for example with an
// empty type list; TipSelect then changes nothing.
int TW_NewModule::ChosenType() const {
  const int item = tip_->currentIndex();
  return item >= 0 && item < static_cast<int>(types_.size()) ? types_[static_cast<std::size_t>(item)]
                                                             : -1;
}

void TW_NewModule::FormShow() {
  tip_->setCurrentIndex(1);  // "Ралеф-ВЕЛА"
  // When ShowNewDeviceForm reports no free address, the method returns with the address at 1 and
  // without TipSelect, so the version list and visible rows stay as the last TipSelect left them.
  upDownAddressModule_->SetPosition(1);
  const NewDeviceForm form = ShowNewDeviceForm(bus_);
  if (!form.ok) return;  // "Нет свободных адресов." was shown
  upDownAddressModule_->SetPosition(form.address);
  TipSelect();
}

// The cases take precedence in order: a type with setAddress127 only moves the address to 127 and
// leaves the indicator and panel rows as they were; a type with indicators shows them and does not
// touch the panel row; only the remaining types hide the indicators and show or hide the panel row
// by showPanels.
void TW_NewModule::TipSelect() {
  const int type = ChosenType();
  if (type < 0) return;
  const TypeChoice choice = ChooseType(static_cast<uint8_t>(type));
  ver_->clear();
  for (uint8_t v : choice.versions) ver_->addItem(QString::number(v));
  ver_->setCurrentIndex(choice.versionIndex);
  if (choice.setAddress127) {
    upDownAddressModule_->SetPosition(127);
    return;
  }
  if (choice.showIndicators) {
    ind_->setCurrentIndex(choice.indicatorIndex);
    ind_->show();
    labelInd_->show();
    return;
  }
  ind_->hide();
  labelInd_->hide();
  const bool panels = choice.showPanels;
  // The panel count is set only when the panel row is shown; a hidden row keeps its old value.
  if (panels) upDownPanelSet_->SetPosition(choice.panels);
  panelSet_->setVisible(panels);
  upDownPanelSet_->setVisible(panels);
  labelPanelSet_->setVisible(panels);
}

bool TW_NewModule::UpdateConfig() {
  // A field still holding an out-of-range value (Enter or a mnemonic did not leave it) is
  // corrected first, as leaving it would.
  if (addressModule_->CheckText()) return false;
  // The panel field is checked only for kTypeSira, the one type that reads it below.
  const int type = ChosenType();
  if (type == kTypeSira && panelSet_->CheckText()) return false;

  DeviceDeclaration d;
  d.type = type;
  // The version is stored as its position in choice.versions from the last TipSelect, not as the
  // number its item shows.
  d.versionIndex = ver_->currentIndex();
  int32_t value = 0;
  const std::string address = addressModule_->text().toStdString();
  if (!ParseFieldInteger(address, value)) {
    ShowConversionError(bus_.prompt, address);
    return false;
  }
  d.address = static_cast<uint8_t>(value);
  // The count stored here is the item index of ind_, not the number its caption shows from
  // kIndicatorChoices.
  if (type == kTypeGira) d.panelCount = static_cast<uint8_t>(ind_->currentIndex());
  if (type == kTypeSira) {
    const std::string panels = panelSet_->text().toStdString();
    if (!ParseFieldInteger(panels, value)) {
      ShowConversionError(bus_.prompt, panels);
      return false;
    }
    d.panelCount = static_cast<uint8_t>(value);
  }
  // When DeclareDevice gives a nonzero next address, the field moves to it so Apply can enter
  // another device at once; 0 leaves the field on the address just used.
  uint8_t next = 0;
  if (!DeclareDevice(bus_, d, next)) return false;
  if (next != 0) upDownAddressModule_->SetPosition(next);
  emit deviceAdded(d.address);
  return true;
}

// OK closes only after a successful declaration; Apply keeps the window open for the next device;
// Cancel closes without declaring.
void TW_NewModule::ButtOkClick() {
  if (UpdateConfig()) close();
}

void TW_NewModule::ButtApplyClick() { UpdateConfig(); }

void TW_NewModule::ButtCancelClick() { close(); }

bool RemoveSelectedDevice(Bus& bus, uint8_t address, QTreeWidget* tree) {
  // Address 0 means no device node is selected, so nothing is asked or removed.
  if (address == 0) return false;
  if (!RemoveDevice(bus, address)) return false;
  if (tree && tree->currentItem()) tree->setFocus(Qt::OtherFocusReason);
  return true;
}

}  // namespace vestrel::gui
