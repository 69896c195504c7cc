// The rules of the comparison's fuzz target over a corpus built here from a fixed seed, in both
// editions and for every kind of device: two images with bytes laid over them at random, over the
// whole memory and crowded into one small stretch (a record's fields), the same changes on both
// sides, and one side alone changed. The test binary runs under the sanitizers, which watch
// every read the comparison makes.
#include <gtest/gtest.h>

#include <random>

#include "compare_rules.h"

namespace vestrel {
namespace {

using Bytes = std::vector<uint8_t>;

// One input: edition and kind, how many changes go to the first image, then the changes.
Bytes Input(bool early, int kind, const std::vector<std::array<uint8_t, 3>>& changes, std::size_t toFirst) {
  Bytes in = {static_cast<uint8_t>((early ? 0x80 : 0) | kind), static_cast<uint8_t>(toFirst)};
  for (const auto& c : changes) in.insert(in.end(), c.begin(), c.end());
  return in;
}

TEST(ComparisonFuzzRules, HoldOverAGeneratedCorpusInBothEditions) {
  std::mt19937 random(20261213);
  int inputs = 0;
  for (const bool early : {false, true}) {
    // More kinds than either edition has: the kind byte wraps, so every kind is reached.
    for (int kind = 0; kind < 24; ++kind) {
      for (int round = 0; round < 12; ++round) {
        const int count = 1 + static_cast<int>(random() % 24);
        const bool crowded = round % 3 == 1;
        const unsigned base = random() & 0xFFFF;
        std::vector<std::array<uint8_t, 3>> changes;
        for (int i = 0; i < count; ++i) {
          const unsigned offset = crowded ? base + random() % 48 : random() & 0xFFFF;
          changes.push_back({static_cast<uint8_t>(offset >> 8), static_cast<uint8_t>(offset),
                             static_cast<uint8_t>(random())});
        }
        std::size_t toFirst = random() % (changes.size() + 1);
        if (round % 3 == 2) {
          // The same changes on both sides, then one more on the second.
          const auto same = changes;
          changes.insert(changes.end(), same.begin(), same.end());
          changes.push_back({static_cast<uint8_t>(base >> 8), static_cast<uint8_t>(base), 0x5A});
          toFirst = same.size();
        }
        const Bytes in = Input(early, kind, changes, toFirst);
        const std::string broken = fuzz::CheckComparison(in.data(), in.size());
        EXPECT_EQ(broken, "") << "edition " << (early ? "1.052" : "2010") << ", kind " << kind << ", round " << round;
        ++inputs;
      }
    }
  }
  EXPECT_EQ(inputs, 2 * 24 * 12);
}

}  // namespace
}  // namespace vestrel
