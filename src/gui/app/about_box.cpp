/*
 * Builds the about dialog: a sunken panel holds the central unit's picture beside a column of
 * selectable labels (name, description, version, build), with a centred default OK button below
 * that accepts the dialog. The version comes from the active edition and the build number from a
 * compile-time macro. The outer layout fixes the dialog to its contents' size.
 */
#include "app/about_box.h"

#include <QFont>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/i18n.h"
#include "app/image_list.h"
#include "app/edition.h"
#include "app/startup.h"

#ifndef VESTREL_BUILD_NUMBER
// A build that defines no number shows build 0.
#define VESTREL_BUILD_NUMBER "0"
#endif

namespace vestrel::gui {
namespace {

// Looks up the catalogue text for `key` and converts its UTF-8 to a QString.
QString Tr(const char* key) { return QString::fromUtf8(_(key)); }

// Every label gets an object name, and its text can be selected with the mouse.
QLabel* Label(const char* name, const QString& text, QWidget* parent) {
  auto* l = new QLabel(text, parent);
  l->setObjectName(QString::fromLatin1(name));
  l->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return l;
}

}  // namespace

QString ProgramVersion() { return QString::fromLatin1(EditionVersion(ActiveEdition())); }
QString BuildNumber() { return QStringLiteral(VESTREL_BUILD_NUMBER); }

TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(Tr("О программе"));

  auto* panel = new QFrame(this);
  panel->setObjectName(QStringLiteral("Panel1"));
  panel->setFrameShape(QFrame::StyledPanel);
  panel->setFrameShadow(QFrame::Sunken);

  auto* programIcon = new QLabel(panel);
  programIcon->setObjectName(QStringLiteral("ProgramIcon"));
  programIcon->setPixmap(ImageList1Icon(kIconCentralUnit).pixmap(64, 64));
  programIcon->setAlignment(Qt::AlignTop);

  auto* productName = Label("ProductName", QStringLiteral("Vestrel"), panel);
  QFont big = productName->font();
  // The product name is 1.6 times the default size and bold, so a 9 pt font becomes 14.4 pt.
  big.setPointSizeF(big.pointSizeF() * 1.6);
  big.setBold(true);
  productName->setFont(big);
  auto* comments =
      Label("Comments", Tr("Настройка системы пожарной сигнализации «Ралеф-АПС»"), panel);
  auto* version = Label("Version", Tr("Версия %1").arg(ProgramVersion()), panel);
  auto* build = Label("Build", Tr("Сборка %1").arg(BuildNumber()), panel);

  auto* texts = new QVBoxLayout;
  texts->addWidget(productName);
  texts->addWidget(comments);
  texts->addSpacing(8);
  texts->addWidget(version);
  texts->addWidget(build);
  texts->addStretch();
  auto* inside = new QHBoxLayout(panel);
  inside->addWidget(programIcon);
  inside->addSpacing(8);
  inside->addLayout(texts, 1);

  auto* ok = new QPushButton(Tr("OK"), this);
  ok->setObjectName(QStringLiteral("OKButton"));
  ok->setDefault(true);
  connect(ok, &QPushButton::clicked, this, &TAboutBox::OKButtonClick);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(ok);
  buttons->addStretch();

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(panel);
  layout->addLayout(buttons);
  // The dialog takes its layout's size hint and cannot be resized.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace vestrel::gui
