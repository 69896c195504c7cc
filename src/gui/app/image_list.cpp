/*
 * Draws the numbered list pictures from SVG resources. A fixed table maps each index to a file
 * name, DrawPicture renders that file into a transparent square of the requested size, and
 * PictureIcon gathers several sizes into one icon. The first request for any icon or pixmap draws
 * every known index once into a shared cache, which a post routine frees when the application
 * object goes. Indexes out of range or absent from the table give null pictures.
 */
#include "app/image_list.h"

#include <QCoreApplication>
#include <QPainter>
#include <QSvgRenderer>
#include <array>

// The pictures lie in a static library's resources, which are registered when first needed.
static void RegisterPictures() {
  // Resources compiled into a static library must be registered explicitly before use.
  Q_INIT_RESOURCE(icons);
}

namespace vestrel::gui {
namespace {

// The file of each picture (:/icons/<name>.svg). The catalogue's list picture of a type is its
// tree picture.
struct Picture {
  int index;
  const char* name;
};
// The lookup is a linear scan in which the first entry for an index wins. An index missing from
// the table counts as having no picture.
constexpr Picture kPictures[] = {
    {kIconUserType, "user-type"},
    {kIconCentralUnit, "central-unit"},
    {kIconLoopModule, "loop-module"},
    {kIconLoopModuleRow, "loop-module"},
    {kIconIndicatorPanel, "indicator-panel"},
    {kIconIndicatorPanelRow, "indicator-panel"},
    {kIconNotRead, "not-read"},
    {kIconFireDetector, "fire-detector"},
    {kIconRelay, "relay"},
    {kIconOutputsGroup, "outputs-group"},
    {kIconLoopsGroup, "loops-group"},
    {kIconPanelGroup, "panel-group"},
    {kIconRelayModule, "relay-module"},
    {kIconRelayModuleRow, "relay-module"},
    {kIconDeviceTypesGroup, "device-types-group"},
    {kIconDevicesGroup, "devices-group"},
    {kIconZonesGroup, "zones-group"},
    {kIconZoneGroupsGroup, "zone-groups-group"},
    {kIconZoneInGroup, "zone-in-group"},
    {kIconFanCabinetRow, "fan-cabinet"},
    {kIconFanCabinet, "fan-cabinet"},
    {kIconFourLineModuleRow, "four-line-module"},
    {kIconFourLineModule, "four-line-module"},
    {kIconValveCabinetRow, "valve-cabinet"},
    {kIconValveCabinet, "valve-cabinet"},
    {kIconPumpCabinetRow, "pump-cabinet"},
    {kIconPumpCabinet, "pump-cabinet"},
    {kIconPasswordsGroup, "passwords-group"},
    {kIconAccessLevel, "access-level"},
    {kIconOperator, "operator"},
    {kIconCombinedLoop, "combined-loop"},
    {kIconHeatLoop, "heat-loop"},
    {kIconTechnological, "technological"},
    {kIconFireIndicator, "fire-indicator"},
    {kIconInputsGroup, "inputs-group"},
    {kIconSysRelaysGroup, "sys-relays-group"},
    {kIconFreeRelay, "free-relay"},
    {kIconFireZone, "fire-zone"},
    {kIconTechnologicalZone, "technological-zone"},
    {kIconGreenOnAtViolation, "green-on-at-violation"},
    {kIconGreenOffAtViolation, "green-off-at-violation"},
    {kIconYellowOnAtViolation, "yellow-on-at-violation"},
    {kIconYellowOffAtViolation, "yellow-off-at-violation"},
    {kIconRedOnAtViolation, "red-on-at-violation"},
    {kIconRedOffAtViolation, "red-off-at-violation"},
    {kIconGreenToRedAtViolation, "green-to-red-at-violation"},
    {kIconRedToGreenAtViolation, "red-to-green-at-violation"},
    {kIconGreenToYellowAtViolation, "green-to-yellow-at-violation"},
    {kIconYellowToGreenAtViolation, "yellow-to-green-at-violation"},
    {kIconSystemZone, "system-zone"},
    {kIconRelayAlarmOutput, "relay-alarm-output"},
    {kIconRelayProtectionOutput, "relay-protection-output"},
    {kIconDependentZone, "dependent-zone"},
    {kIconIndicatorOff, "indicator-off"},
    {kIconTimerRow, "timer-row"},
    {kIconTimersGroup, "timers-group"},
    {kIconManualCallPoint, "manual-call-point"},
    {kIconNoComponent, "no-component"},
    {kIconAddressExpander, "address-expander"},
};

const char* NameOf(int index) {
  for (const Picture& p : kPictures)
    if (p.index == index) return p.name;
  return nullptr;
}

// Both arrays are indexed by picture number; indexes with no picture keep a null icon and a null
// pixmap.
struct Pictures {
  std::array<QIcon, kImageListCount> icons;
  std::array<QPixmap, kImageListCount> pixmaps;
  Pictures() {
    for (int i = 0; i < kImageListCount; ++i) {
      if (!ImageList1Has(i)) continue;
      const auto at = static_cast<std::size_t>(i);
      // The pixmap is drawn once at kImageListSize, while the icon holds sizes 16 to 64.
      pixmaps[at] = QPixmap::fromImage(DrawImageList1(i, kImageListSize));
      icons[at] = PictureIcon(ImageList1Name(i));
    }
  }
};

// Drawn on first use; freed with the application object, which the pixmaps must not outlive.
Pictures* g_pictures = nullptr;

void FreePictures() {
  delete g_pictures;
  g_pictures = nullptr;
}

const Pictures& AllPictures() {
  if (!g_pictures) {
    g_pictures = new Pictures;
    // Runs FreePictures when the application object is destroyed, so no pixmap outlives it. A
    // later call would draw the cache again.
    qAddPostRoutine(FreePictures);
  }
  return *g_pictures;
}

}  // namespace

bool ImageList1Has(int index) {
  return index >= 0 && index < kImageListCount && NameOf(index) != nullptr;
}

QString ImageList1Name(int index) {
  return ImageList1Has(index) ? QString::fromLatin1(NameOf(index)) : QString();
}

QImage DrawPicture(const QString& name, int size) {
  // The static initialiser registers the resources once, on the first draw, even when the first
  // draws come from several threads.
  static const bool registered = (RegisterPictures(), true);
  (void)registered;
  // A size of zero or less gives a null image, and so does a missing or unreadable file.
  if (size <= 0) return {};
  QSvgRenderer svg(QStringLiteral(":/icons/%1.svg").arg(name));
  if (!svg.isValid()) return {};
  // Premultiplied ARGB cleared to transparent, so any part the SVG leaves unpainted stays
  // see-through.
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter p(&image);
  // Scales the SVG's view box to fill the whole square; for example, size 16 gives a 16 by 16
  // picture.
  svg.render(&p, QRectF(0, 0, size, size));
  p.end();
  return image;
}

QImage DrawImageList1(int index, int size) {
  return ImageList1Has(index) ? DrawPicture(ImageList1Name(index), size) : QImage();
}

QIcon PictureIcon(const QString& name) {
  QIcon icon;
  // Sizes that fail to draw are skipped, so a missing file gives an empty icon.
  for (int size : {16, 24, 32, 48, 64}) {
    const QImage image = DrawPicture(name, size);
    if (!image.isNull()) icon.addPixmap(QPixmap::fromImage(image));
  }
  return icon;
}

QIcon ImageList1Icon(int index) {
  if (!ImageList1Has(index)) return {};
  // The index is checked first, so an unknown index returns without drawing the whole cache.
  return AllPictures().icons[static_cast<std::size_t>(index)];
}

QPixmap ImageList1Pixmap(int index) {
  if (!ImageList1Has(index)) return {};
  return AllPictures().pixmaps[static_cast<std::size_t>(index)];
}

}  // namespace vestrel::gui
