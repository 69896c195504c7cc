/*
 * Simulates the devices on a bus. BusModel keeps devices keyed by address and answers request
 * frames as a device would, while faults parsed from --fault options distort the answers or the
 * stored memory. A frame is the address, a length byte, the payload and a checksum. Handle checks
 * the frame, applies memory-checksum corruption, saves a copy of all devices if a refuse fault
 * could apply, and lets Serve build the answer. It then runs ApplyFaults on that answer, and
 * either restores the copy for a refused request or applies store-wrong. Each Fault counts its
 * matches in seen across calls, so the order of frames decides which frames a fault hits.
 */
#include "bus_model.h"

#include <algorithm>

#include "app/command_line.h"
#include "central/image.h"
#include "link/checksum.h"

namespace vestrel::sim {

namespace {
// Command byte values, placed at offset 3 after a zero byte at offset 2.
constexpr uint8_t kIdentify = 13, kReadByte = 5, kWriteByte = 9, kEndWrite = 23, kAddress = 15;
constexpr uint8_t kReadBlock = 67, kWriteBlock = 65, kUartRead = 63, kUartWrite = 61;
// A clock frame carries these two bytes at offsets 2 and 3, in place of the zero byte and a
// command.
constexpr uint8_t kClockLo = 0x0B, kClockHi = 0x29;

// Always returns at least one part. An empty string gives one empty part, and separators next to
// each other give empty parts; "a:b" gives {"a", "b"}.
std::vector<std::string> Split(const std::string& s, char sep) {
  std::vector<std::string> parts;
  std::string::size_type start = 0;
  for (;;) {
    const auto pos = s.find(sep, start);
    parts.push_back(s.substr(start, pos - start));
    if (pos == std::string::npos) return parts;
    start = pos + 1;
  }
}
}  // namespace

const char* const kFaultHelp =
    "  --fault KIND:ADDR[:OPTION]...\n"
    "      KIND   silent    the device does not answer\n"
    "             checksum  the answer carries a wrong checksum\n"
    "             length    the answer is one byte short of its own length byte\n"
    "             garbage   the answer is replaced by as many bytes of noise\n"
    "             short     the answer stops after half its bytes\n"
    "             long      the answer is followed by seven bytes of noise\n"
    "             refuse    the answer's acknowledgement byte (0x44, 0x42, 0x3E) becomes '?'\n"
    "                       and the device does not carry the request out\n"
    "             memory-checksum  the central unit's stored image checksum is wrong\n"
    "             store-wrong  a write is acknowledged but one byte is stored with its\n"
    "                       lowest bit flipped: cell N every time (at=N), else the first\n"
    "                       byte of the first write\n"
    "      ADDR   a bus address 1..127, or 'all'\n"
    "      OPTION every=N   only every N-th matching frame (N >= 1)\n"
    "             phase=K   with every=N: the frames numbered K, N+K, 2N+K ... (0 <= K < N;\n"
    "                       0, the default, is the N-th, 2N-th ...), so that faults of one\n"
    "                       frequency can hit different frames\n"
    "             first=N   only the first N matching frames\n"
    "             once      only the first matching frame (first=1)\n"
    "             cmd=C     only frames of command C (decimal), or cmd=clock\n"
    "             at=N      store-wrong: the memory cell N (from 0)\n"
    "             arg=N[-M] only requests whose first argument is N (to M), e.g. a\n"
    "                       serial-interface parameter id\n"
    "      A matching frame is a request with a good checksum to ADDR (of command C) that\n"
    "      the device answers; frames with a bad checksum are never answered.\n"
    "      Without OPTION the fault hits every matching frame.\n"
    "      Examples: silent:5  checksum:20:every=3  length:127:once  silent:9:cmd=5:first=2\n"
    "                refuse:1:cmd=63:arg=28-30  refuse:1:cmd=67:once  memory-checksum:1\n"
    "                store-wrong:5:at=12\n";

// The error is set at the start so every false return carries it, and it is cleared only on
// success. On failure, fault is left untouched because it is assigned only at the end.
bool ParseFault(const std::string& text, Fault& fault, std::string& error) {
  const auto parts = Split(text, ':');
  error = "bad fault '" + text + "'";
  // A kind and an address are both required.
  if (parts.size() < 2) return false;
  Fault f;
  if (parts[0] == "silent") f.kind = FaultKind::Silent;
  else if (parts[0] == "checksum") f.kind = FaultKind::Checksum;
  else if (parts[0] == "length") f.kind = FaultKind::Length;
  else if (parts[0] == "garbage") f.kind = FaultKind::Garbage;
  else if (parts[0] == "short") f.kind = FaultKind::Short;
  else if (parts[0] == "long") f.kind = FaultKind::Long;
  else if (parts[0] == "refuse") f.kind = FaultKind::Refuse;
  else if (parts[0] == "memory-checksum") f.kind = FaultKind::MemoryChecksum;
  else if (parts[0] == "store-wrong") f.kind = FaultKind::StoreWrong;
  else return false;
  long n = 0;
  // -1 stands for any address.
  if (parts[1] == "all") f.address = -1;
  else if (ParseDecimal(parts[1], 1, 127, n)) f.address = static_cast<int>(n);
  else return false;
  // Options may come in any order, and a later option replaces an earlier one of the same kind.
  // "once" and "first=" both set f.first. "at=" is accepted only for store-wrong. Any unknown or
  // out-of-range option rejects the whole fault.
  for (std::size_t i = 2; i < parts.size(); ++i) {
    const std::string& o = parts[i];
    if (o == "once") f.first = 1;
    else if (o.rfind("every=", 0) == 0 && ParseDecimal(o.substr(6), 1, 1000000, n)) f.every = static_cast<int>(n);
    else if (o.rfind("phase=", 0) == 0 && ParseDecimal(o.substr(6), 0, 999999, n)) f.phase = static_cast<int>(n);
    else if (o.rfind("first=", 0) == 0 && ParseDecimal(o.substr(6), 1, 1000000, n)) f.first = static_cast<int>(n);
    else if (o.rfind("at=", 0) == 0 && f.kind == FaultKind::StoreWrong && ParseDecimal(o.substr(3), 0, 65535, n))
      f.at = n;
    else if (o == "cmd=clock") f.command = Fault::kClockCommand;
    else if (o.rfind("cmd=", 0) == 0 && ParseDecimal(o.substr(4), 0, 255, n)) f.command = static_cast<int>(n);
    else if (o.rfind("arg=", 0) == 0) {
      // "arg=28-30" splits into {"28", "30"}, and "arg=5" gives low and high of 5. The high bound
      // is parsed with the low bound as its minimum, so the range cannot be reversed.
      const auto range = Split(o.substr(4), '-');
      long hi = 0;
      if (range.size() > 2 || !ParseDecimal(range[0], 0, 255, n)) return false;
      if (range.size() == 1) hi = n;
      else if (!ParseDecimal(range[1], n, 255, hi)) return false;
      f.argLow = static_cast<int>(n);
      f.argHigh = static_cast<int>(hi);
    } else return false;
  }
  // The phase must be below every, because k % every only yields 0 to every-1.
  if (f.phase >= f.every) return false;
  fault = f;
  error.clear();
  return true;
}

// Returns 0 while the length byte has not arrived yet, -1 for a length no frame can have, and
// otherwise the full frame size.
int WholeFrameLength(const std::vector<uint8_t>& buffer) {
  if (buffer.size() < 2) return 0;
  // The shortest frame is address, length, one payload byte, checksum.
  if (buffer[1] < 3) return -1;
  // The length byte counts every byte except the address, so a length of 6 means a 7-byte frame.
  return buffer[1] + 1;
}

// A four-byte payload gives a length byte of 6 and a 7-byte frame. The checksum covers every byte
// before it.
std::vector<uint8_t> MakeFrame(uint8_t address, const std::vector<uint8_t>& payload) {
  std::vector<uint8_t> f;
  f.reserve(payload.size() + 3);
  f.push_back(address);
  f.push_back(static_cast<uint8_t>(payload.size() + 2));
  f.insert(f.end(), payload.begin(), payload.end());
  f.push_back(FrameChecksum(f.data(), f.size()));
  return f;
}

bool BusModel::Add(const Device& d) {
  // Address 0 and addresses above 127 are refused. An address already in use is refused rather
  // than replaced.
  if (d.address == 0 || d.address > 127 || devices_.count(d.address)) return false;
  devices_[d.address] = d;
  return true;
}

Device* BusModel::Find(uint8_t address) {
  auto it = devices_.find(address);
  // The pointer points into the map and stays valid until that device is erased, for example by an
  // address change.
  return it == devices_.end() ? nullptr : &it->second;
}

Answer BusModel::Handle(const std::vector<uint8_t>& frame) {
  Answer a;
  const int n = static_cast<int>(frame.size());
  // The frame needs at least 4 bytes, and its length byte must give exactly its size; a result of
  // 0 or -1 also fails here.
  if (n < 4 || WholeFrameLength(frame) != n) {
    a.note = "not a frame";
    return a;
  }
  // A bad checksum gets no answer and counts against no fault, because ApplyFaults never runs.
  if (FrameChecksum(frame.data(), n - 1) != frame[n - 1]) {
    a.note = "bad checksum, ignored";
    return a;
  }
  // Runs before Serve, so the request already sees the broken image checksum.
  CorruptMemories(frame[0]);
  // A device that refuses a request does not carry it out: its state is put back.
  const bool mayRefuse = std::any_of(faults_.begin(), faults_.end(), [&](const Fault& f) {
    return f.kind == FaultKind::Refuse && (f.address < 0 || f.address == frame[0]);
  });
  // The whole map is copied, and only when a refuse fault targets this address, so that a refused
  // request, including an address change, leaves every device as it was.
  std::map<uint8_t, Device> before;
  if (mayRefuse) before = devices_;
  int command = -1;
  a = Serve(frame, command);
  // Faults apply only to answered frames. A silent fault empties the bytes, which also skips
  // store-wrong on the next line.
  if (!a.bytes.empty()) ApplyFaults(frame, command, a);
  // A refused request gets its state restored and is never affected by store-wrong.
  if (mayRefuse && a.refused) devices_ = std::move(before);
  else if (!a.bytes.empty()) StoreWrong(frame);
  return a;
}

void BusModel::StoreWrong(const std::vector<uint8_t>& frame) {
  const std::size_t n = frame.size();
  // A byte write is exactly 7 bytes and a block write at least 8, both with the zero byte at
  // offset 2.
  if (n < 7 || frame[2] != 0) return;
  Device* d = Find(frame[0]);
  if (!d) return;
  // The cells the write covered: one for a byte write, the data of a block write.
  long first = -1, count = 0;
  if (frame[3] == kWriteByte && n == 7) {
    first = ByteCommandMemoryIndex(*d, frame[4]);
    count = 1;
  } else if (frame[3] == kWriteBlock && n >= 8) {
    // The block offset comes from the area byte at offset 6 and the little-endian word at offsets
    // 4 and 5. The data bytes are those left after seven header bytes and the checksum.
    first = BlockMemoryOffset(*d, frame[6], static_cast<uint16_t>(frame[4] | frame[5] << 8));
    count = static_cast<long>(n) - 8;
  }
  if (first < 0 || count <= 0) return;
  const long size = static_cast<long>(d->memory.size());
  for (Fault& f : faults_) {
    if (f.kind != FaultKind::StoreWrong || (f.address >= 0 && f.address != frame[0])) continue;
    // With at=, the fault hits that cell on every write that covers it. Without at=, it hits only
    // the first cell of the first write to reach this point.
    long cell = f.at;
    if (cell < 0) {
      if (f.seen > 0) continue;
      cell = first;
    }
    // A cell outside the write or past the memory is skipped, so seen counts only the bits
    // actually flipped.
    if (cell < first || cell >= first + count || cell >= size) continue;
    ++f.seen;
    // Flips the lowest bit after Serve has stored the value, so the acknowledgement shows the
    // right data while the memory holds the wrong one.
    d->memory[static_cast<std::size_t>(cell)] ^= 0x01;
  }
}

void BusModel::CorruptMemories(uint8_t address) {
  for (Fault& f : faults_) {
    // Fires once: seen becomes 1 on the first hit. Only memory of the central unit's image size
    // qualifies. With "all", the fault still fires once in total, on the first device that
    // qualifies.
    if (f.kind != FaultKind::MemoryChecksum || f.seen > 0) continue;
    if (f.address >= 0 && f.address != address) continue;
    Device* d = Find(address);
    if (!d || d->memory.size() != central::kImageSize) continue;
    f.seen = 1;
    // Flips every bit of the first checksum byte and the low four bits of the second.
    d->memory[central::kChecksum] ^= 0xFF;
    d->memory[central::kChecksum + 1] ^= 0x0F;
  }
}

Answer BusModel::Serve(const std::vector<uint8_t>& f, int& command) {
  Answer a;
  const uint8_t address = f[0];
  const int n = static_cast<int>(f.size());
  // The clock check comes before any other, and clock frames are matched against faults by
  // kClockCommand.
  const bool clock = f[2] == kClockLo && f[3] == kClockHi;
  command = clock ? Fault::kClockCommand : f[3];
  Device* d = Find(address);
  // With no device there are no bytes, so Handle applies no fault.
  if (!d) {
    a.note = "no device";
    return a;
  }
  // An answer carries the device's own address, except after an address change.
  auto reply = [&](uint8_t from, const std::vector<uint8_t>& payload) {
    a.bytes = MakeFrame(from, payload);
  };

  if (clock) {
    // A clock frame is four header bytes, six clock bytes at offsets 4 to 9, and the checksum, 11
    // bytes in all.
    if (n != 11) {
      a.note = "clock frame of a wrong size, ignored";
      return a;
    }
    std::copy(f.begin() + 4, f.begin() + 10, d->clock.begin());
    ++d->clockSets;
    reply(address, {kClockLo, kClockHi});
    return a;
  }

  // Frames of seven bytes carry a command and two arguments.
  if (n == 7 && f[2] == 0) {
    const uint8_t a1 = f[4], a2 = f[5];
    switch (f[3]) {
      case kIdentify:
        reply(address, {d->variant, d->type, d->version, 0});
        return a;
      case kReadByte: {
        const long i = ByteCommandMemoryIndex(*d, a1);
        // An unmapped index reads as 0, and the index is echoed back.
        reply(address, {0, kReadByte, i < 0 ? uint8_t{0} : d->memory[i], a1});
        return a;
      }
      case kWriteByte: {
        const long i = ByteCommandMemoryIndex(*d, a1);
        // A write to an unmapped index is dropped but still acknowledged.
        if (i >= 0) d->memory[i] = a2;
        reply(address, {0, kWriteByte, a1, a2});
        return a;
      }
      case kEndWrite:
        ++d->writesEnded;
        reply(address, {0, kEndWrite, a1, a2});
        return a;
      case kAddress: {
        // Refused when the new address is out of range or held by another device; moving to the
        // same address is allowed.
        if (a1 < 1 || a1 > 127 || (a1 != address && Find(a1))) {
          a.note = "address change refused";
          return a;
        }
        // The device is copied before it is erased, because d points into the map.
        Device moved = *d;
        moved.address = a1;
        // A device that keeps its own address in its memory keeps the new one there.
        PlaceOwnAddress(moved);
        devices_.erase(address);
        devices_[a1] = moved;
        reply(a1, {0, kAddress, a1, a2});
        return a;
      }
      case kUartRead:
        // A parameter with id 0 never matches. Width 1 answers one value byte; any other width
        // answers two, low byte first.
        for (const UartParam& p : d->uart) {
          if (p.id == 0 || p.id != a1) continue;
          if (p.width == 1) reply(address, {0x3E, p.id, static_cast<uint8_t>(p.value)});
          else reply(address, {0x3E, p.id, static_cast<uint8_t>(p.value), static_cast<uint8_t>(p.value >> 8)});
          return a;
        }
        a.note = "no such parameter";
        return a;
      default:
        break;
    }
  }

  if (f[2] == 0 && f[3] == kUartWrite && n >= 7) {
    const uint8_t id = f[4];
    // The value bytes are those after five header bytes and before the checksum. One byte sets the
    // value directly; two or more set it from the first two, low byte first.
    const int count = n - 6;
    for (UartParam& p : d->uart) {
      if (p.id == 0 || p.id != id) continue;
      p.value = count >= 2 ? static_cast<uint16_t>(f[5] | f[6] << 8) : f[5];
      if (p.width == 1) reply(address, {0x3E, p.id, static_cast<uint8_t>(p.value)});
      else reply(address, {0x3E, p.id, static_cast<uint8_t>(p.value), static_cast<uint8_t>(p.value >> 8)});
      return a;
    }
    a.note = "no such parameter";
    return a;
  }

  if (f[2] == 0 && (f[3] == kReadBlock || f[3] == kWriteBlock) && n >= 8) {
    const uint16_t word = static_cast<uint16_t>(f[4] | f[5] << 8);
    const long offset = BlockMemoryOffset(*d, f[6], word);
    if (offset < 0) {
      a.note = "no such memory area";
      return a;
    }
    const long size = static_cast<long>(d->memory.size());
    if (f[3] == kReadBlock) {
      // A block read is seven header bytes, a count byte at offset 7, and the checksum, 9 bytes in
      // all.
      if (n != 9) {
        a.note = "block read of a wrong size, ignored";
        return a;
      }
      // A reply frame holds at most 250 data bytes behind its four header bytes.
      const int count = std::min<int>(f[7], 250);
      std::vector<uint8_t> payload{0x44, static_cast<uint8_t>(count)};
      // Cells past the end of memory read as 0.
      for (int i = 0; i < count; ++i) payload.push_back(offset + i < size ? d->memory[offset + i] : 0);
      reply(address, payload);
    } else {
      const int count = n - 8;
      // Data past the end of memory is dropped, yet the acknowledgement reports every byte that
      // was sent.
      for (int i = 0; i < count && offset + i < size; ++i) d->memory[offset + i] = f[7 + i];
      reply(address, {0x42, static_cast<uint8_t>(count)});
    }
    return a;
  }

  // Seven-byte frames with a command the switch does not know also end up here.
  a.note = "unknown command, ignored";
  return a;
}

// Shift-xor steps of a xorshift generator; the noise byte is the low byte of the state, so the
// sequence is fixed by the starting state.
uint8_t BusModel::Noise() {
  noise_ ^= noise_ << 13;
  noise_ ^= noise_ >> 17;
  noise_ ^= noise_ << 5;
  return static_cast<uint8_t>(noise_);
}

void BusModel::ApplyFaults(const std::vector<uint8_t>& frame, int command, Answer& a) {
  const uint8_t address = frame[0];
  // Faults run in list order. Silent returns at once, so later faults neither count nor apply; the
  // others stack on the same answer.
  for (Fault& f : faults_) {
    if (f.kind == FaultKind::MemoryChecksum || f.kind == FaultKind::StoreWrong) continue;
    if (f.address >= 0 && f.address != address) continue;
    if (f.command >= 0 && f.command != command) continue;
    // The argument filter reads offset 4, which for a clock frame is its first clock byte.
    if (f.argLow >= 0 && (frame.size() < 5 || frame[4] < f.argLow || frame[4] > f.argHigh)) continue;
    // seen counts every frame that passes the address, command and argument filters, including
    // frames past the first= limit or off phase.
    const int k = ++f.seen;
    if (f.first > 0 && k > f.first) continue;
    // With every=3, phase 0 hits frames 3, 6, 9 and phase 1 hits frames 1, 4, 7.
    if (k % f.every != f.phase) continue;
    switch (f.kind) {
      case FaultKind::Silent:
        a.bytes.clear();
        a.note = "fault silent";
        return;
      case FaultKind::Checksum:
        a.bytes.back() ^= 0x5A;
        a.note = "fault checksum";
        break;
      case FaultKind::Length:
        // Dropping the checksum byte leaves the answer one byte short of its own length byte.
        a.bytes.pop_back();
        a.note = "fault length";
        break;
      case FaultKind::Garbage:
        for (uint8_t& b : a.bytes) b = Noise();
        a.note = "fault garbage";
        break;
      case FaultKind::Short:
        // A 7-byte answer keeps only its first 3 bytes.
        a.bytes.resize(a.bytes.size() / 2);
        a.note = "fault short";
        break;
      case FaultKind::Long:
        for (int i = 0; i < 7; ++i) a.bytes.push_back(Noise());
        a.note = "fault long";
        break;
      case FaultKind::Refuse:
        a.refused = true;
        // The request is refused even when the answer is too short to mark, so its state is still
        // restored. Otherwise the acknowledgement at offset 2 becomes '?' and the checksum is
        // recomputed so the answer stays well formed.
        if (a.bytes.size() < 3) break;
        a.bytes[2] = '?';
        a.bytes.back() = FrameChecksum(a.bytes.data(), a.bytes.size() - 1);
        a.note = "fault refuse";
        break;
      case FaultKind::MemoryChecksum:
      case FaultKind::StoreWrong:
        break;
    }
  }
}

}  // namespace vestrel::sim
