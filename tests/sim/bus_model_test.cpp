// The simulator's answers to request frames, its faults and its command line.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>

#include "bus_model.h"
#include "link/checksum.h"
#include "simulator.h"

namespace vestrel::sim {
namespace {

// Builds a request frame for a device address around a payload whose second byte is the command,
// such as 13 identify, 5 byte read, 9 byte write or 67 block read.
std::vector<uint8_t> Req(uint8_t address, std::vector<uint8_t> payload) { return MakeFrame(address, payload); }

// A reply is at least four bytes long, its byte 1 counts the bytes after byte 0, and its last byte
// is FrameChecksum over all the bytes before it; a 7-byte identify reply has r[1] = 6.
bool WellFormed(const std::vector<uint8_t>& r) {
  return r.size() >= 4 && r[1] + 1u == r.size() && FrameChecksum(r.data(), r.size() - 1) == r.back();
}

// A bus with a central unit, a valve cabinet and a relay module whose memories count up, so
// that every byte tells where it came from.
BusModel TestBus() {
  BusModel bus;
  for (Device d : {MakeDevice(127, 0, 200, 0), MakeDevice(22, 22, 100, 0), MakeDevice(9, 3, 101, 0),
                   MakeDevice(4, 2, 104, 2)}) {
    // Byte i holds (i * 7 + 1) mod 256, so every value read shows the offset it came from: offset
    // 3 holds 22, and offset 85 holds 596 mod 256 = 84.
    for (std::size_t i = 0; i < d.memory.size(); ++i) d.memory[i] = static_cast<uint8_t>(i * 7 + 1);
    EXPECT_TRUE(bus.Add(d));
  }
  return bus;
}

TEST(BusModel, RequestFramesFromTheLinkAreUnderstood) {
  // The frames as the configurator sends them, byte for byte.
  BusModel bus;
  bus.Add(MakeDevice(1, 1, 101, 0));
  bus.Add(MakeDevice(20, 20, 100, 0));
  bus.Add(MakeDevice(5, 22, 100, 0));
  // Identify of address 1, using the checksum byte as sent on the link. The reply carries variant
  // 0, type 1 and version 0x65 = 101 in bytes 2 to 4, under a checksum the simulator computes.
  EXPECT_EQ(bus.Handle({0x01, 0x06, 0x00, 0x0D, 0xFF, 0xFF, 0x0F}).bytes,
            (std::vector<uint8_t>{0x01, 0x06, 0x00, 0x01, 0x65, 0x00, FrameChecksum(std::vector<uint8_t>{1, 6, 0, 1, 0x65, 0}.data(), 6)}));
  EXPECT_FALSE(bus.Handle({0x14, 0x06, 0x00, 0x05, 0x01, 0x00, 0xEA}).bytes.empty());
  // A byte write with index 1 and value 0x2A lands in memory[0], because this device's byte
  // commands count from 1.
  EXPECT_FALSE(bus.Handle({0x14, 0x06, 0x00, 0x09, 0x01, 0x2A, 0x0C}).bytes.empty());
  EXPECT_EQ(bus.Find(20)->memory[0], 0x2A);
  // Command 0x17 is answered and counted in writesEnded.
  EXPECT_FALSE(bus.Handle({0x14, 0x06, 0x00, 0x17, 0x00, 0x00, 0xD7}).bytes.empty());
  EXPECT_EQ(bus.Find(20)->writesEnded, 1);
  // The clock frame is laid out differently: length byte 0x0A, bytes 0x0B and 0x29, then six
  // values stored in order, so 0x0C 0x1E 0x00 0x0B 0x0C 0x1A become 12, 30, 0, 11, 12, 26.
  const Answer clock = bus.Handle({0x05, 0x0A, 0x0B, 0x29, 0x0C, 0x1E, 0x00, 0x0B, 0x0C, 0x1A, 0xD1});
  EXPECT_TRUE(WellFormed(clock.bytes));
  EXPECT_EQ(bus.Find(5)->clock, (std::array<uint8_t, 6>{12, 30, 0, 11, 12, 26}));
}

TEST(BusModel, AnswersCarryTheirValuesAtTheRightPlaces) {
  BusModel bus = TestBus();
  struct Case {
    const char* what;
    std::vector<uint8_t> request;
    std::vector<std::pair<int, int>> expect;  // reply byte index, value
    std::size_t size;
  };
  // Byte reads on type 22 start at index 1, so index 86 reads memory[85] = 84, and 87, past its 86
  // bytes, reads 0; the type-3 module starts at 0. A block read takes the address low byte first,
  // then an area and a count, and it answers 0x44, the count and the data, 5 + count bytes in all.
  // At 0xFFFC the fourth byte is 0xFFFF * 7 + 1 truncated to 0xFA. Parameter 25 answers two bytes,
  // low byte first, and parameter 30 answers one.
  const Case cases[] = {
      {"identify: variant, type, version", Req(4, {0, 13, 255, 255}), {{0, 4}, {2, 2}, {3, 2}, {4, 104}}, 7},
      {"identify central unit", Req(127, {0, 13, 255, 255}), {{0, 127}, {2, 0}, {3, 0}, {4, 200}}, 7},
      {"byte read counts from 1", Req(22, {0, 5, 1, 0}), {{4, 1}}, 7},
      {"byte read of the last byte", Req(22, {0, 5, 86, 0}), {{4, static_cast<uint8_t>(85 * 7 + 1)}}, 7},
      {"byte read past the memory reads 0", Req(22, {0, 5, 87, 0}), {{4, 0}}, 7},
      {"relay module counts from 0", Req(9, {0, 5, 0, 0}), {{4, 1}}, 7},
      {"relay module address 3", Req(9, {0, 5, 3, 0}), {{4, 22}}, 7},
      {"block read: 0x44, count, bytes", Req(127, {0, 67, 0x00, 0x01, 0, 3}),
       {{2, 0x44}, {3, 3}, {4, static_cast<uint8_t>(0x100 * 7 + 1)}, {6, static_cast<uint8_t>(0x102 * 7 + 1)}}, 8},
      {"block read at the top of memory", Req(127, {0, 67, 0xFC, 0xFF, 0, 4}),
       {{3, 4}, {7, static_cast<uint8_t>(0xFFFF * 7 + 1)}}, 9},
      {"uart parameter of two bytes", Req(127, {0, 63, 25, 0}), {{1, 6}, {2, 0x3E}, {3, 25}, {4, 2400 & 255}, {5, 2400 >> 8}}, 7},
      {"uart parameter of one byte", Req(127, {0, 63, 30, 0}), {{1, 5}, {2, 0x3E}, {3, 30}, {4, 6}}, 6},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const Answer a = bus.Handle(c.request);
    ASSERT_TRUE(WellFormed(a.bytes)) << a.note;
    EXPECT_EQ(a.bytes.size(), c.size);
    for (auto [i, v] : c.expect) EXPECT_EQ(a.bytes[i], v) << "byte " << i;
  }
}

TEST(BusModel, WritesLandInMemoryAndParameters) {
  BusModel bus = TestBus();
  // Byte write echoes the request and stores at index - 1 (index for the relay module).
  const auto w = Req(22, {0, 9, 10, 0xAB});
  EXPECT_EQ(bus.Handle(w).bytes, w);
  EXPECT_EQ(bus.Find(22)->memory[9], 0xAB);
  bus.Handle(Req(9, {0, 9, 0, 0xCD}));
  EXPECT_EQ(bus.Find(9)->memory[0], 0xCD);

  // Block write to address 0xFF10 (low byte first) in area 0, followed by the data 1, 2, 3 with no
  // count byte; the data is stored at 0xFF10 to 0xFF12, and the reply code is 0x42.
  const Answer block = bus.Handle(Req(127, {0, 65, 0x10, 0xFF, 0, 1, 2, 3}));
  ASSERT_TRUE(WellFormed(block.bytes));
  EXPECT_EQ(block.bytes[2], 0x42);
  EXPECT_EQ(bus.Find(127)->memory[0xFF10], 1);
  EXPECT_EQ(bus.Find(127)->memory[0xFF12], 3);

  // Serial-interface write of a two-byte and a one-byte parameter, then read back.
  const Answer u = bus.Handle(Req(127, {0, 61, 26, 0x34, 0x12}));
  ASSERT_TRUE(WellFormed(u.bytes));
  // The write reply repeats the parameter number and its value under code 0x3E, the same code that
  // parameter reads answer with.
  EXPECT_EQ((std::vector<uint8_t>(u.bytes.begin() + 2, u.bytes.end() - 1)), (std::vector<uint8_t>{0x3E, 26, 0x34, 0x12}));
  bus.Handle(Req(127, {0, 61, 29, 9}));
  // Parameter 26 reads back as 0x34 0x12 in bytes 4 and 5, so the high byte shows that both bytes
  // were kept.
  EXPECT_EQ(bus.Handle(Req(127, {0, 63, 26, 0})).bytes[5], 0x12);
  EXPECT_EQ(bus.Handle(Req(127, {0, 63, 29, 0})).bytes[4], 9);
}

TEST(BusModel, AddressChangeAnswersFromTheNewAddress) {
  BusModel bus = TestBus();
  // The change command carries the new address twice, and the reply already comes from address 40.
  const Answer a = bus.Handle(Req(22, {0, 15, 40, 40}));
  ASSERT_TRUE(WellFormed(a.bytes));
  EXPECT_EQ(a.bytes[0], 40);
  // The old address is now silent, while identify at 40 still reports type 22.
  EXPECT_TRUE(bus.Handle(Req(22, {0, 13, 255, 255})).bytes.empty());
  const Answer id = bus.Handle(Req(40, {0, 13, 255, 255}));
  ASSERT_FALSE(id.bytes.empty());
  EXPECT_EQ(id.bytes[3], 22);
  EXPECT_EQ(bus.Find(40)->memory[0], 1) << "the memory moves with the device";
  // An address held by another device, 0 and 128 are refused without an answer.
  for (uint8_t taken : {uint8_t{9}, uint8_t{0}, uint8_t{128}}) {
    // A refused change leaves the device at 40, so the loop can try each refused address in turn.
    EXPECT_TRUE(bus.Handle(Req(40, {0, 15, taken, taken})).bytes.empty()) << int(taken);
    EXPECT_NE(bus.Find(40), nullptr);
  }
}

TEST(BusModel, ADeviceKeepsItsNewAddressInItsOwnMemory) {
  // The devices that carry their own bus address in memory, and where it and the checksum over
  // the bytes before it stand.
  struct Case {
    uint8_t type, version;
    std::size_t addressAt, checksumAt;
  };
  // For each type and version: the offset of the address byte, and the offset of the little-endian
  // CRC-16 that covers every byte before it.
  const Case cases[] = {{1, 101, 2, 218}, {2, 104, 2, 760}, {3, 101, 2, 16}, {4, 100, 2, 783}, {5, 200, 2, 1246}};
  for (const Case& c : cases) {
    // Traces as type * 1000 + version, for example 2104 for type 2 version 104.
    SCOPED_TRACE(int{c.type} * 1000 + c.version);
    BusModel bus;
    ASSERT_TRUE(bus.Add(MakeDevice(5, c.type, c.version, 1)));
    const std::vector<uint8_t> before = bus.Find(5)->memory;
    ASSERT_EQ(before[c.addressAt], 5);
    ASSERT_TRUE(WellFormed(bus.Handle(Req(5, {0, 15, 40, 40})).bytes));
    const std::vector<uint8_t>& after = bus.Find(40)->memory;
    ASSERT_EQ(after.size(), before.size());
    EXPECT_EQ(after[c.addressAt], 40);
    // The checksum is recomputed with the new address in place: low byte at checksumAt, high byte
    // right after it.
    EXPECT_EQ(after[c.checksumAt] | (after[c.checksumAt + 1] << 8), ImageCrc16(after.data(), c.checksumAt));
    for (std::size_t i = 0; i < c.checksumAt; ++i) {
      if (i == c.addressAt) continue;
      ASSERT_EQ(after[i], before[i]) << "offset " << i;
    }
  }
}

TEST(BusModel, SilentOnWhatADeviceWouldNotAnswer) {
  BusModel bus = TestBus();
  auto badChecksum = Req(22, {0, 13, 255, 255});
  // Flipping the lowest bit of the checksum byte spoils only the checksum and leaves the address
  // and command valid.
  badChecksum.back() ^= 1;
  const std::vector<uint8_t> cases[] = {
      badChecksum,
      Req(50, {0, 13, 255, 255}),      // nobody there
      Req(22, {0, 99, 0, 0}),          // unknown command
      Req(22, {0, 63, 20, 0}),         // serial parameters only on the central unit
      Req(127, {0, 63, 31, 0}),        // no such parameter
      Req(127, {0, 67, 0, 0, 1, 16}),  // no memory area 1
      Req(22, {0x0B, 0x29, 1, 2}),     // clock frame with too few bytes
  };
  // Each case must give an empty answer, that is silence and not an error reply.
  for (const auto& c : cases) EXPECT_TRUE(bus.Handle(c).bytes.empty()) << ::testing::PrintToString(c);
}

TEST(BusModel, FaultsHitTheChosenFrames) {
  struct Case {
    const char* text;
    std::vector<bool> hit;  // per identify frame to address 22, then one byte read at the end
    bool readHit;
  };
  // A fault is written as KIND:ADDRESS followed by options. Counting runs over the frames sent to
  // that address, and the byte read is frame 4 for address 22: every=2 hits frames 2 and 4,
  // first=2 only frames 1 and 2, and every=3 only frame 3. cmd=5 picks byte reads at any address,
  // and a fault on 9 never touches 22.
  const Case cases[] = {
      {"silent:22", {true, true, true}, true},
      {"silent:22:once", {true, false, false}, false},
      {"silent:22:every=2", {false, true, false}, true},
      {"silent:22:first=2", {true, true, false}, false},
      {"silent:all:cmd=5", {false, false, false}, true},
      {"silent:9", {false, false, false}, false},
      {"checksum:22:every=3", {false, false, true}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    BusModel bus = TestBus();
    Fault f;
    std::string error;
    ASSERT_TRUE(ParseFault(c.text, f, error)) << error;
    bus.AddFault(f);
    const auto id = Req(22, {0, 13, 255, 255});
    auto hit = [&](const std::vector<uint8_t>& request) {
      const Answer a = bus.Handle(request);
      // Any malformed or empty answer counts as a hit.
      return !WellFormed(a.bytes);
    };
    for (std::size_t i = 0; i < c.hit.size(); ++i) EXPECT_EQ(hit(id), c.hit[i]) << "frame " << i + 1;
    EXPECT_EQ(hit(Req(22, {0, 5, 1, 0})), c.readHit);
  }
}

TEST(BusModel, EachFaultKindSpoilsTheAnswerItsOwnWay) {
  const auto id = Req(22, {0, 13, 255, 255});
  // The unfaulted identify reply that each spoiled answer is compared against.
  const auto good = TestBus().Handle(id).bytes;
  auto with = [&](const char* text) {
    BusModel bus = TestBus();
    Fault f;
    std::string error;
    EXPECT_TRUE(ParseFault(text, f, error));
    bus.AddFault(f);
    return bus.Handle(id);
  };
  EXPECT_TRUE(with("silent:22").bytes.empty());
  const auto cs = with("checksum:22").bytes;
  ASSERT_EQ(cs.size(), good.size());
  // A checksum fault keeps every byte except the last.
  EXPECT_TRUE(std::equal(good.begin(), good.end() - 1, cs.begin()));
  EXPECT_NE(cs.back(), good.back());
  const auto len = with("length:22").bytes;
  // A length fault drops one byte: a sound frame has size r[1] + 1, while this one has size r[1].
  EXPECT_EQ(len.size() + 1, static_cast<std::size_t>(len[1]) + 1) << "one byte short of its length byte";
  const auto noise = with("garbage:22").bytes;
  // Garbage keeps the size of the answer but changes its content.
  EXPECT_EQ(noise.size(), good.size());
  EXPECT_NE(noise, good);
}

TEST(BusModel, StoreWrongAcknowledgesTheWriteButStoresOneByteWrong) {
  Fault f;
  std::string error;
  // at= is an option of store-wrong only; other kinds refuse it.
  EXPECT_FALSE(ParseFault("silent:22:at=9", f, error)) << "at= belongs to store-wrong";
  // Cell 9 of the cabinet (byte command index 10) every time a write covers it.
  ASSERT_TRUE(ParseFault("store-wrong:22:at=9", f, error)) << error;
  BusModel bus = TestBus();
  bus.AddFault(f);
  const auto w = Req(22, {0, 9, 10, 0xAB});
  EXPECT_EQ(bus.Handle(w).bytes, w);
  // The write is still echoed, but cell 9 gets the value with its lowest bit flipped, so 0xAB
  // becomes 0xAA. With at=, every write that covers the cell is hit: 0x10 below becomes 0x11,
  // while cell 10 is untouched.
  EXPECT_EQ(bus.Find(22)->memory[9], 0xAA);
  bus.Handle(Req(22, {0, 9, 11, 0xAB}));
  EXPECT_EQ(bus.Find(22)->memory[10], 0xAB);
  bus.Handle(Req(22, {0, 9, 10, 0x10}));
  EXPECT_EQ(bus.Find(22)->memory[9], 0x11);

  // Without a cell: the first byte of the first write only, here a block write.
  ASSERT_TRUE(ParseFault("store-wrong:127", f, error)) << error;
  // This fault is added beside the one on address 22; both stay on the bus.
  bus.AddFault(f);
  const Answer block = bus.Handle(Req(127, {0, 65, 0x10, 0xFF, 0, 1, 2, 3}));
  ASSERT_TRUE(WellFormed(block.bytes));
  EXPECT_EQ(block.bytes[2], 0x42);
  // Only the first byte is spoiled, so 1 is stored as 0 while 2 at 0xFF11 is stored as sent. The
  // next write of 1 to the same cell is kept, because this fault fires once.
  EXPECT_EQ(bus.Find(127)->memory[0xFF10], 0);
  EXPECT_EQ(bus.Find(127)->memory[0xFF11], 2);
  bus.Handle(Req(127, {0, 65, 0x10, 0xFF, 0, 1}));
  EXPECT_EQ(bus.Find(127)->memory[0xFF10], 1);
}

TEST(BusModel, FaultDescriptions) {
  // Accepted: addresses 1 to 127 or all, cmd as a number up to 255 or as clock, and phase below
  // every. Refused: addresses 0 and 128, every=0, trailing characters, an empty value, phase equal
  // to every, phase without every, and a negative phase.
  const char* good[] = {"silent:1", "checksum:127:every=4", "length:all:once", "garbage:5:first=3:cmd=67",
                        "silent:7:cmd=clock", "short:5:every=9:phase=8", "long:all"};
  const char* bad[] = {"", "silent", "noisy:5", "silent:0", "silent:128", "silent:x", "silent:5:every=0",
                       "silent:5:cmd=256", "silent:5:sometimes", "checksum:5:first=", "silent:5:every=2x",
                       "short:5:every=9:phase=9", "long:5:phase=1", "short:5:phase=-1"};
  Fault f;
  std::string error;
  for (const char* s : good) EXPECT_TRUE(ParseFault(s, f, error)) << s;
  for (const char* s : bad) EXPECT_FALSE(ParseFault(s, f, error)) << s;
  ASSERT_TRUE(ParseFault("garbage:5:first=3:cmd=67", f, error));
  EXPECT_EQ(f.kind, FaultKind::Garbage);
  EXPECT_EQ(f.address, 5);
  EXPECT_EQ(f.first, 3);
  EXPECT_EQ(f.command, 67);
}

// A short answer stops after half its bytes, a long one carries seven bytes more, and a phase
// picks which frame of each `every` the fault hits.
TEST(BusModel, ShortAndLongAnswersAndThePhaseOfAFault) {
  BusModel bus;
  bus.Add(MakeDevice(5, 20, 100, 0));
  const std::vector<uint8_t> sound = bus.Handle(Req(5, {0, 13, 0xFF, 0xFF})).bytes;
  ASSERT_TRUE(WellFormed(sound));
  Fault f;
  std::string error;
  ASSERT_TRUE(ParseFault("short:5:every=3:phase=1", f, error)) << error;
  bus.AddFault(f);
  ASSERT_TRUE(ParseFault("long:5:every=3:phase=2", f, error)) << error;
  bus.AddFault(f);
  std::vector<std::size_t> sizes;
  for (int k = 1; k <= 6; ++k) sizes.push_back(bus.Handle(Req(5, {0, 13, 0xFF, 0xFF})).bytes.size());
  const std::size_t n = sound.size();
  // Over frames 1 to 6, phase 1 of every 3 hits frames 1 and 4 with half the bytes, phase 2 hits
  // frames 2 and 5 with seven extra bytes, and frames 3 and 6 are left sound.
  EXPECT_EQ(sizes, (std::vector<std::size_t>{n / 2, n + 7, n, n / 2, n + 7, n}));
  // The long answer begins with the sound one.
  const Answer a = bus.Handle(Req(5, {0, 13, 0xFF, 0xFF}));  // frame 7: phase 1
  const Answer b = bus.Handle(Req(5, {0, 13, 0xFF, 0xFF}));  // frame 8: phase 2
  EXPECT_EQ(a.note, "fault short");
  EXPECT_EQ(b.note, "fault long");
  // The first n bytes of the long answer are the sound reply.
  EXPECT_TRUE(std::equal(sound.begin(), sound.end(), b.bytes.begin()));
}

TEST(CommandLine, MalformedLinesAreRefused) {
  // Refused: no arguments, --demo without --pty, --pty together with --port, a --device with a
  // missing or extra field or an out-of-range value, one address given twice, a non-numeric baud,
  // a bad fault, an --image without a file or whose file cannot be opened, and an unknown option.
  const std::vector<std::vector<std::string>> bad = {
      {},
      {"--demo"},
      {"--pty", "/tmp/x", "--port", "/dev/ttyS0", "--demo"},
      {"--pty"},
      {"--pty", "/tmp/x", "--device", "5:20"},
      {"--pty", "/tmp/x", "--device", "0:20:100"},
      {"--pty", "/tmp/x", "--device", "128:20:100"},
      {"--pty", "/tmp/x", "--device", "5:20:100:1:2"},
      {"--pty", "/tmp/x", "--device", "5:20:256"},
      {"--pty", "/tmp/x", "--device", "5:20:100", "--device", "5:21:100"},
      {"--pty", "/tmp/x", "--baud", "fast"},
      {"--pty", "/tmp/x", "--fault", "silent"},
      {"--pty", "/tmp/x", "--image", "5"},
      {"--pty", "/tmp/x", "--image", "5=/nonexistent.dmp"},
      {"--pty", "/tmp/x", "--frobnicate"},
  };
  for (const auto& args : bad) {
    CommandLine cl;
    std::string error;
    EXPECT_FALSE(ParseCommandLine(args, cl, error)) << ::testing::PrintToString(args);
    // Each refusal must also explain itself in error.
    EXPECT_FALSE(error.empty());
  }
}

TEST(CommandLine, DemoDevicesAndOverrides) {
  CommandLine cl;
  std::string error;
  ASSERT_TRUE(ParseCommandLine({"--pty", "/tmp/x", "--demo", "--device", "3:20:100", "--baud", "1200", "--pace",
                                "--fault", "silent:4", "--trace", "/tmp/t"},
                               cl, error))
      << error;
  EXPECT_EQ(cl.run.baud, 1200);
  EXPECT_TRUE(cl.run.pace);
  EXPECT_EQ(cl.faults.size(), 1u);
  std::map<int, Device> byAddress;
  // After merging, each address holds one device.
  for (const auto& d : cl.devices) EXPECT_TRUE(byAddress.emplace(d.address, d).second) << "address " << int(d.address);
  // A --device at a demo address replaces the demo device there; here address 3 becomes type 20.
  EXPECT_EQ(byAddress.at(3).type, 20) << "--device takes the demo address over";
  EXPECT_EQ(byAddress.at(127).type, 0);
  // Every type and version of the configurator is on the demo bus.
  std::set<std::pair<int, int>> kinds;
  for (const auto& d : DemoDevices()) kinds.insert({d.type, d.version});
  for (auto k : std::vector<std::pair<int, int>>{{0, 200}, {1, 100}, {1, 101}, {2, 104}, {3, 100}, {3, 101},
                                                 {4, 100}, {5, 200}, {20, 100}, {21, 100}, {22, 100}})
    EXPECT_TRUE(kinds.count(k)) << k.first << " " << k.second;
  // Besides the listed kinds, the demo bus has some type 2 whose version lies strictly between 100
  // and 104.
  EXPECT_TRUE(std::any_of(kinds.begin(), kinds.end(), [](auto k) { return k.first == 2 && k.second > 100 && k.second < 104; }));
}

TEST(CommandLine, DeviceFilesGiveTheMemory) {
  const std::string plain = ::testing::TempDir() + "/plain.dmp", block = ::testing::TempDir() + "/block.dmp";
  {
    std::ofstream f(plain, std::ios::binary);
    // The plain file holds type 22, version 100 and then three memory bytes; the block file starts
    // with type 2, version 104 and a panel count of 3.
    const char bytes[] = {22, 100, 'a', 'b', 'c'};
    f.write(bytes, sizeof bytes);
    std::ofstream g(block, std::ios::binary);
    const char b2[] = {2, 104, 3, 'x', 'y'};
    g.write(b2, sizeof b2);
  }
  CommandLine cl;
  std::string error;
  ASSERT_TRUE(ParseCommandLine({"--pty", "/tmp/x", "--image", "12=" + plain, "--image", "13=" + block}, cl, error)) << error;
  ASSERT_EQ(cl.devices.size(), 2u);
  const Device& p = cl.devices[0].address == 12 ? cl.devices[0] : cl.devices[1];
  const Device& b = cl.devices[0].address == 13 ? cl.devices[0] : cl.devices[1];
  EXPECT_EQ(p.type, 22);
  // The three file bytes fill the start of the memory, which is brought up to 86 bytes for type
  // 22.
  EXPECT_EQ(p.memory.size(), 86u);
  EXPECT_EQ(p.memory[0], 'a');
  EXPECT_EQ(p.memory[2], 'c');
  EXPECT_EQ(b.type, 2);
  EXPECT_EQ(b.version, 104);
  EXPECT_EQ(b.variant, 3) << "a panel file carries its panel count";
  // For the block layout the whole file is the memory, header included: memory[0] is the type
  // byte, and memory[3] is the first byte after the count.
  EXPECT_EQ(b.memory[0], 2);
  EXPECT_EQ(b.memory[3], 'x');
  // A --device and an --image for the same address conflict.
  EXPECT_FALSE(ParseCommandLine({"--pty", "/tmp/x", "--device", "12:21:100", "--image", "12=" + plain}, cl, error));
  std::remove(plain.c_str());
  std::remove(block.c_str());
}

}  // namespace
}  // namespace vestrel::sim
