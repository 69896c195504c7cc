#include "files/file_tools.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "app/cp1251.h"
#include "app/i18n.h"
#include "bus/nodes.h"
#include "central/image.h"
#include "devices/cabinet/cabinet.h"
#include "devices/loop/kima.h"
#include "devices/loop/vela.h"
#include "devices/panel/panel_image.h"
#include "devices/relay/dena.h"
#include "files/device_file.h"
#include "files/file_routines.h"
#include "files/json.h"
#include "files/system_file.h"

namespace vestrel::files {

namespace {

bool EndsWith(const std::string& path, const std::string& suffix) {
  if (path.size() < suffix.size()) return false;
  for (std::size_t i = 0; i < suffix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(path[path.size() - suffix.size() + i])) != suffix[i])
      return false;
  return true;
}

// Bytes of a device file of this type and version byte; 0 when it has no file form.
std::size_t DeviceFileSize(unsigned type, unsigned version) {
  if (type == kTypeCentral) {
    if (version == 200) return 2 + central::kImageSize;
    if (version == 100) return 2 + CentralStore::kLoad100Size;
    return 0;
  }
  const Layout* layout = FileLayout(type, version);
  if (!layout) return 0;
  return layout->block ? layout->size : 2 + layout->size;
}

std::string Name16(const uint8_t* field) {
  return Cp1251ToUtf8(reinterpret_cast<const char*>(field), central::kNameSize);
}

// ---- Central unit ---------------------------------------------------------------------------

Json ZonePositions(const uint8_t* bitmap) {
  Json j = Json::Array();
  for (int z = 0; z < central::kZones; ++z)
    if (central::TestBit(bitmap, z)) j.Push(z);
  return j;
}

Json CentralJson(const uint8_t* image) {
  using namespace central;
  const ConstImageView v(image);
  Json types = Json::Array();
  for (int t = 0; t < kDeviceTypes; ++t)
    if (v.LoopsOfType(t) || v.RelaysOfType(t))
      types.Push(Json::Object().Set("type", t).Set("loops", v.LoopsOfType(t)).Set("relays", v.RelaysOfType(t)));
  Json devices = Json::Array();
  for (int a = 0; a < kAddresses; ++a)
    if (v.DeviceType(a)) devices.Push(Json::Object().Set("address", a).Set("type", v.DeviceType(a)));
  Json loops = Json::Array();
  for (int i = 0; i < kLoops; ++i) {
    if (!v.LoopAddress(i)) continue;
    loops.Push(Json::Object()
                   .Set("entry", i)
                   .Set("address", v.LoopAddress(i))
                   .Set("loop", v.LoopNumber(i))
                   .Set("zone_position", v.LoopZone(i))
                   .Set("zone", v.ZoneNumber(v.LoopZone(i) & 511))
                   .Set("kind", v.LoopKind(i))
                   .Set("name", Name16(v.LoopName(i))));
  }
  Json zones = Json::Array();
  for (int z = 0; z < kZones; ++z) {
    if (z != 0 && v.ZoneNumber(z) == 0) continue;
    zones.Push(Json::Object()
                   .Set("position", z)
                   .Set("number", v.ZoneNumber(z))
                   .Set("type", v.ZoneType(z))
                   .Set("name", Name16(v.ZoneName(z))));
  }
  Json groups = Json::Array();
  for (int g = 1; g < kGroups; ++g) {
    if (v.GroupNumber(g) == 0) continue;
    groups.Push(Json::Object()
                    .Set("position", g)
                    .Set("number", v.GroupNumber(g))
                    .Set("type", v.GroupType(g))
                    .Set("name", Name16(v.GroupName(g)))
                    .Set("zone_positions", ZonePositions(v.GroupZones(g))));
  }
  Json relays = Json::Array();
  for (int r = 0; r < kRelays; ++r) {
    const uint8_t* rec = v.Relay(r);
    if (rec[kRelayAddress] == 0 && rec[kRelayProgram] == kNoProgram) continue;
    relays.Push(Json::Object()
                    .Set("entry", r)
                    .Set("program", rec[kRelayProgram])
                    .Set("address", rec[kRelayAddress])
                    .Set("relay", rec[kRelayNumber])
                    .Set("system_output", rec[kRelaySystemOutput])
                    .Set("delay_s", rec[kRelayDelay])
                    .Set("control_time_eighths", v.RelayControlTime(r))
                    .Set("zone_positions", ZonePositions(v.RelayZones(r))));
  }
  Json passwords = Json::Array();
  for (int s = 0; s < 3; ++s)
    passwords.Push(Cp1251ToUtf8(reinterpret_cast<const char*>(v.Password(s)), kPasswordSize));
  const uint8_t flags = v.UnitFlags();
  Json settings = Json::Object()
                      .Set("modbus_address", v.ModbusAddress())
                      .Set("alert_restore", v.AlertRestore())
                      .Set("unit_flags", flags)
                      .Set("language", flags & 3)
                      .Set("fault_sound_off", (flags & 0x10) != 0)
                      .Set("input_inversion", Json::Array()
                                                  .Push((flags & 0x20) != 0)
                                                  .Push((flags & 0x40) != 0)
                                                  .Push((flags & 0x80) != 0));
  return Json::Object()
      .Set("device_types", std::move(types))
      .Set("devices", std::move(devices))
      .Set("loops", std::move(loops))
      .Set("zones", std::move(zones))
      .Set("groups", std::move(groups))
      .Set("relays", std::move(relays))
      .Set("passwords", std::move(passwords))
      .Set("settings", std::move(settings));
}

// ---- Twenty-loop module ---------------------------------------------------------------------

Json ControlledRelays(uint8_t loopByte) {
  Json j = Json::Array();
  for (int k = 0; k < vela::kRelays; ++k)
    if (loopByte & vela::RelayBit(k)) j.Push(k + 1);
  return j;
}

Json Vela101Json(const uint8_t* p) {
  using namespace vela;
  Json loops = Json::Array();
  for (int i = 0; i < kLoops; ++i) {
    const uint8_t f = p[LoopFlags101(i)];
    loops.Push(Json::Object()
                   .Set("loop", i + 1)
                   .Set("type", p[LoopByte101(i)] & kLoopTypeMask)
                   .Set("relays", ControlledRelays(p[LoopByte101(i)]))
                   .Set("time1", p[LoopTime1_101(i)])
                   .Set("time2", p[LoopTime2_101(i)])
                   .Set("flags", f)
                   .Set("dependence_a", (f & kFlagDependenceA) != 0)
                   .Set("auto_reset", (f & kFlagAutoReset) != 0)
                   .Set("dependence_b", (f & kFlagDependenceB) != 0));
  }
  Json relays = Json::Array();
  for (int k = 0; k < kRelays; ++k) {
    Json delays = Json::Array();
    for (int i = 0; i < kLoops; ++i) delays.Push(p[RelayDelay101(k, i)]);
    relays.Push(Json::Object()
                    .Set("relay", k + 1)
                    .Set("program", p[RelayProgram101(k)])
                    .Set("control_time", p[RelayTime101(k)])
                    .Set("delays_by_loop", std::move(delays)));
  }
  return Json::Object()
      .Set("loops", std::move(loops))
      .Set("relays", std::move(relays))
      .Set("module", Json::Object()
                         .Set("power_mode", p[kPowerMode101])
                         .Set("reset_time", p[kResetTime101])
                         .Set("analysis_delay", p[kAnalysisDelay101])
                         .Set("uart_mode", p[kUart101]));
}

Json Vela100Json(const uint8_t* p) {
  using namespace vela;
  Json loops = Json::Array();
  for (int i = 0; i < kLoops; ++i) {
    const uint8_t f = p[LoopFlags100(i)];
    loops.Push(Json::Object()
                   .Set("loop", i + 1)
                   .Set("type", p[LoopByte100(i)] & kLoopTypeMask)
                   .Set("relays", ControlledRelays(p[LoopByte100(i)]))
                   .Set("time", p[LoopTime100(i)])
                   .Set("flags", f)
                   .Set("auto_reset", (f & kFlagAutoReset) != 0));
  }
  Json relays = Json::Array();
  for (int k = 0; k < kRelays; ++k) {
    Json delays = Json::Array();
    for (int i = 0; i < kLoops; ++i) delays.Push(p[RelayDelay100(k, i)]);
    relays.Push(Json::Object()
                    .Set("relay", k + 1)
                    .Set("program", p[RelayProgram100(k)])
                    .Set("control_time", p[RelayTime100(k)])
                    .Set("delays_by_loop", std::move(delays)));
  }
  return Json::Object()
      .Set("loops", std::move(loops))
      .Set("relays", std::move(relays))
      .Set("module", Json::Object().Set("reset_time", p[kResetTime100]).Set("uart_mode", p[kUart100]));
}

// ---- Four-line module -----------------------------------------------------------------------

Json KimaJson(const uint8_t* p) {
  using namespace kima;
  Json loops = Json::Array();
  for (int c = 0; c < kComponents; ++c) {
    const uint8_t b = p[ElementByte(c)], f = p[ComponentFlags(c)];
    loops.Push(Json::Object()
                   .Set("component", c + 1)
                   .Set("line", LineOf(c))
                   .Set("position", c % kComponentsPerLine + 1)
                   .Set("type", b & kComponentTypeMask)
                   .Set("relay", (b & kComponentRelay) != 0)
                   .Set("time1", p[Time1(c)])
                   .Set("time2", p[Time2(c)])
                   .Set("flags", f)
                   .Set("dependence_a", (f & kFlagDependenceA) != 0)
                   .Set("auto_reset", (f & kFlagAutoReset) != 0)
                   .Set("relay_delay", p[RelayDelay(c)]));
  }
  Json states = Json::Array();
  for (int s = 0; s < kStatePoints; ++s) {
    const uint8_t b = p[ElementByte(kComponents + s)];
    states.Push(Json::Object()
                    .Set("state", kComponents + s + 1)
                    .Set("name", StateShsName[s])
                    .Set("fault", (b & kStateFault) != 0)
                    .Set("event", (b & kStateEvent) != 0)
                    .Set("inversion", (b & kStateInversion) != 0));
  }
  const uint8_t rf = p[kRelayFlags];
  Json relay = Json::Object()
                   .Set("program", p[kRelayProgram])
                   .Set("control_time", p[kRelayTime])
                   .Set("flags", rf)
                   .Set("supply_supervision", (rf & kRelaySupplySupervision) != 0)
                   .Set("line_supervision", (rf & kRelayLineSupervision) != 0)
                   .Set("on_short", (rf & kRelayOnShort) != 0)
                   .Set("on_break", (rf & kRelayOnBreak) != 0)
                   .Set("on_no_power", (rf & kRelayOnNoPower) != 0);
  return Json::Object()
      .Set("loops", std::move(loops))
      .Set("states", std::move(states))
      .Set("relays", Json::Array().Push(std::move(relay)))
      .Set("module", Json::Object()
                         .Set("power_mode", p[kPowerMode])
                         .Set("line_mode", p[kLineMode])
                         .Set("reset_time", p[kResetTime])
                         .Set("analysis_delay", p[kAnalysisDelay])
                         .Set("uart_mode", p[kUart]));
}

// ---- Relay module ---------------------------------------------------------------------------

Json DenaJson(const uint8_t* p, unsigned version) {
  using namespace dena;
  Json relays = Json::Array();
  for (int k = 0; k < kRelays; ++k) {
    const std::size_t prog = version == 101 ? Program101(k) : Program100(k);
    const std::size_t time = version == 101 ? Time101(k) : Time100(k);
    relays.Push(Json::Object().Set("relay", k + 1).Set("program", p[prog]).Set("time", p[time]));
  }
  Json j = Json::Object().Set("relays", std::move(relays));
  if (version == 101) j.Set("module", Json::Object().Set("uart_mode", p[kUart101]));
  return j;
}

// ---- Indicator panels -----------------------------------------------------------------------

Json Gira1Json(const uint8_t* image, unsigned version, unsigned panels) {
  Json indicators = Json::Array();
  for (unsigned panel = 0; panel <= panels && panel <= kGira1MaxPanels; ++panel) {
    const int base = Gira1PanelBase(static_cast<int>(panel));
    for (int j = 0; j < Gira1PanelSize(static_cast<int>(panel)); ++j) {
      const int k = base + j;
      const int zone = version == 104 ? Gira104Zone(image, k) : Gira100Zone(image, k);
      const int type = version == 104 ? Gira104Type(image, k) : Gira100Type(image, k);
      indicators.Push(Json::Object().Set("indicator", k).Set("panel", panel).Set("zone", zone).Set("type", type));
    }
  }
  const uint8_t signal = version == 104 ? image[kGira104Offset + kGira104SignalTime] : image[kGira100SignalTime];
  return Json::Object()
      .Set("indicators", std::move(indicators))
      .Set("module", Json::Object().Set("signal_time", signal));
}

Json LightNames(uint16_t bits, int state) {
  static const char* const kLights[5] = {"red", "yellow", "green", "flashing", "beep"};
  Json j = Json::Array();
  for (int c = 0; c < 5; ++c)
    if (bits & (1u << GiraIndicationBit(state, c))) j.Push(kLights[c]);
  return j;
}

Json Gira2Json(uint8_t* image, unsigned panels) {
  Json indicators = Json::Array();
  for (unsigned panel = 0; panel <= panels && panel <= kGira2MaxPanels; ++panel) {
    const int base = Gira2PanelBase(static_cast<int>(panel));
    for (int j = 0; j < Gira2PanelSize(static_cast<int>(panel)); ++j) {
      const int k = base + j;
      const uint16_t bits = Gira200Indication(image, k);
      indicators.Push(Json::Object()
                          .Set("indicator", k)
                          .Set("panel", panel)
                          .Set("zone", Gira200Zone(image, k))
                          .Set("type", Gira200Type(image, k))
                          .Set("restored", LightNames(bits, kGiraRestored))
                          .Set("violated", LightNames(bits, kGiraViolated))
                          .Set("faulty", LightNames(bits, kGiraFaulty)));
    }
  }
  Json inputs = Json::Array();
  for (int s = 0; s < kGira2Inputs; ++s) {
    const uint8_t a = Gira200InputByte(image, s, 0), b = Gira200InputByte(image, s, 1);
    inputs.Push(Json::Object()
                    .Set("input", s + 1)
                    .Set("name", GIRAShsName[static_cast<std::size_t>(s)])
                    .Set("violation_time", a & 0x3F)
                    .Set("inversion", (a & 0x40) != 0)
                    .Set("grouping", (a & 0x80) != 0)
                    .Set("recovery_time", b & 0x3F));
  }
  const uint8_t* area = image + kGira200Offset;
  return Json::Object()
      .Set("indicators", std::move(indicators))
      .Set("inputs", std::move(inputs))
      .Set("module", Json::Object()
                         .Set("signal_time", area[kGira200SignalTime])
                         .Set("power_mode", area[kGira200PowerMode])
                         .Set("uart_mode", area[kGira200UartMode]));
}

// ---- Cabinets -------------------------------------------------------------------------------

Json CabinetElement(const char* key, int number, const char* name, uint8_t flags) {
  return Json::Object()
      .Set(key, number)
      .Set("name", name)
      .Set("event", (flags & cabinet::kFlagEvent) != 0)
      .Set("inversion", (flags & cabinet::kFlagInversion) != 0);
}

Json CabinetJson(unsigned type, const uint8_t* p) {
  Json j = Json::Object();
  if (type == 20) {
    using namespace cabinet::fan;
    return j
        .Set("timers", Json::Object()
                           .Set("manual_run_time", p[kManualRunTime])
                           .Set("damper_open_time", p[kDamperOpenTime])
                           .Set("delay_on", p[kDelayOn]))
        .Set("module", Json::Object().Set("uart_mode", p[kUart]));
  }
  const auto names = cabinet::ShsNames(type);
  const int inputsCount = 20;
  const int elements = type == 21 ? cabinet::pump::kElements : cabinet::valve::kElements;
  const int unit = type == 21 ? cabinet::pump::kFilterUnitMs : cabinet::valve::kFilterUnitMs;
  Json inputs = Json::Array();
  for (int i = 0; i < inputsCount; ++i) {
    const std::size_t flags = type == 21 ? cabinet::pump::InputFlags(i) : cabinet::valve::InputFlags(i);
    const std::size_t filter = type == 21 ? cabinet::pump::InputFilter(i) : cabinet::valve::InputFilter(i);
    Json e = CabinetElement("input", i + 1, names[static_cast<std::size_t>(i)], p[flags]);
    e.Set("filter_ms", p[filter] * unit);
    inputs.Push(std::move(e));
  }
  Json states = Json::Array();
  for (int s = 0; s < elements - inputsCount; ++s) {
    const std::size_t flags = type == 21 ? cabinet::pump::LogicFlags(s) : cabinet::valve::LogicFlags(s);
    states.Push(CabinetElement("state", inputsCount + s + 1,
                               names[static_cast<std::size_t>(inputsCount + s)], p[flags]));
  }
  Json timers = Json::Object();
  uint8_t uart = 0;
  if (type == 21) {
    using namespace cabinet::pump;
    timers.Set("manual_run_time_1", p[kManualRunTime1])
        .Set("manual_run_time_2", p[kManualRunTime2])
        .Set("switch_over_time", p[kSwitchOverTime])
        .Set("delay_on", p[kDelayOn]);
    uart = p[kUart];
  } else {
    using namespace cabinet::valve;
    timers.Set("open_time", p[kOpenTime])
        .Set("close_time", p[kCloseTime])
        .Set("delay_before_open", p[kDelayBeforeOpen])
        .Set("delay_before_close", p[kDelayBeforeClose])
        .Set("open_contactor_filter_ms", p[kOpenContactorFilter] * kFilterUnitMs)
        .Set("close_contactor_filter_ms", p[kCloseContactorFilter] * kFilterUnitMs);
    uart = p[kUart];
  }
  return j.Set("inputs", std::move(inputs))
      .Set("states", std::move(states))
      .Set("timers", std::move(timers))
      .Set("module", Json::Object().Set("uart_mode", uart));
}

Json ConfigValue(Bus& bus, uint8_t address) {
  const ModuleEntry& e = bus.Module(address);
  if (e.Address == 0 || !e.ConfigLoaded) return nullptr;
  if (e.Type == 0) return CentralJson(bus.central.current.data());
  ImagePair* p = bus.DeviceImages(address);
  if (!p || p->current.size() < FamilyImageSize(FamilyOfType(e.Type))) return nullptr;
  uint8_t* image = p->current.data();
  switch (e.Type) {
    case 1: return e.Version == 101 ? Vela101Json(image) : Vela100Json(image);
    case 2: return Gira1Json(image, e.Version, e.PanelCount);
    case 3: return DenaJson(image, e.Version);
    case 4: return KimaJson(image);
    case 5: return Gira2Json(image, e.PanelCount);
    case 20: case 21: case 22: return CabinetJson(e.Type, image);
    default: return nullptr;
  }
}

Json HeaderJson(const EntryHeader& h) {
  Json checksum = h.checksum == Checksum::None ? Json(nullptr) : Json(h.checksum == Checksum::Holds);
  return Json::Object()
      .Set("type", h.type)
      .Set("type_name", CatalogueRow(h.type).Name)
      .Set("version", h.version)
      .Set("panel_count", h.panelCount)
      .Set("byte2", h.byte2)
      .Set("size", h.size)
      .Set("expected_size", h.expected)
      .Set("checksum_holds", std::move(checksum));
}

}  // namespace

FileKind GuessFileKind(const std::string& path, const std::vector<uint8_t>& bytes) {
  if (EndsWith(path, ".sdmp")) return FileKind::System;
  if (EndsWith(path, ".dmp")) return FileKind::Device;
  if (bytes.size() >= 2 && DeviceFileSize(bytes[0], bytes[1]) == bytes.size()) return FileKind::Device;
  return bytes.size() >= kModuleTableSize ? FileKind::System : FileKind::Device;
}

bool ReadEntryHeader(const uint8_t* bytes, std::size_t size, EntryHeader& h) {
  h = EntryHeader{};
  if (size < 3) return false;
  h.type = bytes[0];
  h.version = bytes[1];
  h.byte2 = bytes[2];
  h.size = size;
  h.expected = DeviceFileSize(h.type, h.version);
  const Layout* layout = FileLayout(h.type, h.version);
  if (IsPanelType(h.type))
    h.panelCount = layout && layout->panelsInVersion ? h.version - layout->versions[0] : h.byte2;
  if (h.type == kTypeCentral && h.version == 200) {
    h.checksum = size >= 2 + central::kImageSize && central::ChecksumValid(bytes + 2) ? Checksum::Holds
                                                                                    : Checksum::Fails;
  } else if (layout && layout->block) {
    h.checksum = size >= layout->size && BlockChecksumOk(bytes, layout->size) ? Checksum::Holds
                                                                             : Checksum::Fails;
  }
  return true;
}

bool DeviceForFile(Bus& bus, const std::vector<uint8_t>& bytes, FileDevice& out) {
  if (bytes.size() < 3) {
    Attention(bus, _("Файл конфигурации запорчен!"));
    return false;
  }
  const unsigned t = bytes[0], v = bytes[1], x = bytes[2];
  if (!CatalogueRowUsed(t)) {
    Attention(bus, _("Неизвестный тип прибора!"));
    return false;
  }
  out = FileDevice{static_cast<uint8_t>(t), static_cast<uint8_t>(v), 0};
  const Layout* layout = DeviceLayout(t, v);
  if (t == kTypeCentral && v == 100) {
    out.version = 200;  // a 1.00 central unit file loads as 2.00
  } else if (layout && layout->panelsInVersion) {
    out.version = layout->versions[0];
    out.panelCount = static_cast<uint8_t>(v - layout->versions[0]);
  } else if (layout && layout->panelByte) {
    if (x > static_cast<unsigned>(TypeDescription(t)->maxPanels)) {
      Attention(bus, _("Файл конфигурации запорчен!"));
      return false;
    }
    out.panelCount = static_cast<uint8_t>(x);
  }
  if (!FileVersionKnown(t, v)) {
    Attention(bus, _("Неизвестная версия конфигурации прибора!"));
    return false;
  }
  return true;
}

void EnterRecord(Bus& bus, uint8_t address, uint8_t type, uint8_t version, uint8_t panelCount) {
  ModuleEntry e;
  e.Type = type;
  e.Address = address;
  e.Version = version;
  const int slot = FindVersionSlot(type, version);
  e.VersionSlot = static_cast<uint8_t>(slot < 0 ? 0 : slot);
  e.PanelCount = panelCount;
  CopyCatalogueName(e);
  bus.Module(address) = e;
  bus.events.DeviceFound(bus.Module(address));
}

bool LoadDeviceFileAlone(Bus& bus, uint8_t address, const std::vector<uint8_t>& bytes) {
  FileDevice d;
  if (!DeviceForFile(bus, bytes, d)) return false;
  EnterRecord(bus, address, d.type, d.version, d.panelCount);
  return OpenDeviceFileBytes(bus, address, bytes);
}

bool ConversionExists(unsigned fromType, unsigned fromVersion, unsigned toType, unsigned toVersion) {
  if (toType != ConvertedType(fromType, toVersion) || FindVersionSlot(toType, toVersion) < 0) return false;
  return FileVersionKnown(fromType, fromVersion);
}

bool ConvertDeviceFileBytes(Bus& bus, uint8_t address, const std::vector<uint8_t>& bytes,
                            unsigned toVersion) {
  FileDevice d;
  if (!DeviceForFile(bus, bytes, d)) return false;
  const unsigned toType = ConvertedType(d.type, toVersion);
  if (!ConversionExists(bytes[0], bytes[1], toType, toVersion)) {
    Attention(bus, _("Преобразование в эту версию невозможно!"));
    return false;
  }
  EnterRecord(bus, address, static_cast<uint8_t>(toType), static_cast<uint8_t>(toVersion), d.panelCount);
  return OpenDeviceFileBytes(bus, address, bytes);
}

std::vector<uint8_t> DeviceMemory(Bus& bus, uint8_t address) {
  const ModuleEntry& e = bus.Module(address);
  if (e.Address == 0 || !e.ConfigLoaded) return {};
  if (e.Type == kTypeCentral) return bus.central.current;
  ImagePair* p = bus.DeviceImages(address);
  const Layout* layout = FileLayout(e.Type, e.Version);
  if (!p || !layout) return {};
  // The first-generation panel holds its area but the file-only last byte.
  const std::size_t offset = layout->offset, size = layout->deviceSize;
  if (offset + size > p->current.size()) return {};
  return {p->current.begin() + static_cast<std::ptrdiff_t>(offset),
          p->current.begin() + static_cast<std::ptrdiff_t>(offset + size)};
}

std::string ConfigJson(Bus& bus, uint8_t address) {
  std::string s = ConfigValue(bus, address).Dump();
  s.pop_back();
  return s;
}

std::string DeviceFileJson(Bus& bus, uint8_t address, bool loaded, const std::vector<uint8_t>& bytes) {
  EntryHeader h;
  ReadEntryHeader(bytes.data(), bytes.size(), h);
  Json j = Json::Object().Set("kind", "device").Set("header", HeaderJson(h));
  j.Set("config", loaded ? ConfigValue(bus, address) : Json(nullptr));
  return j.Dump();
}

std::string SystemFileJson(Bus& bus, const std::vector<uint8_t>& bytes) {
  // The entries as the file holds them, found by walking the stored module table the way it
  // was written: one entry per record with a loaded configuration, in address order.
  std::vector<Json> entries(kAddresses);
  if (bytes.size() >= kModuleTableSize) {
    std::size_t pos = kModuleTableSize;
    for (unsigned a = 1; a < kAddresses; ++a) {
      ModuleEntry rec;
      std::memcpy(static_cast<void*>(&rec), bytes.data() + a * sizeof(ModuleEntry), sizeof rec);
      if (rec.Address == 0 || !rec.ConfigLoaded) continue;
      const std::size_t size = EntrySize(rec);
      if (size == 0 || pos >= bytes.size()) break;
      EntryHeader h;
      const std::size_t have = std::min(size, bytes.size() - pos);
      if (ReadEntryHeader(bytes.data() + pos, have, h)) entries[a] = HeaderJson(h);
      pos += size;
    }
  }
  Json devices = Json::Array();
  for (unsigned a = 1; a < kAddresses; ++a) {
    const ModuleEntry& e = bus.Module(a);
    if (e.Address == 0) continue;
    devices.Push(Json::Object()
                     .Set("address", a)
                     .Set("type", e.Type)
                     .Set("version", e.Version)
                     .Set("panel_count", e.PanelCount)
                     .Set("name", EntryName(e))
                     .Set("loaded", e.ConfigLoaded != 0)
                     .Set("entry", std::move(entries[a]))
                     .Set("config", ConfigValue(bus, static_cast<uint8_t>(a))));
  }
  return Json::Object()
      .Set("kind", "system")
      .Set("size", bytes.size())
      .Set("devices", std::move(devices))
      .Dump();
}

}  // namespace vestrel::files
