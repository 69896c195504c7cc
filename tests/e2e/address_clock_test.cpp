// Giving a device a new bus address and setting its clock, against the simulator over a
// pseudo-terminal.
#include <gtest/gtest.h>

#include "bus/address_clock.h"
#include "bus/device_types.h"
#include "bus/transfer.h"
#include "devices/loop/vela.h"
#include "link/checksum.h"
#include "support/bus_rig.h"

namespace vestrel::test {
namespace {

// Collects the command code of each request, in order, so whole exchange sequences can be
// compared.
std::vector<int> Commands(const std::vector<Request>& requests) {
  std::vector<int> c;
  for (const Request& r : requests) c.push_back(r.command());
  return c;
}

// A twenty-loop module 1.01 at 5 that has been read, a ventilation cabinet at 7 in the table,
// and at 11 a device of a type the catalogue does not know (so the search left it out).
class AddressChangeTest : public ::testing::Test {
 protected:
  // Addresses 5 and 7 are entered into the table, but 11 is not, although it answers. Reading 5
  // loads its image, which is saved for later comparison. The trace is then cleared, so each test
  // sees only its own requests.
  AddressChangeTest()
      : rig({sim::MakeDevice(5, 1, 101, 0), sim::MakeDevice(7, 20, 100, 0), sim::MakeDevice(11, 9, 100, 0)}) {
    rig.Enter(5);
    rig.Enter(7);
    EXPECT_TRUE(rig.Read(5));
    image = rig.bus.DeviceImages(5)->current;
    rig.ClearTrace();
  }
  BusRig rig;
  std::vector<uint8_t> image;
};

TEST_F(AddressChangeTest, TheDeviceMovesWithItsRecordImageAndNode) {
  // A pending full write is set at 5 so the test can show that it moves to 9.
  rig.bus.fullWrite[5] = true;
  EXPECT_EQ(test::Told(rig.prompt, ChangeAddress(rig.bus, 5, 9)).change, AddressChange::Changed);
  EXPECT_TRUE(rig.prompt.shown.empty());

  // Is 9 free? (the attempts of the last operation), then the command to the old address.
  const std::vector<Request> requests = rig.Requests();
  // Nobody answers at 9, so the identify is sent the full number of attempts (two) before the
  // change command goes to the old address 5.
  ASSERT_EQ(Commands(requests), (std::vector<int>{kCmdIdentify, kCmdIdentify, kCmdChangeAddress}));
  EXPECT_EQ(requests[0].address(), 9);
  // The new address 9 is carried in the last two bytes of the frame body.
  EXPECT_EQ(requests[2].bytes, Frame(5, {0, 15, 9, 9}));

  const ModuleEntry& moved = rig.bus.Module(9);
  EXPECT_EQ(moved.Address, 9);
  EXPECT_EQ(moved.Type, 1);
  EXPECT_EQ(moved.Version, 101);
  EXPECT_TRUE(moved.ConfigLoaded);
  // The old table slot is emptied, leaving address 0 and type 0.
  EXPECT_EQ(rig.bus.Module(5).Address, 0);
  EXPECT_EQ(rig.bus.Module(5).Type, 0);
  ASSERT_NE(rig.bus.DeviceImages(9), nullptr);
  EXPECT_EQ(rig.bus.DeviceImages(9)->current, image);
  EXPECT_FALSE(rig.bus.images.Pair(ImageSlotOf(kTypeVela), 5).Exists());
  ASSERT_EQ(rig.events.moves.size(), 1u);
  EXPECT_EQ(rig.events.moves[0].from, 5);
  EXPECT_EQ(rig.events.moves[0].to, 9);
  EXPECT_EQ(rig.events.moves[0].caption, "009 Ралеф-ВЕЛА ver.101");
  EXPECT_TRUE(rig.bus.fullWrite[9]) << "the write still owed goes with the device";
  EXPECT_FALSE(rig.bus.fullWrite[5]);
  EXPECT_FALSE(rig.port->IsOpen());
  EXPECT_TRUE(rig.Memory(5).empty());
  // The device keeps its new address in its own memory, under a valid checksum.
  const std::vector<uint8_t> device = rig.Memory(9);
  ASSERT_EQ(device.size(), 220u);
  EXPECT_EQ(device[2], 9);
  // The device stores its address at byte 2 and a little-endian check value over bytes 0 to 217 in
  // bytes 218 and 219.
  EXPECT_EQ(device[218] | (device[219] << 8), ImageCrc16(device.data(), 218));

  // The image keeps working at the new address: a write stamps the new own address.
  rig.bus.fullWrite[9] = false;
  rig.ClearTrace();
  ASSERT_TRUE(rig.Write(9));
  std::vector<int> cells;
  for (const Request& r : rig.Requests())
    if (r.command() == kCmdWriteByte) cells.push_back(r.arg1());
  // Cell 3 here is the same address that memory[2] holds below. At most three single-byte writes
  // follow: the address and, presumably, the two check bytes.
  EXPECT_EQ(cells[0], 3) << "own address, device cell 3";
  EXPECT_LE(cells.size(), 3u);
  const std::vector<uint8_t> memory = rig.Memory(9);
  EXPECT_EQ(memory[2], 9);
  EXPECT_EQ(memory[218] | (memory[219] << 8), ImageCrc16(memory.data(), 218));
}

// There are three ways to be refused. Address 7 is taken by another table entry, and 5 is the
// device itself; both are refused from the table alone, with no request sent. Address 11 is not in
// the table but answers one identify, and its type name shows empty because the catalogue lacks
// type 9. In every case the record, image and port stay as they were.
TEST_F(AddressChangeTest, ATakenOrAnsweringAddressIsRefusedWithoutACommand) {
  struct Case {
    uint8_t to;
    const char* message;
    std::size_t requests;  // identify attempts
  };
  const Case cases[] = {
      {7, "Новый адрес уже занят прибором: адрес - 7, тип - Ралеф-ТАРВВ\nИзменить адрес прибора невозможно!", 0},
      {5, "Новый адрес уже занят прибором: адрес - 5, тип - Ралеф-ВЕЛА\nИзменить адрес прибора невозможно!", 0},
      {11, "По новому адресу обнаружен прибор: адрес - 11, тип - \nИзменить адрес прибора невозможно!", 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int{c.to});
    rig.ClearTrace();
    rig.prompt.Clear();
    EXPECT_EQ(test::Told(rig.prompt, ChangeAddress(rig.bus, 5, c.to)).change, AddressChange::Refused);
    ASSERT_EQ(rig.prompt.shown.size(), 1u);
    EXPECT_FALSE(rig.prompt.shown[0].question);
    EXPECT_EQ(rig.prompt.shown[0].text, c.message);
    const std::vector<Request> requests = rig.Requests();
    EXPECT_EQ(requests.size(), c.requests);
    for (const Request& r : requests) EXPECT_EQ(r.command(), kCmdIdentify);
    EXPECT_EQ(rig.bus.Module(5).Address, 5);
    EXPECT_TRUE(rig.bus.DeviceImages(5)->Exists());
    EXPECT_TRUE(rig.events.moves.empty());
    EXPECT_FALSE(rig.port->IsOpen());
  }
}

TEST_F(AddressChangeTest, AfterAnUnansweredChangeTheTreeFollowsWhereTheDeviceAnswers) {
  // Replaces every fault on the simulated bus with the given list.
  auto faults = [&](std::vector<sim::Fault> list) {
    rig.sim.sim().WithBus([&](sim::BusModel& b) {
      b.ClearFaults();
      for (const sim::Fault& f : list) b.AddFault(f);
    });
  };
  // Builds one fault for a kind, an address and a command, where -1 means any command.
  auto fault = [](sim::FaultKind kind, int address, int command) {
    sim::Fault f;
    f.kind = kind;
    f.address = address;
    f.command = command;
    return f;
  };

  // The request never reached the device: it still answers at 5, and nothing moves.
  faults({fault(sim::FaultKind::Refuse, 5, kCmdChangeAddress), fault(sim::FaultKind::Silent, 5, kCmdChangeAddress)});
  rig.prompt.answers = {false};
  // The question is answered No. The code then checks 9, which is silent over two attempts, and
  // finds the device at 5 on one identify. The result is Unchanged and the record stays at 5.
  EXPECT_EQ(test::Told(rig.prompt, ChangeAddress(rig.bus, 5, 9)).change, AddressChange::Unchanged);
  EXPECT_EQ(rig.Shown(), std::vector<std::string>{"Прибор не отвечает. Продолжать?"});
  // Two attempts each: 9 free?, the change, then 9 (nobody) and 5 (there).
  EXPECT_EQ(Commands(rig.Requests()), (std::vector<int>{kCmdIdentify, kCmdIdentify, kCmdChangeAddress,
                                                        kCmdChangeAddress, kCmdIdentify, kCmdIdentify,
                                                        kCmdIdentify}));
  EXPECT_EQ(rig.bus.Module(5).Address, 5);
  EXPECT_EQ(rig.bus.Module(9).Address, 0);
  EXPECT_TRUE(rig.events.moves.empty());

  // The device took the address and only its answer was lost: it is asked at both addresses and
  // moves with its record, image and node.
  faults({fault(sim::FaultKind::Silent, 5, kCmdChangeAddress)});
  rig.prompt.Clear();
  rig.prompt.answers = {false};
  rig.ClearTrace();
  // This time the device took the new address, so the first identify after the question, sent to
  // 9, answers. Address 5 is never asked, and the result is Changed with an explanatory notice.
  EXPECT_EQ(test::Told(rig.prompt, ChangeAddress(rig.bus, 5, 9)).change, AddressChange::Changed);
  EXPECT_EQ(rig.Shown(), (std::vector<std::string>{
                             "Прибор не отвечает. Продолжать?",
                             "Ответ на смену адреса не получен, но прибор отвечает по новому адресу 9."}));
  const std::vector<Request> requests = rig.Requests();
  ASSERT_EQ(Commands(requests), (std::vector<int>{kCmdIdentify, kCmdIdentify, kCmdChangeAddress,
                                                  kCmdChangeAddress, kCmdIdentify}));
  EXPECT_EQ(requests[4].address(), 9);
  EXPECT_EQ(rig.bus.Module(9).Address, 9);
  EXPECT_EQ(rig.bus.Module(5).Address, 0);
  EXPECT_EQ(rig.bus.DeviceImages(9)->current, image);
  ASSERT_EQ(rig.events.moves.size(), 1u);
  EXPECT_EQ(rig.events.moves[0].caption, "009 Ралеф-ВЕЛА ver.101");

  // Lost on the way back and silent at both addresses afterwards: said so, nothing moves.
  faults({fault(sim::FaultKind::Silent, 9, -1), fault(sim::FaultKind::Silent, 12, -1)});
  rig.prompt.Clear();
  rig.prompt.answers = {false};
  // With both 9 and 12 silent to every command, the result is Lost. The record stays at 9, and the
  // move count stays 1, from the earlier move.
  EXPECT_EQ(test::Told(rig.prompt, ChangeAddress(rig.bus, 9, 12)).change, AddressChange::Lost);
  EXPECT_EQ(rig.Shown(), (std::vector<std::string>{"Прибор не отвечает. Продолжать?",
                                                   "Прибор не отвечает ни по старому адресу 9, ни по новому 12."}));
  EXPECT_EQ(rig.prompt.shown[1].caption, "Внимание");
  EXPECT_EQ(rig.bus.Module(9).Address, 9);
  EXPECT_EQ(rig.events.moves.size(), 1u);
  EXPECT_FALSE(rig.port->IsOpen());
}

// tm_year counts from 1900 and tm_mon from 0. Fields left out, such as tm_wday and tm_isdst, stay
// zero.
std::tm LocalTime(int year, int month, int day, int hour, int minute, int second) {
  std::tm t{};
  t.tm_year = year - 1900;
  t.tm_mon = month - 1;
  t.tm_mday = day;
  t.tm_hour = hour;
  t.tm_min = minute;
  t.tm_sec = second;
  return t;
}

// The first frame is given as raw bytes, and the others are built with Frame(5, …). After the two
// fixed bytes, the body holds hour, minute, second, day, month and a two-digit year:
// 23,59,59,28,2,99 for 2099, and 0 for the year 2000.
TEST(ClockSetting, TheFrameCarriesTheGivenLocalTime) {
  BusRig rig({sim::MakeDevice(5, 22, 100, 0)});
  struct Case {
    std::tm at;
    std::vector<uint8_t> frame;
  };
  const Case cases[] = {
      {LocalTime(2026, 12, 11, 12, 30, 0), {0x05, 0x0A, 0x0B, 0x29, 0x0C, 0x1E, 0x00, 0x0B, 0x0C, 0x1A, 0xD1}},
      {LocalTime(2000, 1, 1, 0, 0, 0), Frame(5, {0x0B, 0x29, 0, 0, 0, 1, 1, 0})},
      {LocalTime(2099, 2, 28, 23, 59, 59), Frame(5, {0x0B, 0x29, 23, 59, 59, 28, 2, 99})},
  };
  for (const Case& c : cases) {
    rig.ClearTrace();
    EXPECT_TRUE(SetClock(rig.bus, 5, c.at));
    const std::vector<Request> requests = rig.Requests();
    ASSERT_EQ(requests.size(), 1u);
    EXPECT_EQ(requests[0].bytes, c.frame);
    // The six clock bytes the simulated device keeps must equal frame bytes 4 to 9, which are the
    // time fields that follow the address and the fixed bytes.
    std::array<uint8_t, 6> clock{};
    rig.WithDevice(5, [&](sim::Device& d) { clock = d.clock; });
    EXPECT_TRUE(std::equal(clock.begin(), clock.end(), c.frame.begin() + 4));
    EXPECT_TRUE(rig.prompt.shown.empty());
    EXPECT_FALSE(rig.port->IsOpen());
  }
}

// A silent reply or a bad checksum uses both attempts before the question, so two frames are sent.
// A wrong length asks after the first frame. The one question, answered No, is the only message:
// the result is Failed and carries no notices.
TEST(ClockSetting, AnUnansweredClockAsksAfterTheAttemptsAWrongLengthAtOnce) {
  BusRig rig({sim::MakeDevice(5, 22, 100, 0)});
  struct Case {
    sim::FaultKind kind;
    std::size_t frames;
    const char* caption;
    const char* text;
  };
  const Case cases[] = {
      {sim::FaultKind::Silent, 2, "Ошибка связи при приеме", "Прибор не отвечает. Продолжать?"},
      {sim::FaultKind::Length, 1, "Ошибка данных при приеме", "В потоке обмена ПОМЕХИ! Продолжать?"},
      {sim::FaultKind::Checksum, 2, "Ошибка данных при приеме", "Контрольная сумма не совпадает. Продолжать?"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    rig.sim.sim().WithBus([&](sim::BusModel& b) {
      b.ClearFaults();
      sim::Fault f;
      f.kind = c.kind;
      f.address = 5;
      f.command = sim::Fault::kClockCommand;
      b.AddFault(f);
    });
    rig.ClearTrace();
    rig.prompt.Clear();
    rig.prompt.answers = {false};
    const Result set = SetClock(rig.bus, 5, LocalTime(2026, 12, 11, 12, 30, 0));
    EXPECT_EQ(set.code, OutcomeCode::Failed);  // given up: the question was the message
    EXPECT_TRUE(set.notices.empty());
    EXPECT_EQ(rig.Requests().size(), c.frames);
    ASSERT_EQ(rig.prompt.shown.size(), 1u);
    EXPECT_EQ(rig.prompt.shown[0].caption, c.caption);
    EXPECT_EQ(rig.prompt.shown[0].text, c.text);
    EXPECT_FALSE(rig.port->IsOpen());
  }
}

}  // namespace
}  // namespace vestrel::test
