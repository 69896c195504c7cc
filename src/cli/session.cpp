/*
 * Gives a command its serial-port side. BusSession builds a Bus over its own copy of the settings,
 * a POSIX serial port, a CommandPrompt and a CliProgress, and hands the trace observer to the
 * link. CheckPort and Identify are how a command confirms that the port opens and the device
 * answers.
 */
#include "cli/session.h"

#include <unistd.h>

#include <cstdio>

#include <fmt/printf.h>

#include "app/i18n.h"
#include "bus/nodes.h"
#include "bus/probe.h"
#include "cli/write_guard.h"

namespace vestrel::cli {

CliProgress::CliProgress() : terminal_(::isatty(STDERR_FILENO) != 0) {}

CliProgress::~CliProgress() {
  // Overwrites the percentage with eight spaces and returns the cursor, leaving the line clear
  // after the last "100%".
  if (terminal_ && shown_ >= 0) std::fprintf(stderr, "\r%*s\r", 8, "");
}

void CliProgress::SetPosition(int p) {
  CountingProgress::SetPosition(p);
  Show();
}

void CliProgress::Step() {
  CountingProgress::Step();
  Show();
}

void CliProgress::Show() {
  // Progress is noted whatever the output is; the percentage is drawn only on a terminal.
  NoteTransferProgress(minimum, maximum, position);
  if (!terminal_ || maximum <= minimum) return;
  // For example, minimum 0, maximum 200 and position 50 give 25; nothing is redrawn until the
  // value changes.
  long pct = 100L * (position - minimum) / (maximum - minimum);
  if (pct < 0) pct = 0;
  if (pct > 100) pct = 100;
  if (pct == shown_) return;
  shown_ = static_cast<int>(pct);
  std::fprintf(stderr, "\r%3ld%%", pct);
  std::fflush(stderr);
}

// The members are built in declaration order with bus_ last, so the port, prompt, progress and
// settings it refers to already exist.
BusSession::BusSession(Context& ctx)
    : settings_(ctx.options.settings),
      port_(MakePosixSerialPort()),
      prompt_(*ctx.prompt),
      bus_(*port_, prompt_, progress_, settings_) {
  bus_.link.observer = ctx.options.trace;
}

int BusSession::CheckPort() {
  if (const Result opened = bus_.link.OpenPort(settings_.PortName, settings_.BaudRate); !opened)
    return Report(opened);
  // The port is only tried here and closed again; the search or read that follows opens it itself.
  bus_.link.ClosePort();
  return kOk;
}

int BusSession::Identify(uint8_t address) {
  const Probe p = ProbeAddress(bus_, address);
  if (p.code == OutcomeCode::NoDevice)
    return Fail(kNoDevice, std::string(_("Нет ответа по адресу ")) + std::to_string(address));
  if (p.answered && !p)
    return Fail(kFailed, fmt::sprintf(_("По адресу %d ответил прибор неизвестного типа %d или версии %d"), address,
                                      p.type, p.version));
  if (!p) return Report(p);
  EnterProbedDevice(bus_, p);
  return kOk;
}

}  // namespace vestrel::cli
