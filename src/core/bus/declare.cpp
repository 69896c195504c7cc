/*
 * Declares devices by hand and removes them from the module table. ShowNewDeviceForm proposes type
 * 1 at address 1, or at the first free address when 1 is taken, and ChooseType fills in the
 * versions and the extras for that type. DeclareDevice runs every check through UpdateConfig and
 * counts the device only when the record was stored. RemoveDevice asks for confirmation first,
 * then drops the images, clears the record, tells the tree and decrements the device count.
 */
#include "bus/declare.h"

#include <algorithm>

#include "app/i18n.h"
#include "bus/device_types.h"
#include "bus/nodes.h"

namespace vestrel {
namespace {

void Attention(Bus& bus, const char* text) {
  bus.prompt.Message(_("Внимание"), _(text), PromptIcon::Warning);
}

}  // namespace

uint8_t FirstFreeAddress(const Bus& bus, unsigned from) {
  // A start of 0 is raised to 1. For example, from 5 with 5 and 6 taken gives 7; when 1 to 127 are
  // all taken, the result is 0.
  for (unsigned a = from < 1 ? 1 : from; a <= 127; ++a)
    if (bus.modules[a].Address == 0) return static_cast<uint8_t>(a);
  return 0;
}

std::vector<uint8_t> DeclarableTypes() {
  std::vector<uint8_t> types;
  for (unsigned t = 0; t < kCatalogueRows; ++t)
    if (CatalogueRowUsed(t)) types.push_back(static_cast<uint8_t>(t));
  return types;
}

std::vector<uint8_t> TypeVersions(uint8_t type) {
  std::vector<uint8_t> v;
  for (const VersionSlotEntry& slot : CatalogueRow(type).Versions) {
    // The list stops at the first empty slot, the same way FindVersionSlot does.
    if (slot.Version == 0) break;
    v.push_back(slot.Version);
  }
  return v;
}

TypeChoice ChooseType(uint8_t type) {
  TypeChoice c;
  c.versions = TypeVersions(type);
  // The newest version is preselected: with two versions the index is 1, and with none it is -1.
  c.versionIndex = c.versions.empty() ? -1 : static_cast<int>(c.versions.size()) - 1;
  if (type == kTypeCentral) {
    c.setAddress127 = true;
  } else if (type == kTypeGira) {
    c.showIndicators = true;
    c.indicatorIndex = 1;
  } else if (type == kTypeSira) {
    c.showPanels = true;
    c.panels = 2;
  }
  return c;
}

NewDeviceForm ShowNewDeviceForm(Bus& bus) {
  NewDeviceForm f;
  f.type = 1;
  f.address = 1;
  // When address 1 is taken, the form falls back to the first free address; with none free it
  // reports and returns ok = false.
  if (bus.modules[1].Address != 0) {
    f.address = FirstFreeAddress(bus);
    if (f.address == 0) {
      Attention(bus, "Нет свободных адресов.");
      f.ok = false;
      return f;
    }
  }
  f.choice = ChooseType(f.type);
  return f;
}

bool UpdateConfig(Bus& bus, const DeviceDeclaration& d, uint8_t& nextAddress) {
  const uint8_t a = d.address;
  // A negative type means nothing was chosen; an unnamed catalogue row is refused the same way.
  if (d.type < 0 || !CatalogueRowUsed(static_cast<unsigned>(d.type))) {
    Attention(bus, "Укажите тип прибора!");
    return false;
  }
  const auto type = static_cast<uint8_t>(d.type);
  if (type == kTypeCentral) {
    // An existing central unit at any address blocks a second one.
    for (unsigned i = 1; i < kAddresses; ++i) {
      if (bus.modules[i].Address != 0 && bus.modules[i].Type == kTypeCentral) {
        Attention(bus, "Нельзя иметь два гланых прибора в системе!");
        return false;
      }
    }
  }
  // This check comes before the in-use check, so a non-central device at 127 gets this message
  // rather than "address exists".
  if (a == 127 && type != kTypeCentral) {
    Attention(bus, "Адрес 127 допустим только для прибора Ралеф-УЛМА!");
    return false;
  }
  // The address field keeps 1 to 127; anything else is taken like an address in use.
  if (a < 1 || a > 127 || bus.modules[a].Address != 0) {
    Attention(bus, "Такой адрес уже существует");
    return false;
  }
  const std::vector<uint8_t> versions = TypeVersions(type);
  // The index must name an existing version, because it also becomes VersionSlot.
  if (d.versionIndex < 0 || d.versionIndex >= static_cast<int>(versions.size())) {
    Attention(bus, "Укажите тип прибора!");
    return false;
  }
  ModuleEntry e;
  e.Address = a;
  e.Type = type;
  e.VersionSlot = static_cast<uint8_t>(d.versionIndex);
  e.Version = versions[static_cast<std::size_t>(d.versionIndex)];
  e.ConfigLoaded = 0;
  e.Busy = 0;
  CopyCatalogueName(e);
  // Only panel types (MaxPanels >= 0) store a count, clamped to the maximum: with MaxPanels 3, a
  // request of 5 stores 3. Other types keep 0.
  if (const int maxPanels = CatalogueRow(type).MaxPanels; maxPanels >= 0)
    e.PanelCount = std::min<uint8_t>(d.panelCount, static_cast<uint8_t>(maxPanels));
  bus.modules[a] = e;
  // The record is stored before the next address is sought, so the new device's address is
  // skipped.
  bus.events.DeviceFound(bus.modules[a]);
  nextAddress = FirstFreeAddress(bus);
  if (nextAddress == 0) Attention(bus, "Нет свободных адресов.");
  return true;
}

bool DeclareDevice(Bus& bus, const DeviceDeclaration& d, uint8_t& nextAddress) {
  if (!UpdateConfig(bus, d, nextAddress)) return false;
  // The count grows only when every check passed and the record was stored.
  ++bus.deviceCount;
  return true;
}

bool RemoveDevice(Bus& bus, uint8_t address) {
  if (address == 0) return false;
  if (!bus.prompt.Question(_("Удаление прибора"), _("Вы действительно хотите удалить прибор?"),
                           PromptIcon::None))
    return false;
  // The address is masked to seven bits, as Configuration::Module masks it.
  const uint8_t a = address & 0x7F;
  const ImageSlot slot = ImageSlotOf(bus.modules[a].Type);
  // Images are dropped only for an occupied record whose family has a store; the central unit's
  // buffers stay.
  if (bus.modules[a].Address != 0 && slot.Used()) bus.images.Drop(slot, a);
  bus.modules[a] = ModuleEntry{};
  bus.events.DeviceRemoved(a);
  // The guard keeps the count from going below zero.
  if (bus.deviceCount > 0) --bus.deviceCount;
  bus.events.RedrawList();
  return true;
}

}  // namespace vestrel
