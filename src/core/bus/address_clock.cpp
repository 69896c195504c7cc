#include "bus/address_clock.h"

#include <fmt/printf.h>

#include "app/i18n.h"
#include "bus/nodes.h"
#include "bus/transfer.h"

namespace vestrel {
namespace {

std::string RefusalText(const char* lead, uint8_t address, uint8_t type, bool translate) {
  auto tr = [translate](const char* s) { return translate ? _(s) : s; };
  return fmt::format("{}{}{}{}\n{}", tr(lead), address, tr(", тип - "), CatalogueRow(type).Name,
                     tr("Изменить адрес прибора невозможно!"));
}

// The device answered from its new address: its table record, images, full-write flag and tree
// node go there.
void MoveDevice(Bus& bus, uint8_t oldAddress, uint8_t newAddress) {
  ModuleEntry moved = bus.Module(oldAddress);
  const std::string caption = MovedCaption(DeviceCaption(moved), newAddress);
  bus.events.DeviceMoved(oldAddress, newAddress, caption);
  moved.Address = newAddress;
  bus.Module(newAddress) = moved;
  bus.Module(oldAddress) = ModuleEntry{};
  if (const ImageSlot slot = ImageSlotOf(moved.Type); slot.Used())
    bus.images.Move(slot, oldAddress, newAddress);
  // The configuration's origin goes with it: a full write still owed is owed at the new
  // address.
  bus.fullWrite[newAddress] = bus.fullWrite[oldAddress];
  bus.fullWrite[oldAddress] = false;
}

// Whether the device of the record answers at `address`; false also when the person gave up.
bool AnswersAt(Bus& bus, uint8_t address, const ModuleEntry& record) {
  uint8_t reply[256] = {};
  return bus.link.in_out_paket(address, kCmdIdentify, 255, 255, reply) && reply[0] != 0 &&
         reply[3] == record.Type;
}

// The reply to the address change never came: the device may have taken the new address and the
// answer was lost on the way. Both addresses are asked, and the tree and the table follow where
// the device really is.
AddressOutcome LocateAfterLostReply(Bus& bus, uint8_t oldAddress, uint8_t newAddress) {
  const ModuleEntry record = bus.Module(oldAddress);
  AddressOutcome out;
  if (AnswersAt(bus, newAddress, record)) {
    MoveDevice(bus, oldAddress, newAddress);
    out.change = AddressChange::Changed;
    out.Add(Notice{"Внимание", N_("Ответ на смену адреса не получен, но прибор отвечает по новому адресу %d."),
                   {static_cast<long long>(newAddress)}, PromptIcon::Information});
    return out;
  }
  out.code = OutcomeCode::Failed;
  if (AnswersAt(bus, oldAddress, record)) return out;
  out.change = AddressChange::Lost;
  out.Add(Notice{"Внимание", N_("Прибор не отвечает ни по старому адресу %d, ни по новому %d."),
                 {static_cast<long long>(oldAddress), static_cast<long long>(newAddress)}, PromptIcon::Error});
  return out;
}

AddressOutcome Unchanged() {
  AddressOutcome out;
  out.code = OutcomeCode::Failed;
  return out;
}

}  // namespace

std::string AddressTakenText(uint8_t address, uint8_t type, bool translate) {
  return RefusalText("Новый адрес уже занят прибором: адрес - ", address, type, translate);
}

std::string AddressAnswersText(uint8_t address, uint8_t type, bool translate) {
  return RefusalText("По новому адресу обнаружен прибор: адрес - ", address, type, translate);
}

AddressOutcome ChangeAddress(Bus& bus, uint8_t oldAddress, uint8_t newAddress, bool translate) {
  // The address field keeps its value within 1 to 127; nothing else is sent anywhere.
  if (newAddress < 1 || newAddress > 127 || oldAddress < 1 || oldAddress > 127) return Unchanged();
  if (Result opened = bus.link.OpenPort(bus.settings.PortName, bus.settings.BaudRate); !opened) {
    AddressOutcome out = Unchanged();
    out.notices = std::move(opened.notices);
    return out;
  }
  std::string refusal;
  const ModuleEntry& taken = bus.Module(newAddress);
  if (taken.Address != 0) {
    refusal = AddressTakenText(taken.Address, taken.Type, translate);
  } else {
    uint8_t reply[256] = {};
    if (!bus.link.in_out_paket(newAddress, kCmdIdentify, 255, 255, reply)) {
      bus.link.ClosePort();  // the person gave up
      return Unchanged();
    }
    if (reply[0] != 0) refusal = AddressAnswersText(reply[0], reply[3], translate);
  }
  if (!refusal.empty()) {
    bus.link.ClosePort();
    AddressOutcome out = Unchanged();
    out.change = AddressChange::Refused;
    // The text is made in the words the window asked for.
    out.Add(Notice{"", refusal, {}, PromptIcon::None, false});
    return out;
  }
  bus.link.activeRepeat = bus.settings.RepetRead;
  AddressOutcome result = Unchanged();
  if (newAddress != oldAddress) {
    uint8_t reply[256] = {};
    const bool answered =
        bus.link.in_out_paket(oldAddress, kCmdChangeAddress, newAddress, newAddress, reply);
    if (answered && reply[0] == newAddress) {
      MoveDevice(bus, oldAddress, newAddress);
      result = AddressOutcome();
      result.change = AddressChange::Changed;
    } else if (!answered && !bus.link.PortLost()) {
      result = LocateAfterLostReply(bus, oldAddress, newAddress);
    }
  }
  bus.link.ClosePort();
  return result;
}

std::array<uint8_t, 6> ClockData(const std::tm& t) {
  return {static_cast<uint8_t>(t.tm_hour), static_cast<uint8_t>(t.tm_min),
          static_cast<uint8_t>(t.tm_sec),  static_cast<uint8_t>(t.tm_mday),
          static_cast<uint8_t>(t.tm_mon + 1), static_cast<uint8_t>((t.tm_year + 1900) % 100)};
}

std::string ClockText(const std::tm& t) {
  return fmt::format("{:02}.{:02}.{:02} {:02}:{:02}:{:02}", t.tm_mday, t.tm_mon + 1, t.tm_year + 1900, t.tm_hour,
                     t.tm_min, t.tm_sec);
}

std::tm LocalTimeNow() {
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  return t;
}

Result SetClock(Bus& bus, uint8_t address, const std::tm& local) {
  const std::array<uint8_t, 6> data = ClockData(local);
  if (Result opened = bus.link.OpenPort(bus.settings.PortName, bus.settings.BaudRate); !opened)
    return opened;
  bus.link.activeRepeat = bus.settings.RepetRead;
  uint8_t reply[256] = {};
  const bool ok = bus.link.in_out_time(address, kClockCodeWord, 255, reply,
                                       static_cast<int>(data.size()), data.data());
  bus.link.ClosePort();
  return ok ? OutcomeCode::Ok : OutcomeCode::Failed;
}

}  // namespace vestrel
