// Judging the replies a link found broken by what happened on the wire: the link's own frames,
// timed as they reached its observer, against the simulator's record of when it handed each
// reply's bytes over. A late wake-up on either side never makes a sound link look faulty: a
// hand-over made late only lengthens the quiet the link waited through before it, and a link
// that noted a reply late only noted it after a longer wait.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "link/link.h"
#include "simulator.h"

namespace vestrel::test {

// Every frame of the link with the time it reached the observer; each is passed on to `next`.
class TimedFrames : public LinkObserver {
 public:
  struct Entry {
    sim::Clock::time_point at;
    bool sent = false;
    FrameVerdict verdict = FrameVerdict::Sent;
    std::size_t count = 0;
  };
  explicit TimedFrames(LinkObserver* next = nullptr) : next_(next) {}
  void Frame(const FrameEvent& e) override {
    entries.push_back({sim::Clock::now(), e.sent, e.verdict, static_cast<std::size_t>(e.count > 0 ? e.count : 0)});
    if (next_) next_->Frame(e);
  }
  std::vector<Entry> entries;

 private:
  LinkObserver* next_;
};

// The replies the link judged broken, by their cause on the wire.
struct BrokenReplies {
  std::size_t cut = 0;      // a sound reply whose read ended between two of its hand-overs
  std::size_t altered = 0;  // a reply a fault had changed (cut or whole)
  std::size_t late = 0;     // nothing came within the read's whole time
  std::size_t lateRest = 0; // the rest of an earlier reply, handed over after a gap no adapter
                            // leaves, came in during the exchange
  std::vector<std::string> unexplained;  // the wire gives no cause: the link's fault
  std::size_t Count() const { return cut + altered + late + lateRest + unexplained.size(); }
  // Broken replies that only a host woken late brings about.
  std::size_t ByLateHost() const { return cut + late + lateRest; }
};

// The least quiet inside a reply at which a read may end: twice the 16 ms latency timer of the
// common USB serial adapters.
constexpr std::chrono::milliseconds kLeastQuietInsideReply{32};

// `readTime`: the least time a read waits for its reply as a whole; a read that ran that long
// since its request ended on its whole time. A read may end inside a reply only after the line
// was quiet for kLeastQuietInsideReply since the hand-over that brought its last bytes.
inline BrokenReplies JudgeBrokenReplies(const std::vector<TimedFrames::Entry>& frames,
                                        const std::vector<sim::Handover>& handovers, sim::Clock::duration readTime) {
  const sim::Clock::duration quiet = kLeastQuietInsideReply;
  using std::chrono::duration_cast;
  using std::chrono::milliseconds;
  BrokenReplies out;
  sim::Clock::time_point sent{}, heard{};
  for (const TimedFrames::Entry& f : frames) {
    if (f.sent) {
      sent = f.at;
      continue;
    }
    const sim::Clock::time_point heardBefore = heard;
    heard = f.at;
    if (f.verdict != FrameVerdict::NoReply && f.verdict != FrameVerdict::WrongLength &&
        f.verdict != FrameVerdict::BadChecksum)
      continue;
    const bool wholeTime = f.at - sent >= readTime;
    const auto since = [&](sim::Clock::time_point t) {
      return std::to_string(duration_cast<milliseconds>(f.at - t).count()) + " ms";
    };
    if (f.verdict == FrameVerdict::NoReply) {
      if (wholeTime)
        ++out.late;
      else
        out.unexplained.push_back("no reply " + since(sent) + " after the request");
      continue;
    }
    // The hand-over that brought the last of the bytes the link got: the latest one before the
    // verdict that had handed over just as many; else the latest one at all. And whether, since
    // the link last heard anything, the rest of a reply came at least `quiet` after its part
    // before: so late that the link's wait for quiet after that reply may have been over.
    const sim::Handover* last = nullptr;
    const sim::Handover* matching = nullptr;
    bool lateRest = false;
    for (std::size_t i = 0; i < handovers.size() && handovers[i].at <= f.at; ++i) {
      const sim::Handover& h = handovers[i];
      last = &h;
      if (h.upTo == f.count) matching = &h;
      const bool rest = i > 0 && handovers[i - 1].upTo < handovers[i - 1].size;
      if (rest && h.at > heardBefore && h.at - handovers[i - 1].at >= quiet) lateRest = true;
    }
    const sim::Handover* h = matching ? matching : last;
    if (!h) {
      out.unexplained.push_back(std::to_string(f.count) + " bytes before any reply was handed over");
      continue;
    }
    if (lateRest) {
      ++out.lateRest;
      continue;
    }
    // A fault may change the length byte too, and a read rightly ends where that says the
    // frame ends: a changed reply asks for no wait.
    if (h->altered) {
      ++out.altered;
      continue;
    }
    if (!matching || h->upTo == h->size)
      out.unexplained.push_back("a whole, unaltered reply of " + std::to_string(h->size) + " bytes judged broken");
    else if (f.at - h->at >= quiet || wholeTime)
      ++out.cut;
    else
      out.unexplained.push_back("read of " + std::to_string(f.count) + " of " + std::to_string(h->size) +
                                " bytes ended " + since(h->at) + " after their hand-over");
  }
  return out;
}

}  // namespace vestrel::test
