/*
 * Exercises the random generator, the helpers built on it and the weighted pool draw. The same
 * helpers take either of two sources: ScriptedRandom, which feeds chosen values and records draws
 * and bounds so that exact results can be stated, or SeededRandom with fixed seeds, for ranges,
 * spreads and replay. The number of draws is tested as strictly as the results, because one draw
 * more or less in a helper would shift each later value of a seeded sequence.
 */
#include <gtest/gtest.h>

#include <climits>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "game/foundation/RandomExtensions.h"
#include "game/foundation/RandomPoolElement.h"
#include "game/foundation/RandomPoolUtils.h"
#include "game/foundation/SeededRandom.h"

namespace {
using game::RandomExtensions;
using game::RandomPoolElement;
using game::RandomPoolUtils;
using game::SeededRandom;

// Hands out scripted values and counts every draw, with the bounds of each Next(lo, hi).
struct ScriptedRandom {
  // Shared by both Next overloads. A script that runs out is no failure: Next then gives 0 and
  // NextDouble 0.25, so tests that only count draws need no values.
  std::deque<int32_t> ints;
  std::deque<double> doubles;
  std::vector<std::pair<int32_t, int32_t>> ranges;
  int draws = 0;

  int32_t Next() { return Pop(ints); }
  // The scripted value comes back as it stands, not fitted to lo and hi, so a test must queue
  // values that lie inside the bounds it expects.
  int32_t Next(int32_t lo, int32_t hi) {
    ranges.emplace_back(lo, hi);
    return Pop(ints);
  }
  double NextDouble() {
    ++draws;
    if (doubles.empty()) return 0.25;
    const double d = doubles.front();
    doubles.pop_front();
    return d;
  }

 private:
  int32_t Pop(std::deque<int32_t>& q) {
    // Counted before the queue is looked at, so a draw from an empty script counts too.
    ++draws;
    if (q.empty()) return 0;
    const int32_t v = q.front();
    q.pop_front();
    return v;
  }
};

// ---- the generator ----

TEST(SeededRandomTest, DrawsStayWithinTheirContracts) {
  SeededRandom random(20240601);
  for (int i = 0; i < 100000; ++i) {
    const int32_t r = random.Next();
    ASSERT_GE(r, 0);
    ASSERT_LT(r, INT32_MAX);
    const double d = random.NextDouble();
    ASSERT_GE(d, 0.0);
    ASSERT_LT(d, 1.0);
    const int32_t x = random.Next(-3, 4);
    ASSERT_GE(x, -3);
    ASSERT_LT(x, 4);
    // The span here is 2^32 - 1, more than an int32_t holds, so signed 32-bit arithmetic on it
    // would overflow. The lower bound needs no check, since no int32_t is below INT32_MIN.
    const int32_t wide = random.Next(INT32_MIN, INT32_MAX);
    ASSERT_LT(wide, INT32_MAX);
  }
  // Equal bounds are the one case where hi itself comes back; reversed bounds throw.
  EXPECT_EQ(random.Next(7, 7), 7);
  EXPECT_THROW(random.Next(5, 4), std::invalid_argument);
}

TEST(SeededRandomTest, EveryValueOfASmallRangeComesUpEvenly) {
  SeededRandom random(7);
  std::map<int32_t, int> seen;
  for (int i = 0; i < 60000; ++i) ++seen[random.Next(0, 6)];
  // A value that never came up has no entry in the map, so the loop below would not miss it; the
  // size check does.
  ASSERT_EQ(seen.size(), 6u);
  // 60000 draws over 6 values give 10000 each with a standard deviation of about 91, so 500 leaves
  // ample room. The fixed seed keeps the counts the same in each run.
  for (const auto& [value, count] : seen) EXPECT_NEAR(count, 10000, 500) << value;
}

TEST(SeededRandomTest, ASeedAlwaysGivesTheSameSequence) {
  SeededRandom a(42), b(42), c(43);
  std::vector<int32_t> first, second, other;
  for (int i = 0; i < 16; ++i) {
    // Drawing from the three generators in turn also shows that they share no state: a common one
    // would make first and second differ.
    first.push_back(a.Next());
    second.push_back(b.Next());
    other.push_back(c.Next());
  }
  EXPECT_EQ(first, second);
  EXPECT_NE(first, other);
  // Replayed courses depend on these exact values: the algorithm must never change.
  SeededRandom golden(12345);
  // Elements of a braced list are evaluated from left to right, so the three draws land in
  // sequence order. As arguments of a function call their order would be unspecified.
  const std::vector<int32_t> expected = {golden.Next(), golden.Next(), golden.Next()};
  EXPECT_EQ(expected, (std::vector<int32_t>{1597315866, 279270658, 2068745070}));
}

TEST(SeededRandomTest, EveryCallIsOneDrawWhateverItsArguments) {
  SeededRandom a(99), b(99);
  a.Next();
  // One possible answer, yet the generator still moves on. RandomExtensions::MinMax(5, 5) differs:
  // it takes no draw.
  a.Next(3, 3);
  a.NextDouble();
  a.Next(0, 1000);
  for (int i = 0; i < 4; ++i) b.Next();
  EXPECT_EQ(a, b);
}

TEST(SeededRandomTest, SavedStateRestoresAGeneratorThatGoesOnWhereTheOtherStood) {
  SeededRandom random(5);
  for (int i = 0; i < 10; ++i) random.Next();
  // A copy taken before saving gives Save something to be compared with.
  const SeededRandom before = random;
  const game::RandomState state = RandomExtensions::Save(random);
  EXPECT_EQ(random, before) << "saving draws nothing";
  SeededRandom restored = RandomExtensions::Restore(state);
  // Mixing both kinds of draw shows that the restored generator agrees on integers and doubles
  // alike, not just on the first value.
  for (int i = 0; i < 20; ++i) {
    ASSERT_EQ(restored.Next(), random.Next());
    ASSERT_EQ(restored.NextDouble(), random.NextDouble());
  }
}

TEST(SeededRandomTest, BytesThatAreNotAGeneratorStateAreRefused) {
  std::vector<uint8_t> good = RandomExtensions::Save(SeededRandom(1)).State;
  std::vector<uint8_t> shortBytes(good.begin(), good.end() - 1);
  std::vector<uint8_t> wrongTag = good;
  wrongTag[0] = 'X';
  // Keeps the first four bytes and the full length, so neither the length nor the start can be the
  // reason for refusal, only the zeros that follow.
  std::vector<uint8_t> zero(good.begin(), good.begin() + 4);
  zero.resize(good.size(), 0);
  for (const auto& bytes : {shortBytes, wrongTag, zero, std::vector<uint8_t>{}}) {
    EXPECT_THROW(RandomExtensions::Restore(game::RandomState(bytes)), std::invalid_argument);
  }
}

// ---- helpers: results ----

TEST(RandomExtensionsTest, BoolIsTrueFromOneHalfUp) {
  ScriptedRandom random;
  // One value per call, in order. The first two sit on either side of the limit: 0.5 itself counts
  // as true.
  random.doubles = {0.5, 0.49999999, 0.0, 0.99};
  EXPECT_TRUE(RandomExtensions::Bool(random));
  EXPECT_FALSE(RandomExtensions::Bool(random));
  EXPECT_FALSE(RandomExtensions::Bool(random));
  EXPECT_TRUE(RandomExtensions::Bool(random));
}

TEST(RandomExtensionsTest, IntegerMinMaxIsTheLowBoundPlusTheDrawModuloTheRange) {
  struct Case {
    int32_t n1, n2, r, expected;
  };
  // The result is low + r % (high - low + 1) after the bounds are put in order: 7, 3 with r = 12
  // gives 3 + 12 % 5 = 5. In the last row the range is 2^32, which needs 64-bit arithmetic; r
  // stays whole and INT32_MIN + 2147483646 = -2.
  const Case cases[] = {
      {3, 7, 0, 3},  {3, 7, 4, 7},  {3, 7, 5, 3}, {7, 3, 12, 5},
      {3, 7, 12, 5}, {-2, 2, 9, 2}, {0, 1, 3, 1}, {INT32_MIN, INT32_MAX, INT32_MAX - 1, -2},
  };
  for (const Case& c : cases) {
    ScriptedRandom random;
    random.ints = {c.r};
    EXPECT_EQ(RandomExtensions::MinMax(random, c.n1, c.n2), c.expected)
        << c.n1 << ".." << c.n2 << " r=" << c.r;
  }
  // Either order gives the same value from the same generator state.
  for (int seed = 0; seed < 50; ++seed) {
    SeededRandom a(seed), b(seed);
    const int32_t x = RandomExtensions::MinMax(a, 3, 7);
    EXPECT_EQ(x, RandomExtensions::MinMax(b, 7, 3));
    EXPECT_GE(x, 3);
    EXPECT_LE(x, 7);
  }
}

TEST(RandomExtensionsTest, FloatMinMaxScalesTheDrawAndExcludesMax) {
  ScriptedRandom random;
  random.doubles = {0.0, 0.5, 0.999999999, 0.25};
  EXPECT_FLOAT_EQ(RandomExtensions::MinMax(random, 2.0f, 6.0f), 2.0f);
  EXPECT_FLOAT_EQ(RandomExtensions::MinMax(random, 2.0f, 6.0f), 4.0f);
  // The exact value, 6 - 4e-9, is closer to 6.0f than to the float below it, so rounding may reach
  // the upper bound. Hence the slack here and the ASSERT_LE in the loop below.
  EXPECT_LT(RandomExtensions::MinMax(random, 2.0f, 6.0f), 6.0f + 1e-5f);
  // Unlike the integer version, the bounds are not swapped: 6 + 0.25 * (2 - 6) = 5, where swapping
  // would give 3.
  EXPECT_FLOAT_EQ(RandomExtensions::MinMax(random, 6.0f, 2.0f), 5.0f) << "min > max";
  SeededRandom seeded(3);
  for (int i = 0; i < 10000; ++i) {
    const float f = RandomExtensions::MinMax(seeded, -1.5f, 2.5f);
    ASSERT_GE(f, -1.5f);
    ASSERT_LE(f, 2.5f);
  }
}

TEST(RandomExtensionsTest, ListElemPicksByListIndexAndFailsOnAnEmptyList) {
  ScriptedRandom random;
  random.ints = {5};
  const std::vector<std::string> colours = {"red", "green", "blue"};
  EXPECT_EQ(RandomExtensions::ListElem(random, colours), "blue");  // 5 mod 3 = 2
  // The script is used up, so this draw is 0 and 0 % 3 gives index 0.
  EXPECT_EQ(RandomExtensions::ListIndex(random, colours), 0);
  const std::vector<std::string> none;
  ScriptedRandom once;
  EXPECT_THROW(RandomExtensions::ListElem(once, none), std::out_of_range);
  // The empty list takes its draw before it throws, so the generator has moved on even though no
  // element came back.
  EXPECT_EQ(once.draws, 1);
}

// ---- helpers: draw counts ----

TEST(RandomExtensionsTest, EachHelperConsumesItsDocumentedNumberOfDraws) {
  const std::vector<int> one = {42};
  const std::vector<int> three = {1, 2, 3};
  const std::vector<RandomPoolElement<int>> emptyPool;
  const std::vector<RandomPoolElement<int>> pool = {{1, 2}, {2, 0}};
  struct Case {
    const char* what;
    int draws;
    std::function<void(ScriptedRandom&)> call;
  };
  // Equal bounds split the overloads: integer MinMax returns at once, while the float one still
  // draws. A list of one needs no draw, but an empty pool takes one and then answers a default
  // value, 0 for int.
  const std::vector<Case> cases = {
      {"Bool", 1, [](auto& r) { RandomExtensions::Bool(r); }},
      {"MinMax(5, 5)", 0, [](auto& r) { EXPECT_EQ(RandomExtensions::MinMax(r, 5, 5), 5); }},
      {"MinMax(3, 7)", 1, [](auto& r) { RandomExtensions::MinMax(r, 3, 7); }},
      {"MinMax(2f, 2f)", 1,
       [](auto& r) { EXPECT_EQ(RandomExtensions::MinMax(r, 2.0f, 2.0f), 2.0f); }},
      {"MinMax(0f, 1f)", 1, [](auto& r) { RandomExtensions::MinMax(r, 0.0f, 1.0f); }},
      {"ListIndex(1)", 0, [](auto& r) { EXPECT_EQ(RandomExtensions::ListIndex(r, 1), 0); }},
      {"ListIndex(4)", 1, [](auto& r) { RandomExtensions::ListIndex(r, 4); }},
      {"ListIndex(list of 3)", 1, [&](auto& r) { RandomExtensions::ListIndex(r, three); }},
      {"ListElem(list of 1)", 0,
       [&](auto& r) { EXPECT_EQ(RandomExtensions::ListElem(r, one), 42); }},
      {"ListElem(list of 3)", 1, [&](auto& r) { RandomExtensions::ListElem(r, three); }},
      {"DrawElementFromPool", 1, [&](auto& r) { RandomPoolUtils::DrawElementFromPool(r, pool); }},
      {"DrawElementFromPool(empty)", 1,
       [&](auto& r) { EXPECT_EQ(RandomPoolUtils::DrawElementFromPool(r, emptyPool), 0); }},
  };
  for (const Case& c : cases) {
    // A new generator for each case, so the count starts at 0.
    ScriptedRandom random;
    c.call(random);
    EXPECT_EQ(random.draws, c.draws) << c.what;
  }
  // A real generator is left exactly where it was by the draw-free helpers.
  SeededRandom a(11), b(11);
  RandomExtensions::MinMax(a, 5, 5);
  RandomExtensions::ListElem(a, one);
  EXPECT_EQ(a, b);
  // Equal float bounds cost one draw, so b has to draw once as well before the two match again.
  RandomExtensions::MinMax(a, 2.0f, 2.0f);
  b.NextDouble();
  EXPECT_EQ(a, b);
}

// ---- weighted pools ----

TEST(RandomPoolUtilsTest, OutcomesOfEachPoolGoToTheDocumentedEntries) {
  using Pool = std::vector<RandomPoolElement<std::string>>;
  struct Case {
    const char* what;
    Pool pool;
    std::vector<std::string> winners;  // winners[r] for r = 0..total
  };
  // The draw runs from 0 to the total inclusive, one outcome more than the weights add up to. With
  // no negative weights, the first entry of positive weight gets the extra one: in A1 B1, r = 0
  // and 1 go to A and r = 2 to B. A negative weight lowers the total, so A3 B-1 has just r = 0..2.
  // A total of 0 leaves r = 0, which no entry wins.
  const Case cases[] = {
      {"A1 B1", {{"A", 1}, {"B", 1}}, {"A", "A", "B"}},
      {"A0 B3", {{"A", 0}, {"B", 3}}, {"B", "B", "B", "B"}},
      {"A2 C0 B1", {{"A", 2}, {"C", 0}, {"B", 1}}, {"A", "A", "A", "B"}},
      {"A3 B-1", {{"A", 3}, {"B", -1}}, {"A", "A", "A"}},
      {"A0", {{"A", 0}}, {""}},
      {"empty", {}, {""}},
  };
  for (const Case& c : cases) {
    const int32_t outcomes = static_cast<int32_t>(c.winners.size());
    for (int32_t r = 0; r < outcomes; ++r) {
      ScriptedRandom random;
      random.ints = {r};
      EXPECT_EQ(RandomPoolUtils::DrawElementFromPool(random, c.pool), c.winners[r])
          << c.what << " r=" << r;
      // Exactly one bounded draw, for the empty pool too.
      ASSERT_EQ(random.ranges.size(), 1u);
      EXPECT_EQ(random.ranges[0], std::make_pair(0, outcomes)) << c.what << ": Next(0, total + 1)";
    }
  }
}

TEST(RandomPoolUtilsTest, SeededDrawsFollowTheWeightsAndBrokenWeightsThrow) {
  // A derived element type shows that the draw also works on pools of classes built on
  // RandomPoolElement.
  struct Elem : RandomPoolElement<int> {};
  const std::vector<Elem> pool = {{{1, 3}}, {{2, 0}}, {{3, 6}}};  // outcomes: 1 -> 4, 3 -> 6
  SeededRandom random(2024);
  std::map<int, int> seen;
  for (int i = 0; i < 100000; ++i) ++seen[RandomPoolUtils::DrawElementFromPool(random, pool)];
  EXPECT_EQ(seen.count(2), 0u);
  // The weights add up to 9, so there are ten outcomes: 0..3 give 1 and 4..9 give 3. Over 100000
  // draws that is 40000 and 60000, with a standard deviation of about 155.
  EXPECT_NEAR(seen[1], 40000, 800);
  EXPECT_NEAR(seen[3], 60000, 800);

  // A total of -3 would ask for Next(0, -2), and SeededRandom throws invalid_argument for reversed
  // bounds.
  const std::vector<RandomPoolElement<int>> broken = {{1, -3}};
  EXPECT_THROW(RandomPoolUtils::DrawElementFromPool(random, broken), std::invalid_argument);
}

}  // namespace
