/*
 * Holds the table of the eleven serial parameters and the exchanges that move them one at a time
 * between the unit and a `UartSettings`. A wire value is in eighths of a millisecond for a time
 * and a plain count otherwise; `Shown`, `SetShown` and `SetWire` convert and clamp between the
 * field and the wire. `ReadUartSettings` clears every flag, opens the port, asks each parameter
 * through `ReadParameter` and records which answered. `WriteUartSettings` sends only changed or
 * entered parameters and reads a refused one back. Both close the port on every path once it has
 * opened.
 */
#include "central/uart.h"

#include "app/i18n.h"
#include "bus/transfer.h"

namespace vestrel::central {

const std::array<UartParameterInfo, kUartParameters>& UartParameterTable() {
  // Built once on the first call; row i describes `params[i]`. Factory values are wire units, so
  // the 16 of the first row shows as 2 ms.
  static const std::array<UartParameterInfo, kUartParameters> table = {{
      {20, "Пауза перед ответом по RS485:", true, 16},
      {21, "Пауза перед ответом по RS232:", true, 0},
      {22, "Пауза перед сеансом без изменения направления:", true, 40},
      {23, "Пауза перед сеансом со сменой направления:", true, 40},
      {24, "Пауза после обшей команды:", true, 40},
      {25, "Таймаут для ответа на запрос событий:", true, 2400},
      {26, "Таймаут для ответа на команду:", true, 4800},
      {27, "Таймаут для ответа при поиске:", true, 48},
      {28, "Количество попыток связи при дежурном опросе:", false, 6},
      {29, "Количество попыток послать адресную команду:", false, 6},
      {30, "Количество повторов адресной команды:", false, 6},
  }};
  return table;
}

int UartSettings::Shown(int index) const {
  const uint16_t wire = params[index].wire;
  // Integer division: wire 2400 shows 300 ms, and wire 2403 also shows 300.
  return UartParameterTable()[index].milliseconds ? wire / 8 : wire;
}

void UartSettings::SetShown(int index, long value) {
  const bool ms = UartParameterTable()[index].milliseconds;
  // A shown value of 1500 ms is clamped to 1000 and stored as wire 8000; -3 becomes 0.
  const long max = ms ? 1000 : 10;
  if (value > max) value = max;
  if (value < 0) value = 0;
  params[index].wire = static_cast<uint16_t>(ms ? value * 8 : value);
  params[index].entered = true;
}

void UartSettings::SetWire(int index, long wire) {
  // Raw wire limits that match `SetShown`: 8000 is 1000 ms, and a count stays within 0..10.
  const long max = UartParameterTable()[index].milliseconds ? 8000 : 10;
  params[index].wire = static_cast<uint16_t>(wire < 0 ? 0 : wire > max ? max : wire);
  params[index].entered = true;
}

void UartSettings::LoadDefaults() {
  for (int i = 0; i < kUartParameters; ++i) {
    params[i].wire = UartParameterTable()[i].factoryWire;
    // Marking every parameter as entered means a later write also sends the factory value of a
    // parameter that was never read.
    params[i].enabled = true;
    params[i].entered = true;
  }
  writeEnabled = true;
}

namespace {
Result Open(Link& link, const SystemSettings& settings) {
  Result opened = link.OpenPort(settings.PortName, settings.BaudRate);
  // The read-repeat setting reaches the link only when the port opened; the port's `Result` goes
  // back to the caller unchanged.
  if (opened) link.activeRepeat = settings.RepetRead;
  return opened;
}
}  // namespace

namespace {

// Asks the unit for one parameter; the parameter takes the value when it answers. False when
// the exchange failed (the person gave up).
bool ReadParameter(Link& link, uint8_t address, int index, UartParameter& p, bool& answered) {
  const uint8_t id = UartParameterTable()[index].id;
  uint8_t reply[256] = {};
  answered = false;
  // False means the exchange was given up, and the caller stops reading.
  if (!link.in_out_paket(address, kCmdUartRead, id, 0, reply)) return false;
  // Byte 2 must be the mark and byte 3 must echo the id. A stray reply leaves this parameter
  // unanswered, but the read goes on.
  if (reply[2] != kUartReplyMark || reply[3] != id) {
    link.Resynchronise();  // not the reply to this request: the line may be out of step
    return true;
  }
  // Byte 1 selects the width. With 6, bytes 4 and 5 are low then high, so 0x60, 0x09 gives 2400.
  // With 5, only byte 4 is used. Any other value leaves the parameter unknown.
  if (reply[1] == 6)
    p.last = static_cast<uint16_t>(reply[4] | (reply[5] << 8));
  else if (reply[1] == 5)
    p.last = reply[4];
  else
    return true;
  // `wire` equal to `last` means a later write skips this parameter until it is edited.
  p.known = true;
  p.wire = p.last;
  answered = true;
  return true;
}

}  // namespace

Result ReadUartSettings(Link& link, const SystemSettings& settings, uint8_t address,
                      UartSettings& state) {
  // Cleared before the port opens, so a port failure leaves every field disabled and writing off.
  for (UartParameter& p : state.params) {
    p.known = false;
    p.entered = false;
    p.enabled = false;
  }
  state.answered = false;
  state.writeEnabled = false;
  if (Result opened = Open(link, settings); !opened) return opened;
  Result result;
  for (int i = 0; i < kUartParameters; ++i) {
    bool answered = false;
    if (!ReadParameter(link, address, i, state.params[i], answered)) {
      result = OutcomeCode::Failed;
      break;
    }
    if (!answered) continue;
    state.params[i].enabled = true;
    state.answered = true;
  }
  // Answers received before a failed exchange still enable writing.
  state.writeEnabled = state.answered;
  link.ClosePort();
  return result;
}

Result WriteUartSettings(Link& link, const SystemSettings& settings, uint8_t address, UartSettings& state) {
  if (Result opened = Open(link, settings); !opened) return opened;
  std::string refused;
  for (int i = 0; i < kUartParameters; ++i) {
    UartParameter& p = state.params[i];
    p.refused = false;
    // A read parameter is sent only when its wire differs from `last` (320 against 320 is
    // skipped). An unread one is sent only when it was entered.
    if (p.known ? p.wire == p.last : !p.entered) continue;
    const UartParameterInfo& info = UartParameterTable()[i];
    // Low byte first. A count sends one byte (length 1), so only `data[0]` goes out.
    const uint8_t data[2] = {static_cast<uint8_t>(p.wire & 0xFF),
                             static_cast<uint8_t>(p.wire >> 8)};
    uint8_t reply[256] = {};
    if (!link.in_out_uart(address, kCmdUartWrite, 8, reply, info.milliseconds ? 2 : 1, data,
                          info.id)) {
      // The remaining parameters are not sent.
      link.ClosePort();
      return OutcomeCode::Failed;
    }
    if (reply[2] == kUartReplyMark && reply[3] == info.id) {
      // The width of the echoed value follows the table row here, not byte 1 as in
      // `ReadParameter`.
      p.last = info.milliseconds ? static_cast<uint16_t>(reply[4] | (reply[5] << 8)) : reply[4];
      p.known = true;
      p.wire = p.last;
      p.enabled = true;
      continue;
    }
    // The refused label joins the notice text on its own line; its fields stay disabled even if
    // the read-back below answers.
    p.enabled = false;
    p.refused = true;
    refused += std::string("\n") + _(info.label);
    // What the unit holds now, rather than the value it did not take.
    p.known = false;
    bool answered = false;
    if (!ReadParameter(link, address, i, p, answered)) {
      link.ClosePort();
      return OutcomeCode::Failed;
    }
  }
  link.ClosePort();
  if (!refused.empty())
    return Result(OutcomeCode::Failed, Notice{N_("Запись настроек UART"), N_("Прибор не принял параметры:"),
                                              {refused}, PromptIcon::Error});
  return Result(OutcomeCode::Ok,
                Notice{N_("Запись настроек UART"), N_("Изменения записаны успешно."), {}, PromptIcon::None});
}

}  // namespace vestrel::central
