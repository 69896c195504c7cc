/*
 * Reads, writes, creates and converts the indicator panels' areas inside one image, for the
 * 1.00–1.03, 1.04 and 2.00 layouts. Each layout has its own per-indicator accessors. In 1.00 the
 * zones are words and the types are packed two per byte; 1.04 has a word zone and a byte type per
 * indicator; 2.00 has a four-byte record per indicator. New* copy a default area built once and
 * then stamp it, and ChangeVer* read an older area of the same image and rebuild the newer one
 * from it. An area with a checksum must be sealed after its last write, so StampGiraArea or
 * SealGiraArea ends every path that changes a 1.04 or 2.00 area; the tables at the end give codes,
 * captions and icons to the field tables.
 */
#include "devices/panel/panel_image.h"

#include <algorithm>
#include <cstring>

#include "app/i18n.h"
#include "app/text_format.h"
#include "devices/family.h"
#include "link/checksum.h"

namespace vestrel {
namespace {

// Words are little-endian: the bytes 0x34, 0x12 read as 0x1234.
uint16_t GetWord(const uint8_t* p) { return static_cast<uint16_t>(p[0] | (p[1] << 8)); }
void PutWord(uint8_t* p, uint16_t v) {
  p[0] = static_cast<uint8_t>(v & 0xFF);
  p[1] = static_cast<uint8_t>(v >> 8);
}

// A 2.00 record holds the zone word first, whose low 12 bits are the zone and whose top nibble,
// the high nibble of byte 1, is the type. The indication word follows it.
uint8_t* Record(uint8_t* image, int k) { return image + kGira200Offset + kGira200Records + 4 * k; }
const uint8_t* Record(const uint8_t* image, int k) {
  return image + kGira200Offset + kGira200Records + 4 * k;
}

// The first-generation panels that a 1.00 version byte says exist: 100 + n.
int PanelsOfVersion(unsigned version) {
  // Version 102 gives 2 extension panels, below 100 gives 0, and anything past 100 +
  // kGira1MaxPanels is clamped.
  return std::clamp(static_cast<int>(version) - 100, 0, kGira1MaxPanels);
}

}  // namespace

// Any other version gets a default GiraArea; LoadGiraArea rejects it when its size is 0.
GiraArea GiraAreaOf(unsigned version) {
  if (version >= 100 && version <= 103) return {kGira100Offset, kGira100Size};
  if (version == 104) return {kGira104Offset, kGira104Size};
  if (version == 200) return {kGira200Offset, kGira200Size};
  return {};
}

// First generation: panel 0 holds indicators 0–59 and panel n ≥ 1 starts at 64n − 4, so panel 1
// starts at 60 and panel 2 at 124. Second generation: panel 0 holds 0–3, panel 1 starts at 4 and
// panel 2 at 64.
int Gira1PanelBase(int panel) { return panel <= 0 ? 0 : 64 * panel - 4; }
int Gira2PanelBase(int panel) { return panel <= 0 ? 0 : 60 * panel - 56; }
int Gira1PanelSize(int panel) { return panel == 0 ? 60 : 64; }
int Gira2PanelSize(int panel) { return panel == 0 ? 4 : 60; }

// Worked case, from 102: oldPanels 2, and lastCarried = 124 + 64 − 1 + 4 = 191. Panel 3 ends at
// 183 and panel 4 at 243, so the result is 4. From 104, lastCarried is 255, which gives 5.
uint8_t PanelsCoveringConversion(unsigned fromVersionByte) {
  // A 1.04 area carries all three extension panels; a 1.00 area those its version byte names.
  const unsigned oldPanels = fromVersionByte >= 104 ? 3 : fromVersionByte - 100;
  const int last = static_cast<int>(oldPanels);
  // The + 4 matches ChangeVerGira200, which moves old indicator i to record i + 4.
  const int lastCarried = Gira1PanelBase(last) + Gira1PanelSize(last) - 1 + 4;  // i becomes i + 4
  // The smallest count p whose last panel reaches it.
  int p = 0;
  while (Gira2PanelBase(p) + Gira2PanelSize(p) - 1 < lastCarried) ++p;
  return static_cast<uint8_t>(p);
}

// A 1.00 zone is a signed word per indicator at the start of the area.
int16_t Gira100Zone(const uint8_t* image, int k) {
  return static_cast<int16_t>(GetWord(image + kGira100Offset + 2 * k));
}
void SetGira100Zone(uint8_t* image, int k, int16_t zone) {
  PutWord(image + kGira100Offset + 2 * k, static_cast<uint16_t>(zone));
}
// An even k takes the low nibble and an odd k the high one, so k = 5 is the high nibble of type
// byte 2.
uint8_t Gira100Type(const uint8_t* image, int k) {
  const uint8_t b = image[kGira100Offset + kGira100Types + k / 2];
  return (k % 2 == 0) ? (b & 0x0F) : (b >> 4);
}
// Only the addressed nibble changes, and the code is cut to 4 bits.
void SetGira100Type(uint8_t* image, int k, uint8_t code) {
  uint8_t& b = image[kGira100Offset + kGira100Types + k / 2];
  if (k % 2 == 0)
    b = static_cast<uint8_t>((b & 0xF0) | (code & 0x0F));
  else
    b = static_cast<uint8_t>((b & 0x0F) | ((code & 0x0F) << 4));
}

int16_t Gira104Zone(const uint8_t* image, int k) {
  return static_cast<int16_t>(GetWord(image + kGira104Offset + kGira104Zones + 2 * k));
}
void SetGira104Zone(uint8_t* image, int k, int16_t zone) {
  PutWord(image + kGira104Offset + kGira104Zones + 2 * k, static_cast<uint16_t>(zone));
}
uint8_t Gira104Type(const uint8_t* image, int k) {
  return image[kGira104Offset + kGira104Types + k];
}
void SetGira104Type(uint8_t* image, int k, uint8_t code) {
  image[kGira104Offset + kGira104Types + k] = code;
}

uint16_t Gira200Zone(const uint8_t* image, int k) { return GetWord(Record(image, k)) & 0x0FFF; }
// The top four bits, which hold the type, are kept, and the zone is cut to 12 bits.
void SetGira200Zone(uint8_t* image, int k, uint16_t zone) {
  uint8_t* r = Record(image, k);
  PutWord(r, static_cast<uint16_t>((GetWord(r) & 0xF000) | (zone & 0x0FFF)));
}
uint8_t Gira200Type(const uint8_t* image, int k) { return Record(image, k)[1] >> 4; }
void SetGira200Type(uint8_t* image, int k, uint8_t code) {
  uint8_t* r = Record(image, k);
  r[1] = static_cast<uint8_t>((r[1] & 0x0F) | ((code & 0x0F) << 4));
}
// Bit 15 of the indication word is neither read nor changed by the setter.
uint16_t Gira200Indication(const uint8_t* image, int k) {
  return GetWord(Record(image, k) + 2) & 0x7FFF;
}
void SetGira200Indication(uint8_t* image, int k, uint16_t bits) {
  uint8_t* r = Record(image, k) + 2;
  PutWord(r, static_cast<uint16_t>((GetWord(r) & 0x8000) | (bits & 0x7FFF)));
}

// Each input has two bytes, and `which` (0 or 1) selects one of them.
uint8_t& Gira200InputByte(uint8_t* image, int input, int which) {
  return image[kGira200Offset + kGira200Inputs + 2 * input + which];
}
uint8_t Gira200InputByte(const uint8_t* image, int input, int which) {
  return image[kGira200Offset + kGira200Inputs + 2 * input + which];
}

// The last two bytes of an area hold the CRC of all bytes before them, low byte first.
bool GiraAreaChecksumOk(const uint8_t* area, std::size_t size) {
  return ImageCrc16(area, size - 2) == GetWord(area + size - 2);
}

void SealGiraArea(uint8_t* area, std::size_t size) {
  PutWord(area + size - 2, ImageCrc16(area, size - 2));
}

// The own byte is written before sealing so that the CRC covers it.
void StampGiraArea(uint8_t* area, std::size_t size, uint8_t address) {
  area[kGiraAreaOwnByte] = address;
  SealGiraArea(area, size);
}

// Built on the first call only. Zones are 1..N, every type byte is 0x11 (type 1 in both nibbles),
// and no seal is added, since LoadGiraArea checks no checksum for 1.00–1.03.
const std::array<uint8_t, kGira100Size>& Gira100Default() {
  static const auto table = [] {
    std::array<uint8_t, kGira100Size> a{};
    for (int k = 0; k < kGira1Indicators; ++k) PutWord(&a[2 * k], static_cast<uint16_t>(k + 1));
    for (std::size_t i = kGira100Types; i < kGira100SignalTime; ++i) a[i] = 0x11;
    a[kGira100SignalTime] = 255;
    a[kGira100FileOnly] = 0;
    return a;
  }();
  return table;
}

// Sealed here with own byte 0; NewGira104 stamps the copy again with the real address.
const std::array<uint8_t, kGira104Size>& Gira104Default() {
  static const auto table = [] {
    std::array<uint8_t, kGira104Size> a{};
    a[kGiraAreaType] = 2;
    a[kGiraAreaVersion] = 104;
    a[kGiraAreaOwnByte] = 0;
    for (int k = 0; k < kGira1Indicators; ++k) {
      PutWord(&a[kGira104Zones + 2 * k], static_cast<uint16_t>(k + 1));
      a[kGira104Types + k] = 1;
    }
    a[kGira104SignalTime] = 255;
    SealGiraArea(a.data(), a.size());
    return a;
  }();
  return table;
}

const std::array<uint8_t, kGira200Size>& Gira200Default() {
  static const auto table = [] {
    std::array<uint8_t, kGira200Size> a{};
    a[kGiraAreaType] = 5;
    a[kGiraAreaVersion] = 200;
    a[kGiraAreaOwnByte] = 2;
    a[kGira200SignalTime] = 255;
    a[kGira200PowerMode] = 0;
    a[kGira200UartMode] = 0;
    for (int k = 0; k < kGira2Indicators; ++k) {
      uint8_t* r = &a[kGira200Records + 4 * k];
      // Records 0–3 get zones 361–364 and record k ≥ 4 gets k − 3, so record 4 shows zone 1; every
      // record gets the same indication word.
      PutWord(r, static_cast<uint16_t>(k < 4 ? 361 + k : k - 3));  // type 0 in the high nibble
      PutWord(r + 2, 0x6824);
    }
    for (int s = 0; s < 4; ++s) a[kGira200Inputs + 2 * s] = 0x80;  // start/stop pairs grouped
    SealGiraArea(a.data(), a.size());
    return a;
  }();
  return table;
}

std::vector<uint8_t> GiraDeviceMemory(unsigned type, unsigned version, uint8_t address) {
  // A type that is not a panel gets an empty memory.
  if (!IsPanelType(type)) return {};
  return FactoryMemory(type, version, address);
}

void NewGira100(uint8_t* image) {
  std::memcpy(image + kGira100Offset, Gira100Default().data(), kGira100Size);
}

void NewGira104(uint8_t* image, uint8_t address) {
  std::memcpy(image + kGira104Offset, Gira104Default().data(), kGira104Size);
  StampGiraArea(image + kGira104Offset, kGira104Size, address);
}

void NewGira200(uint8_t* image, uint8_t address) {
  std::memcpy(image + kGira200Offset, Gira200Default().data(), kGira200Size);
  StampGiraArea(image + kGira200Offset, kGira200Size, address);
}

// Only a 1.04 area converts back: zones and the low nibble of each type are copied, and nothing is
// sealed.
void ChangeVerGira100(uint8_t* image, unsigned fromVersion) {
  if (fromVersion != 104) return;
  for (int k = 0; k < kGira1Indicators; ++k) {
    SetGira100Zone(image, k, Gira104Zone(image, k));
    SetGira100Type(image, k, Gira104Type(image, k) & 0x0F);
  }
  image[kGira100Offset + kGira100SignalTime] = image[kGira104Offset + kGira104SignalTime];
}

// The area starts from the defaults and takes only the indicators of the panels the version names.
// From 101, end = 60 + 64 = 124, so indicators from 124 on keep their defaults.
void ChangeVerGira104(uint8_t* image, uint8_t address, unsigned fromVersion) {
  if (fromVersion < 100 || fromVersion > 103) return;
  std::memcpy(image + kGira104Offset, Gira104Default().data(), kGira104Size);
  const int lastPanel = PanelsOfVersion(fromVersion);
  const int end = Gira1PanelBase(lastPanel) + Gira1PanelSize(lastPanel);
  for (int k = 0; k < end; ++k) {
    SetGira104Zone(image, k, Gira100Zone(image, k));
    SetGira104Type(image, k, Gira100Type(image, k));
  }
  uint8_t* area = image + kGira104Offset;
  area[kGira104SignalTime] = image[kGira100Offset + kGira100SignalTime];
  area[kGiraAreaType] = 2;
  area[kGiraAreaVersion] = 104;
  StampGiraArea(area, kGira104Size, address);
}

// Bits 3, 4 and 8–14 are always cleared. For old types 2–11 the restored and violated colour bits
// are also rebuilt from Gira1TypeColours; any other type keeps its colour bits.
void ChangeInd(uint8_t* image, int k, uint8_t t) {
  uint16_t bits = Gira200Indication(image, k);
  bits &= static_cast<uint16_t>(~((1u << 3) | (1u << 4) | 0x7F00u));  // bits 3, 4, 8 to 14
  if (const FirstGenerationColours* c = Gira1TypeColours(t)) {
    bits &= static_cast<uint16_t>(~0x00E7u);  // the colour bits of restored and violated
    for (int light = 0; light < 3; ++light) {
      if (c->restored[light]) bits |= static_cast<uint16_t>(1u << GiraIndicationBit(kGiraRestored, light));
      if (c->violated[light]) bits |= static_cast<uint16_t>(1u << GiraIndicationBit(kGiraViolated, light));
    }
  }
  SetGira200Indication(image, k, bits);
}

// Old indicator i lands in record i + 4, and records 0–3 keep their defaults. Types 0 and 1 carry
// over and every other type becomes 2 with lights set by ChangeInd. An old type 8, for example,
// becomes type 2 with green when restored and red when violated.
void ChangeVerGira200(uint8_t* image, uint8_t address, unsigned fromVersion) {
  int count = 0;
  uint8_t signalTime = 0;
  if (fromVersion >= 100 && fromVersion <= 103) {
    const int lastPanel = PanelsOfVersion(fromVersion);
    count = Gira1PanelBase(lastPanel) + Gira1PanelSize(lastPanel);
    signalTime = image[kGira100Offset + kGira100SignalTime];
  } else if (fromVersion == 104) {
    count = kGira1Indicators;
    signalTime = image[kGira104Offset + kGira104SignalTime];
  } else {
    return;
  }
  // The 2.00 area is reset before the loop reads the old area from its own offset.
  std::memcpy(image + kGira200Offset, Gira200Default().data(), kGira200Size);
  for (int i = 0; i < count; ++i) {
    const int j = i + 4;
    const bool from100 = fromVersion != 104;
    const uint16_t zone = static_cast<uint16_t>(from100 ? Gira100Zone(image, i) : Gira104Zone(image, i));
    const uint8_t t = from100 ? Gira100Type(image, i) : Gira104Type(image, i);
    SetGira200Zone(image, j, zone & 0x0FFF);
    if (t == 0 || t == 1) {
      SetGira200Type(image, j, t);
    } else {
      SetGira200Type(image, j, 2);
      ChangeInd(image, j, t);
    }
  }
  uint8_t* area = image + kGira200Offset;
  area[kGira200SignalTime] = signalTime;
  StampGiraArea(area, kGira200Size, address);
}

// Only 1.04 and 2.00 give a block. The file copy is sealed with the panel count in its own byte;
// afterwards the image's own byte gets the address back without sealing again.
std::vector<uint8_t> GiraFileBlock(uint8_t* image, unsigned version, uint8_t panelCount,
                                   uint8_t address) {
  const GiraArea a = GiraAreaOf(version);
  if (version != 104 && version != 200) return {};
  uint8_t* area = image + a.offset;
  StampGiraArea(area, a.size, panelCount);
  std::vector<uint8_t> file(area, area + a.size);
  area[kGiraAreaOwnByte] = address;
  return file;
}

// At most the area's size is copied. A short input is copied in part and returns false, and for
// 1.00–1.03 the checksum is not checked.
bool LoadGiraArea(uint8_t* image, unsigned version, const uint8_t* bytes, std::size_t count) {
  const GiraArea a = GiraAreaOf(version);
  if (a.size == 0) return false;
  const std::size_t n = std::min(count, a.size);
  std::memcpy(image + a.offset, bytes, n);
  if (count < a.size) return false;
  return version <= 103 || GiraAreaChecksumOk(image + a.offset, a.size);
}

// Each row's code equals its index, which Gira1TypeIcon relies on by indexing with the code.
const std::array<PanelCodeRow, 12> IndicationTypeTable = {{
    {"0 - Выключен", 0, kIconIndicatorOff},
    {"1 - Пожарный", 1, kIconFireIndicator},
    {"2 - Технологический-1 (зеленый: вкл. при НТЕХ)", 2, kIconGreenOnAtViolation},
    {"3 - Технологический-2 (зеленый: откл. при НТЕХ)", 3, kIconGreenOffAtViolation},
    {"4 - Технологический-3 (желтый: вкл. при НТЕХ)", 4, kIconYellowOnAtViolation},
    {"5 - Технологический-4 (желтый: откл. при НТЕХ)", 5, kIconYellowOffAtViolation},
    {"6 - Технологический-5 (красный: вкл. при НТЕХ)", 6, kIconRedOnAtViolation},
    {"7 - Технологический-6 (красный: откл. при НТЕХ)", 7, kIconRedOffAtViolation},
    {"8 - Технологический-7 (зеленый-откл., красный-вкл. при НТЕХ)", 8, kIconGreenToRedAtViolation},
    {"9 - Технологический-8 (красный-откл., зеленый-вкл. при НТЕХ)", 9, kIconRedToGreenAtViolation},
    {"10- Технологический-9 (зеленый-откл., желтый-вкл. при НТЕХ)", 10, kIconGreenToYellowAtViolation},
    {"11- Технологический-10(желтый-откл., зеленый-вкл. при НТЕХ)", 11, kIconYellowToGreenAtViolation},
}};

// Gira2TypeIcon indexes these rows by code.
const std::array<PanelCodeRow, 3> IndicationTypeTableV200 = {{
    {"0 - Выключена индикация", 0, kIconIndicatorOff},
    {"1 - Пожарная инидикация", 1, kIconFireIndicator},
    {"2 - Технологическая индикация", kIndicationTechnological, kIconGreenOnAtViolation},
}};

const std::array<PanelCodeRow, 2> GiraPowerModeTable = {{
    {"Два источника", 0, kNoIcon},
    {"Один источник", 1, kNoIcon},
}};

const std::array<PanelCodeRow, 3> GiraUartModeTable = {{
    {"Автоматический", 0, kNoIcon},
    {"Только транзит", 1, kNoIcon},
    {"Только повторитель", 2, kNoIcon},
}};

const std::array<const char*, kGira2Inputs> GIRAShsName = {
    "Кнопка 1.1 ПУСК", "Кнопка 1.2 СТОП", "Кнопка 2.1 ПУСК", "Кнопка 2.2 СТОП",
    "Кнопка 3.1 ПУСК", "Кнопка 3.2 СТОП", "Кнопка 4.1 ПУСК", "Кнопка 4.2 СТОП",
    "Резерв",          "Резерв",          "Доступ 2 уровень", "Кн. Сброс тревог",
};

// A code beyond the table gives kNoIcon.
int Gira1TypeIcon(unsigned code) {
  return code < IndicationTypeTable.size() ? IndicationTypeTable[code].icon : kNoIcon;
}
int Gira2TypeIcon(unsigned code) {
  return code < IndicationTypeTableV200.size() ? IndicationTypeTableV200[code].icon : kNoIcon;
}

// Row t − 2 serves types 2–11; any other type gives null, which ChangeInd takes as no colours to
// set.
const FirstGenerationColours* Gira1TypeColours(unsigned t) {
  // {red, yellow, green} restored, then violated.
  static const FirstGenerationColours rows[10] = {
      {{0, 0, 0}, {0, 0, 1}},  // 2
      {{0, 0, 1}, {0, 0, 0}},  // 3
      {{0, 0, 0}, {0, 1, 0}},  // 4
      {{0, 1, 0}, {0, 0, 0}},  // 5
      {{0, 0, 0}, {1, 0, 0}},  // 6
      {{1, 0, 0}, {0, 0, 0}},  // 7
      {{0, 0, 1}, {1, 0, 0}},  // 8
      {{1, 0, 0}, {0, 0, 1}},  // 9
      {{0, 0, 1}, {0, 1, 0}},  // 10
      {{0, 1, 0}, {0, 0, 1}},  // 11
  };
  return (t >= 2 && t <= 11) ? &rows[t - 2] : nullptr;
}

// reply[3] is compared with the type and reply[4] with the version byte; a 1.00 panel's byte is
// 100 plus its panel count, as PanelsOfVersion reads it.
bool GiraIdentityMatches(const ModuleEntry& entry, const uint8_t* reply) {
  switch (entry.Version) {
    case 100:
      return reply[3] == kTypeGira && reply[4] == 100 + entry.PanelCount;
    case 104:
      return reply[3] == kTypeGira && reply[4] == 104;
    case 200:
      return reply[3] == kTypeSira && reply[4] == 200;
    default:
      return false;
  }
}

// The base ranges cover 120 + 30 + 1 = 151 bytes, and each panel adds 128 + 32 = 160, which
// matches Gira100TransferCount.
std::vector<std::pair<int, int>> Gira100TransferRanges(int panelCount) {
  std::vector<std::pair<int, int>> r = {{0, 119}, {504, 533}, {630, 630}};
  if (panelCount >= 1) r.insert(r.end(), {{120, 247}, {534, 565}});
  if (panelCount >= 2) r.insert(r.end(), {{248, 375}, {566, 597}});
  if (panelCount >= 3) r.insert(r.end(), {{376, 503}, {598, 629}});
  return r;
}

int Gira100TransferCount(int panelCount) {
  return 151 + 160 * std::clamp(panelCount, 0, kGira1MaxPanels);
}

// Input 0 gives "ШС-01 " followed by the translated name; %.2i pads the number to two digits.
std::string GiraInputCaption(int i) {
  return text::Fmt(_("ШС-%.2i %s"), i + 1, _(GIRAShsName[static_cast<std::size_t>(i)]));
}

}  // namespace vestrel
