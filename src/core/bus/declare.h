// Declaring a device by hand and removing one: the rules of the "Добавление нового прибора"
// window and of the remove command. Nothing is sent on the bus.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "bus/bus.h"

namespace vestrel {

// First address from `from` to 127 without a device, or 0 when all are taken.
uint8_t FirstFreeAddress(const Bus& bus, unsigned from = 1);

// The types the window offers, in type order: the non-empty catalogue rows.
std::vector<uint8_t> DeclarableTypes();
// The versions of a type's slots in slot order, up to the first empty slot.
std::vector<uint8_t> TypeVersions(uint8_t type);

// The indicator choices of type 2 ("64", "128", "192", "256"): the chosen index is the
// PanelCount.
inline constexpr int kIndicatorChoices[4] = {64, 128, 192, 256};

// The window's state that follows the chosen type (TipSelect).
struct TypeChoice {
  std::vector<uint8_t> versions;
  int versionIndex = 0;      // the last version is selected
  bool setAddress127 = false;  // the central unit sits at 127
  bool showIndicators = false;
  int indicatorIndex = 1;    // "128"
  bool showPanels = false;
  int panels = 2;
};
TypeChoice ChooseType(uint8_t type);

// What the window holds when it is shown (FormShow): the twenty-loop module and address 1, or
// the first free address. `ok` is false (after "Нет свободных адресов.") when none is free.
struct NewDeviceForm {
  bool ok = true;
  uint8_t type = 1;
  uint8_t address = 1;
  TypeChoice choice;
};
NewDeviceForm ShowNewDeviceForm(Bus& bus);

struct DeviceDeclaration {
  uint8_t address = 0;
  int type = -1;         // -1: no type chosen
  int versionIndex = 0;  // index into TypeVersions(type)
  uint8_t panelCount = 0;  // type 2: indicator choice index; type 5: the panel count
};

// UpdateConfig: checks the declaration (each refusal shown with caption "Внимание"), fills the
// record, reports the device through BusEvents::DeviceFound and puts the next free address into
// `nextAddress` ("Нет свободных адресов." when there is none). Returns true when the device was
// entered.
bool UpdateConfig(Bus& bus, const DeviceDeclaration& d, uint8_t& nextAddress);

// Ok and Apply: UpdateConfig, and the device counter counts the new device.
bool DeclareDevice(Bus& bus, const DeviceDeclaration& d, uint8_t& nextAddress);

// The remove command: asks first (No: nothing changes), then drops the images, clears the
// record and the device's node, counts one device less and redraws.
bool RemoveDevice(Bus& bus, uint8_t address);

}  // namespace vestrel
