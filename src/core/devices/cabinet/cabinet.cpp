/*
 * Gives the image size, a default image and the element names for the three cabinet types
 * kTypeRFan, kTypeRPump and kTypeRValve, each chosen by a switch on the type. Any other type gets
 * size 0 or an empty span. Each default image is built once from runs of fill values over a zeroed
 * image. ElementCaption joins an element's number, counted from 1, with its translated name.
 */
#include "devices/cabinet/cabinet.h"

#include <initializer_list>
#include <vector>

#include "app/i18n.h"
#include "app/text_format.h"
#include "bus/device_types.h"

namespace vestrel::cabinet {
namespace {

// A run of bytes from first to last, both included, all set to value.
struct Fill {
  std::size_t first, last;  // inclusive
  uint8_t value;
};

// Bytes no fill covers stay 0. A later fill overwrites an earlier one where they overlap. A run
// past the end is cut at size, so {0, 19, 5} on a 10-byte image sets only bytes 0 to 9.
std::vector<uint8_t> Build(std::size_t size, std::initializer_list<Fill> fills) {
  std::vector<uint8_t> image(size, 0);
  for (const Fill& f : fills)
    for (std::size_t i = f.first; i <= f.last && i < size; ++i) image[i] = f.value;
  return image;
}

// The static local is built on the first call and lives to the end of the program, so the spans
// DefaultImage returns over it stay valid.
const std::vector<uint8_t>& FanDefault() {
  static const auto image = Build(fan::kImageSize, {
      {0, 19, 5}, {67, 71, 25}, {72, 91, 3}, {92, 111, 46}, {212, 212, 10}});
  return image;
}

const std::vector<uint8_t>& PumpDefault() {
  // Single-byte fills such as {124, 124, 255} set one byte. Bytes 27 to 38, 40, 56 to 59, 116 and
  // 122 to 123 are in no fill and stay 0.
  static const auto image = Build(pump::kImageSize, {
      {0, 9, 1},     {10, 11, 3},   {12, 26, 1},   {39, 39, 1},     {41, 55, 1},
      {60, 73, 5},   {74, 80, 20},  {81, 86, 50},  {87, 88, 1},     {89, 98, 50},
      {99, 99, 5},   {100, 100, 20}, {101, 101, 10}, {102, 102, 50}, {103, 103, 100},
      {104, 104, 10}, {105, 105, 20}, {106, 106, 50}, {107, 107, 10}, {108, 108, 50},
      {109, 109, 100}, {110, 110, 10}, {111, 111, 20}, {112, 115, 50}, {117, 117, 5},
      {118, 119, 50}, {120, 121, 30}, {124, 124, 255}});
  return image;
}

const std::vector<uint8_t>& ValveDefault() {
  static const auto image = Build(valve::kImageSize, {
      {0, 7, 1}, {8, 9, 3}, {10, 39, 1}, {40, 59, 50}, {60, 79, 200}, {80, 81, 30},
      {84, 84, 255}});
  return image;
}

}  // namespace

std::size_t ImageSize(unsigned type) {
  switch (type) {
    case kTypeRFan: return fan::kImageSize;
    case kTypeRPump: return pump::kImageSize;
    case kTypeRValve: return valve::kImageSize;
    default: return 0;
  }
}

// The span points into the static vectors, so the caller must not keep it past the program's end.
// For an unknown type it is empty.
std::span<const uint8_t> DefaultImage(unsigned type) {
  switch (type) {
    case kTypeRFan: return FanDefault();
    case kTypeRPump: return PumpDefault();
    case kTypeRValve: return ValveDefault();
    default: return {};
  }
}

// Indexed by element number from 0; the names are translated only when ElementCaption shows them.
const std::array<const char*, fan::kElements> FanShsName = {
    "Резерв", "Резерв", "Резерв", "Резерв", "Резерв", "Резерв", "Резерв", "Резерв",
    "КМ1(вент)", "КМ2(шибер)", "РТ(вент)", "ПУСК (ДУ)", "СТОП (ДУ)", "ДД(фильтр)",
    "Шибер открыт", "Шибер закрыт", "Резерв", "Питание шкафа", "Резерв", "Дверца шкафа",
    "Резерв", "ПУ.Местное", "ПУ.Дистанцион.", "П.Выключено", "ПУСК (ПУ)", "ПУСК (ДУ)",
    "ПУСК (RS)", "Резерв", "Резерв", "Резерв", "Авария (ПУ)", "Авария КМ1(вент)",
    "Авария КМ2(шибер)", "Резерв", "Авария (ДУ)", "Авария полож(шиб)", "Авария(фильтр)",
    "Авария откр(шиб)", "Авария (вент)", "Авария общая"};

const std::array<const char*, pump::kElements> PumpShsName = {
    "Резерв", "Резерв", "Резерв", "Резерв", "Резерв", "Резерв", "Резерв", "Резерв",
    "КМ1(H1)", "КМ2(H2)", "РТ(H1)", "РТ(H2)", "ПУСК (ДУ)", "СТОП (ДУ)", "ДД(H1)", "ДД(H2)",
    "Резерв", "Питание 1", "Питание 2", "Дверца шкафа", "Резерв", "ПУ1.Местное",
    "ПУ1.Дистанцион.", "ПУ1.Выключено", "ПУ2.Автоматич.", "ПУ2.Рабочий Н1", "ПУ2.Рабочий Н2",
    "ПУСК (ПУ)", "ПУСК (ДУ)", "Резерв", "Резерв", "Резерв", "Резерв", "Включение Н1(Р1)",
    "Включение Н2(Р2)", "Авария (Р3)", "В работе (Р4)", "Готова (Р5)", "Резерв",
    "Авария с.ход", "Авария АПВ", "Авария реле Н1", "Авария КМ Н1", "Авария ДД Н1",
    "Авария пит. Н1", "Авария АПВ Н1", "Авария РТ Н1", "Авария реле Н2", "Авария КМ Н2",
    "Авария ДД Н2", "Авария пит. Н2", "Авария АПВ Н2", "Авария РТ Н2", "Авария насос 1",
    "Авария насос 2", "Авария общая", "Резерв", "Резерв", "Авария ПУ1", "Авария ПУ2"};

const std::array<const char*, valve::kElements> ValveShsName = {
    "Резерв", "Резерв", "Резерв", "Резерв", "Резерв", "Резерв", "Резерв", "Резерв",
    "Открыть (КМ)", "Закрыть (КМ)", "Резерв", "Резерв", "Открыть (ДУ)", "Закрыть (ДУ)",
    "Открыта", "Заклинила (Откр)", "Закрыта", "Заклинила (Закр)", "Резерв", "Дверца шкафа",
    "Авария питания", "ПУ.Местное", "ПУ.Дистанцион.", "ПУ.Выключено", "Открытие (ДУ)",
    "Открытие (RS)", "Закрытие (ДУ)", "Закрытие (RS)", "Процесс (ОТКР)", "Процесс (ЗАКР)",
    "Открытие (Р1)", "Закрытие (Р2)", "Авария (Р3)", "Открыта (Р4)", "Закрыта (Р5)",
    "Авария КМ(ОТКР)", "Авария КМ(ЗАКР)", "Авария (Не откр)", "Авария (Не закр)",
    "Авария общая"};

// Uses the same dispatch as ImageSize; any other type gets an empty span, which ElementCaption
// must not be given.
std::span<const char* const> ShsNames(unsigned type) {
  switch (type) {
    case kTypeRFan: return FanShsName;
    case kTypeRPump: return PumpShsName;
    case kTypeRValve: return ValveShsName;
    default: return {};
  }
}

// i must lie in [0, names.size()), since there is no bounds check; i = 4 gives "ШС-05 " followed
// by the translated name.
std::string ElementCaption(std::span<const char* const> names, int i) {
  return text::Fmt(_("ШС-%.2i %s"), i + 1, _(names[static_cast<std::size_t>(i)]));
}

}  // namespace vestrel::cabinet
