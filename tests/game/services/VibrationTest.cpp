/*
 * Checks which vibration requests reach the Android vibrator, and with what length and amplitude.
 * Requests go through the static VibrationManager, and a fake vibrator installed in AndroidBridge
 * appends what arrives to a list owned by the fixture. Whether a request passes depends on its
 * strength, the last accepted one and the game time between them, so the tests move the clock with
 * Step. The manager's state and the cached platform answers outlive a test, so both are reset at
 * each install and again at teardown.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/platform/AndroidBridge.h"
#include "game/services/VibrationManager.h"
#include "support/EngineFixture.h"

namespace {
using engine::LogLevel;
using game::VibrationManager;
using Type = VibrationManager::VibrationType;

// Records what reaches the platform.
class RecordingVibrator : public engine::AndroidVibrator {
 public:
  struct Call {
    int64_t milliseconds;
    int amplitude;  // -2: the pre-26 call without one
    bool operator==(const Call&) const = default;
  };
  // The bridge owns the vibrator, so the calls go to a list that the test keeps and can read
  // directly.
  explicit RecordingVibrator(int sdk, std::vector<Call>& calls) : sdk_(sdk), calls_(calls) {}
  bool hasVibrator() override { return true; }
  // Follows from the same number as sdkLevel, so one argument to Install sets up a consistent
  // device.
  bool hasAmplitudeControl() override { return sdk_ >= 26; }
  int sdkLevel() override { return sdk_; }
  void vibrate(int64_t ms) override { calls_.push_back({ms, -2}); }
  void vibrate(int64_t ms, int amplitude) override { calls_.push_back({ms, amplitude}); }
  // Pattern vibrations are not recorded, so the list holds one-shot calls only.
  void vibrate(const std::vector<int64_t>&, const std::vector<int>&, int) override {}
  void cancel() override {}

 private:
  int sdk_;
  std::vector<Call>& calls_;
};

class VibrationTest : public sbtest::EngineTest {
 protected:
  void SetUp() override { Install(34); }
  void TearDown() override {
    engine::AndroidBridge::SetVibrator(nullptr);
    game::AndroidVibrationManager::ClearCache();
    VibrationManager::ResetState();
  }
  // The cache is cleared after the new vibrator is in place, so that answers obtained from the
  // previous one, such as amplitude control, are not used for it. Tests call this again to change
  // the SDK level or to start from an empty list.
  void Install(int sdk) {
    calls.clear();
    engine::AndroidBridge::SetVibrator(std::make_unique<RecordingVibrator>(sdk, calls));
    game::AndroidVibrationManager::ClearCache();
    VibrationManager::ResetState();
  }
  std::vector<RecordingVibrator::Call> calls;
};

TEST_F(VibrationTest, EachStrengthHasItsLengthAndAmplitude) {
  VibrationManager::Vibrate(Type::SMALL);
  Step(1, 0.2f);
  VibrationManager::Vibrate(Type::MEDIUM);
  Step(1, 0.2f);
  VibrationManager::Vibrate(Type::BIG);
  EXPECT_EQ(calls, (std::vector<RecordingVibrator::Call>{{25, 64}, {100, 128}, {300, -1}}));
  EXPECT_TRUE(log_.Contains(LogLevel::Info, "Vibrate SMALL"));
  EXPECT_TRUE(log_.Contains(LogLevel::Info, "Vibrate BIG"));
}

// A request is dropped only when it is both too early and no stronger than the last accepted one.
// After 0.05 s, SMALL then MEDIUM passes on strength, while BIG then SMALL does not; MEDIUM then
// SMALL passes after 0.25 s because the delay is over.
TEST_F(VibrationTest, ARequestTooSoonAfterAnEqualOrStrongerOneIsDropped) {
  struct Case {
    Type first;
    float after;  // seconds of game time
    Type second;
    bool passes;
  } const cases[] = {
      {Type::SMALL, 0.05f, Type::SMALL, false},  {Type::SMALL, 0.05f, Type::MEDIUM, true},
      {Type::SMALL, 0.05f, Type::BIG, true},     {Type::BIG, 0.05f, Type::SMALL, false},
      {Type::BIG, 0.05f, Type::BIG, false},      {Type::MEDIUM, 0.25f, Type::SMALL, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(VibrationManager::TypeName(c.first)) + " then " +
                 VibrationManager::TypeName(c.second) + " after " + std::to_string(c.after));
    Install(34);
    // A clock of its own for each case: the last accepted one is at the current time.
    VibrationManager::Vibrate(c.first);
    Step(1, c.after);
    VibrationManager::Vibrate(c.second);
    // The first request is accepted in each case, so the count is 2 when the second passes and 1
    // when it is dropped.
    EXPECT_EQ(calls.size(), c.passes ? 2u : 1u);
  }
}

// The limit is inclusive: a gap equal to the delay already counts as done. Starting later, the
// difference of two rounded float times could fall just short of 0.1 and hide this.
TEST_F(VibrationTest, ExactlyTheDelayAfterABigOneASmallOnePasses) {
  // From the clock's zero, where 0.1 s on is exactly 0.1 in float seconds.
  VibrationManager::Vibrate(Type::BIG);
  Step(1, 0.1f);
  VibrationManager::Vibrate(Type::SMALL);
  EXPECT_EQ(calls.size(), 2u);
}

TEST_F(VibrationTest, ADroppedRequestIsLoggedWithBothTypesAndTheDelay) {
  VibrationManager::Vibrate(Type::BIG);
  Step(1, 0.05f);
  VibrationManager::Vibrate(Type::SMALL);
  // The requested type comes first, then the last accepted one, then the elapsed time. The
  // trailing space belongs to the message, and this check compares it too.
  EXPECT_TRUE(log_.Contains(
      LogLevel::Info, "Vibration ignored (lower or equal type SMALL / BIG and delay not done 0.05) "));
}

TEST_F(VibrationTest, SwitchedOffNothingReachesThePlatform) {
  VibrationManager::Enabled = false;
  VibrationManager::Vibrate(Type::BIG);
  EXPECT_TRUE(calls.empty());
  EXPECT_TRUE(log_.Contains(LogLevel::Info, "Vibration disabled"));
  // The two switches are separate: with vibration off a request still logs a line, and only with
  // logging off as well is it silent.
  VibrationManager::LogEnabled = false;
  log_.Clear();
  VibrationManager::Vibrate(Type::BIG);
  EXPECT_TRUE(log_.entries().empty());
}

TEST_F(VibrationTest, BelowSdk26TheAmplitudeIsDropped) {
  // Replaces the SDK 34 device from SetUp. The recorded -2 shows that the call without an
  // amplitude was chosen, with the length of 25 ms unchanged.
  Install(25);
  VibrationManager::Vibrate(Type::SMALL);
  EXPECT_EQ(calls, (std::vector<RecordingVibrator::Call>{{25, -2}}));
  EXPECT_FALSE(game::AndroidVibrationManager::HasAmplituideControl());
}

}  // namespace
