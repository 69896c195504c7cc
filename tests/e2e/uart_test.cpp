// The central unit's serial-interface parameters read and written against the simulator over a
// pseudo-terminal.
#include <gtest/gtest.h>

#include "bus/transfer.h"
#include "central/uart.h"
#include "support/bus_rig.h"

namespace vestrel::test {
namespace {

using central::kUartParameters;
using central::UartSettings;

constexpr uint8_t kUnit = 127;

sim::Fault RefuseIds(int low, int high, int command) {
  sim::Fault f;
  f.kind = sim::FaultKind::Refuse;
  f.address = kUnit;
  f.command = command;
  f.argLow = low;
  f.argHigh = high;
  return f;
}

class UartParameters : public ::testing::Test {
 protected:
  UartParameters() : rig({sim::MakeDevice(kUnit, 0, 200, 0)}) {
    // Values unlike the factory ones, so that a read shows where each came from.
    rig.WithDevice(kUnit, [](sim::Device& d) {
      for (int i = 0; i < kUartParameters; ++i) d.uart[i].value = static_cast<uint16_t>(i < 8 ? 800 + 8 * i : i);
    });
    rig.Enter(kUnit);
  }
  // How each ended; its notices are shown on the rig's prompt, as the window shows them.
  OutcomeCode Read() {
    return test::Told(rig.prompt, central::ReadUartSettings(rig.bus.link, rig.settings, kUnit, state)).code;
  }
  OutcomeCode Write() {
    return test::Told(rig.prompt, central::WriteUartSettings(rig.bus.link, rig.settings, kUnit, state)).code;
  }
  std::vector<Request> Writes() {
    std::vector<Request> w;
    for (const Request& r : rig.Requests())
      if (r.command() == kCmdUartWrite) w.push_back(r);
    return w;
  }
  uint16_t DeviceValue(int i) {
    uint16_t v = 0;
    rig.WithDevice(kUnit, [&](sim::Device& d) { v = d.uart[i].value; });
    return v;
  }

  BusRig rig;
  UartSettings state;
};

TEST_F(UartParameters, ReadTakesTwoOrOneValueBytesByTheLength) {
  EXPECT_EQ(Read(), OutcomeCode::Ok);
  const std::vector<Request> requests = rig.Requests();
  ASSERT_EQ(requests.size(), static_cast<std::size_t>(kUartParameters));
  for (int i = 0; i < kUartParameters; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(requests[i].bytes, Frame(kUnit, {0, kCmdUartRead, static_cast<uint8_t>(20 + i), 0}));
    EXPECT_TRUE(state.params[i].known);
    EXPECT_TRUE(state.params[i].enabled);
    EXPECT_EQ(state.params[i].wire, i < 8 ? 800 + 8 * i : i);
    EXPECT_EQ(state.Shown(i), i < 8 ? 100 + i : i);
  }
  EXPECT_TRUE(state.answered);
  EXPECT_TRUE(state.writeEnabled);
  EXPECT_FALSE(rig.port->IsOpen());
}

TEST_F(UartParameters, WriteSendsOnlyWhatChangedWithItsOwnWidth) {
  ASSERT_EQ(Read(), OutcomeCode::Ok);
  state.SetShown(0, 1500);  // clamped to 1000 ms: 8000 on the wire
  state.SetShown(9, 3);
  rig.ClearTrace();
  EXPECT_EQ(Write(), OutcomeCode::Ok);
  const std::vector<Request> w = Writes();
  ASSERT_EQ(w.size(), 2u);
  EXPECT_EQ(w[0].bytes, Frame(kUnit, {0, kCmdUartWrite, 20, 0x40, 0x1F}));
  EXPECT_EQ(w[1].bytes, Frame(kUnit, {0, kCmdUartWrite, 29, 3}));
  EXPECT_EQ(rig.Requests().size(), 2u);
  EXPECT_EQ(DeviceValue(0), 8000);
  EXPECT_EQ(DeviceValue(9), 3);
  EXPECT_EQ(state.params[0].last, 8000);
  EXPECT_EQ(rig.prompt.shown.back().caption, "Запись настроек UART");
  EXPECT_EQ(rig.prompt.shown.back().text, "Изменения записаны успешно.");

  // Nothing changed since: nothing is sent, the message still comes.
  rig.ClearTrace();
  rig.prompt.Clear();
  EXPECT_EQ(Write(), OutcomeCode::Ok);
  EXPECT_TRUE(rig.Requests().empty());
  EXPECT_EQ(rig.prompt.shown.size(), 1u);
}

TEST_F(UartParameters, DefaultsWithoutAReadWriteAllEleven) {
  state.LoadDefaults();
  EXPECT_EQ(Write(), OutcomeCode::Ok);
  const std::vector<Request> w = Writes();
  ASSERT_EQ(w.size(), static_cast<std::size_t>(kUartParameters));
  const uint16_t factory[] = {16, 0, 40, 40, 40, 2400, 4800, 48, 6, 6, 6};
  for (int i = 0; i < kUartParameters; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(w[i].arg1(), 20 + i);
    EXPECT_EQ(w[i].bytes.size(), i < 8 ? 8u : 7u) << "two value bytes for times, one for counts";
    EXPECT_EQ(DeviceValue(i), factory[i]);
  }
}

TEST_F(UartParameters, UnansweredParametersAreWrittenOnlyWithAnEnteredValue) {
  // The unit refuses to tell parameters 9 to 11.
  rig.sim.sim().WithBus([](sim::BusModel& b) { b.AddFault(RefuseIds(28, 30, kCmdUartRead)); });
  rig.WithDevice(kUnit, [](sim::Device& d) {
    for (int i = 8; i < kUartParameters; ++i) d.uart[i].value = 1;
  });
  EXPECT_EQ(Read(), OutcomeCode::Ok);
  for (int i = 0; i < kUartParameters; ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(state.params[i].known, i < 8);
    EXPECT_EQ(state.params[i].enabled, i < 8);
  }
  EXPECT_TRUE(state.writeEnabled);

  // Whatever the fields of 9 to 11 hold (0 in a fresh window) is not what the person chose:
  // the write leaves those parameters of the unit alone.
  for (int i = 8; i < kUartParameters; ++i) state.params[i].wire = 0;
  state.SetShown(2, 7);
  rig.ClearTrace();
  EXPECT_EQ(Write(), OutcomeCode::Ok);
  std::vector<int> ids;
  for (const Request& r : Writes()) ids.push_back(r.arg1());
  EXPECT_EQ(ids, (std::vector<int>{22}));
  for (int i = 8; i < kUartParameters; ++i) EXPECT_EQ(DeviceValue(i), 1);

  // A value entered for one of them is written.
  state.SetShown(9, 4);
  rig.ClearTrace();
  EXPECT_EQ(Write(), OutcomeCode::Ok);
  ids.clear();
  for (const Request& r : Writes()) ids.push_back(r.arg1());
  EXPECT_EQ(ids, (std::vector<int>{29}));
  EXPECT_EQ(DeviceValue(9), 4);
  EXPECT_EQ(DeviceValue(8), 1);

  // A refused write loses its fields and is said instead of the success; the others are still
  // written. The refused one is asked again: it shows what the unit holds, not what it refused.
  rig.sim.sim().WithBus([](sim::BusModel& b) {
    b.ClearFaults();
    b.AddFault(RefuseIds(21, 21, kCmdUartWrite));
  });
  state.SetShown(1, 9);
  state.SetShown(3, 9);
  rig.ClearTrace();
  rig.prompt.Clear();
  EXPECT_EQ(Write(), OutcomeCode::Failed);
  EXPECT_EQ(Writes().size(), 2u);
  const std::vector<Request> requests = rig.Requests();
  ASSERT_EQ(requests.size(), 3u);
  EXPECT_EQ(requests[1].command(), kCmdUartRead);
  EXPECT_EQ(requests[1].arg1(), 21);
  EXPECT_FALSE(state.params[1].enabled);
  EXPECT_TRUE(state.params[1].refused);
  EXPECT_TRUE(state.params[1].known);
  EXPECT_EQ(state.params[1].wire, DeviceValue(1));
  EXPECT_EQ(DeviceValue(1), 808) << "the refused value was not stored";
  EXPECT_TRUE(state.params[3].enabled);
  EXPECT_FALSE(state.params[3].refused);
  EXPECT_EQ(DeviceValue(3), 72);
  ASSERT_EQ(rig.prompt.shown.size(), 1u);
  EXPECT_EQ(rig.prompt.shown[0].caption, "Запись настроек UART");
  EXPECT_EQ(rig.prompt.shown[0].text, "Прибор не принял параметры:\nПауза перед ответом по RS232:");
}

TEST_F(UartParameters, AnUnansweredWriteAsksAgainAfterEverySendOnceTheAttemptsAreUsed) {
  // The serial-interface exchange keeps its attempt count after Yes: after the first question
  // every further send that fails asks at once.
  sim::Fault silent;
  silent.kind = sim::FaultKind::Silent;
  silent.address = kUnit;
  silent.command = kCmdUartWrite;
  rig.sim.sim().WithBus([&](sim::BusModel& b) { b.AddFault(silent); });
  state.LoadDefaults();
  rig.prompt.answers = {true, true, false};
  EXPECT_EQ(Write(), OutcomeCode::Failed);
  ASSERT_EQ(rig.prompt.shown.size(), 3u);
  for (const auto& s : rig.prompt.shown) {
    EXPECT_EQ(s.caption, "Ошибка связи при приеме");
    EXPECT_EQ(s.text, "Прибор не отвечает. Продолжать?");
  }
  const std::vector<Request> w = Writes();
  EXPECT_EQ(w.size(), 4u) << "two attempts, then one send per Yes";
  for (const Request& r : w) EXPECT_EQ(r.arg1(), 20);
  EXPECT_FALSE(rig.port->IsOpen());
}

TEST_F(UartParameters, AReadThatGivesUpKeepsWhatAnsweredBefore) {
  sim::Fault silent;
  silent.kind = sim::FaultKind::Silent;
  silent.address = kUnit;
  silent.command = kCmdUartRead;
  silent.argLow = silent.argHigh = 25;
  rig.sim.sim().WithBus([&](sim::BusModel& b) { b.AddFault(silent); });
  rig.prompt.answers = {false};
  EXPECT_EQ(Read(), OutcomeCode::Failed);
  EXPECT_EQ(rig.prompt.shown.size(), 1u);
  for (int i = 0; i < kUartParameters; ++i) EXPECT_EQ(state.params[i].known, i < 5) << i;
  EXPECT_TRUE(state.writeEnabled);
  EXPECT_FALSE(rig.port->IsOpen());
}

}  // namespace
}  // namespace vestrel::test
