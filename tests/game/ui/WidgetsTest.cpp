// The animated widgets: counters over real time (a count past 2^24 moving by whole units),
// gauges across levels, flights, elements pinned over world points at two window sizes, the
// hold button, the toggle's off graphic and the text wrapper.

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/core/Time.h"
#include "engine/math/Quat.h"
#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/foundation/UIUtils.h"
#include "game/services/TextWrapper.h"
#include "game/ui/UIAlignToWorldTarget.h"
#include "game/ui/UIHoldButton.h"
#include "game/ui/UIIncrementableCounter.h"
#include "game/ui/UIIncrementableGauge.h"
#include "game/ui/UIMoveToTarget.h"
#include "game/ui/UIToggleOffGraphic.h"
#include "tests/game/ui/GameUiFixture.h"

namespace {

using game::Place;
using game::Plain;

class WidgetsTest : public sbtest::GameUiTest {
 protected:
  // Puts the counter on the same object as its label. The format is either a pattern such as
  // "+{0}" or, once a test sets localized, a locale key such as "level".
  game::UIIncrementableCounter& Counter(const char* format = "") {
    game::TextWrapper& label =
        ui().Label(canvas(), "Counter", Place::Center({0, 0}, {600, 100}), Plain(""), {});
    auto& counter = label.gameObject().AddComponent<game::UIIncrementableCounter>();
    counter.text = &label;
    counter.strFormat = format;
    return counter;
  }
  // Reads the text component rather than currentValue, so a count that moves without being written
  // out is noticed.
  static std::string Shown(const game::UIIncrementableCounter& c) {
    return c.text->GetComponent<engine::Text>()->text();
  }
};

TEST_F(WidgetsTest, CounterReachesItsTargetAfterDelayPlusDurationWhateverTheDistance) {
  auto& c = Counter();
  c.delay = 0.1f;
  c.incDuration = 0.5f;
  c.Init(100);
  EXPECT_EQ(Shown(c), "100");
  // The count should end 0.1 + 0.5 = 0.6 s from here, which is 36 frames. Index n of seen holds
  // the value after n + 1 frames: seen[3] is at 0.07 s, inside the delay, seen[20] at 0.35 s,
  // about halfway through the count, and seen[36] one frame past the end.
  c.SetTargetValue(200);
  std::vector<int64_t> seen;
  for (int frame = 0; frame < 40; ++frame) {
    Step();
    seen.push_back(c.currentValue());
  }
  EXPECT_EQ(seen[3], 100) << "still waiting out the delay";
  EXPECT_GT(seen[20], 100);
  EXPECT_LT(seen[20], 200);
  EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
  EXPECT_EQ(seen[36], 200) << "0.6 s after the change";
  EXPECT_EQ(Shown(c), "200");

  // Init during a count: shown at once, no count left.
  c.SetTargetValue(900);
  // Ten frames are 0.17 s, past the delay, so Init interrupts a count already moving. The 40
  // frames that follow would be enough for a surviving count to reach 900.
  Step(10);
  c.Init(5);
  Step(40);
  EXPECT_EQ(c.currentValue(), 5);
}

TEST_F(WidgetsTest, CounterPastTwoToThe24MovesByWholeUnitsAndKeepsItsFormat) {
  auto& c = Counter("+{0}");
  c.incDuration = 1.0f;
  // Floats are 8 apart up here: a count in single precision would skip and stall.
  const int64_t start = (int64_t{1} << 26) + 3;
  c.Init(start);
  EXPECT_EQ(Shown(c), "+67108867");
  // 60 units over 1 s is about one a frame. The check allows 2 for rounding, still well under the
  // 8 of the float grid, and the 61st frame is a spare for arriving.
  c.SetTargetValue(start + 60);
  int64_t previous = start;
  for (int frame = 0; frame < 61; ++frame) {
    Step();
    const int64_t now = c.currentValue();
    EXPECT_LE(now - previous, 2) << "frame " << frame << ": no jump along the float grid";
    EXPECT_GE(now, previous);
    previous = now;
  }
  EXPECT_EQ(c.currentValue(), start + 60);
  // Too large for 32 bits, and floats here are over a million apart, so single precision would
  // lose the 1000 units altogether. Half of the one-second count should give about 500, checked
  // within 100.
  const int64_t billions = int64_t{9'000'000'000'000};
  c.Init(billions);
  c.SetTargetValue(billions + 1000);
  Step(30);
  EXPECT_GT(c.currentValue(), billions + 400);
  EXPECT_LT(c.currentValue(), billions + 600);
}

TEST_F(WidgetsTest, CounterCountsOnRealTimeWhileTheGameIsPaused) {
  auto& c = Counter();
  c.Init(0);
  // The delay and duration are left at their defaults, so the test also relies on both fitting
  // into the ten frames, about 0.17 s.
  c.SetTargetValue(10);
  engine::Time::SetTimeScale(0.0f);
  Step(10);
  engine::Time::SetTimeScale(1.0f);
  EXPECT_EQ(c.currentValue(), 10);
}

// A counter of a locale text follows the language: at once while shown, and when it comes
// back on screen after a change made while it was off.
TEST_F(WidgetsTest, ALocalizedCounterFollowsTheLanguage) {
  auto& shown = Counter("level");
  shown.localized = true;
  auto& hidden = Counter("level");
  hidden.localized = true;
  shown.Init(3);
  hidden.Init(4);
  Step();
  EXPECT_EQ(Shown(shown), "Level 3");
  // Switched off before the language changes, so its text can only be brought up to date on
  // return. No Step follows SetActive(true), so that has to happen as it is enabled.
  hidden.gameObject().SetActive(false);
  localization_->SetLanguage(engine::SystemLanguage::French);
  EXPECT_EQ(Shown(shown), "Niveau 3");
  hidden.gameObject().SetActive(true);
  EXPECT_EQ(Shown(hidden), "Niveau 4");
  auto& never = Counter("level");  // nothing to show yet: left as it was built
  never.localized = true;
  Step();
  EXPECT_EQ(Shown(never), "");
}

TEST_F(WidgetsTest, GaugeFillsAcrossLevelsOneStepAFrameAndAimsInsideTheBar) {
  engine::Image& fill =
      ui().Panel(canvas(), "Fill", Place::Center({0, 0}, {400, 40}), "UI/White", {});
  auto& gauge = fill.gameObject().AddComponent<game::UIIncrementableGauge>();
  gauge.gaugeImage = &fill;
  gauge.smoothLevelUp = true;
  gauge.incSpeed = gauge.levelincSpeed = 2.0f;
  gauge.QuickResetToLevel(0, 0.2f);
  // From 0.2 on level 0 to 0.5 on level 2 the bar travels 0.8 + 1 + 0.5 = 2.3 lengths and changes
  // level twice.
  gauge.SetTargetValue(0.5f, 2);
  std::vector<std::pair<int, float>> trace;
  for (int frame = 0; frame < 120; ++frame) {
    Step();
    trace.emplace_back(gauge.currentLevel, gauge.CurrentValue());
  }
  int restarts = 0;
  for (std::size_t i = 1; i < trace.size(); ++i) {
    // A level change must take two frames, one showing exactly 1 on the old level and the next
    // exactly 0 on the new one. Carrying the remainder over, say from 0.98 to 0.01, would fail
    // both exact checks.
    if (trace[i].first != trace[i - 1].first) {
      ++restarts;
      EXPECT_EQ(trace[i - 1].second, 1.0f) << "a level ends full";
      EXPECT_EQ(trace[i].second, 0.0f) << "and the next starts empty";
    }
  }
  EXPECT_EQ(restarts, 2);
  EXPECT_EQ(gauge.currentLevel, 2);
  EXPECT_EQ(gauge.CurrentValue(), 0.5f);
  EXPECT_FLOAT_EQ(fill.fillAmount, 0.5f);
  // A value above a full bar is cut to 1 as it is set, before a frame runs.
  gauge.SetTargetValue(1.7f, 2);
  EXPECT_EQ(gauge.targetValue, 1.0f);
}

TEST_F(WidgetsTest, FlierReachesItsTargetOnceAndTellsOnArrival) {
  engine::RectTransform& target =
      ui().Node(canvas(), "Counter", Place::Center({300, 700}, {80, 80}));
  engine::RectTransform& coin = ui().Node(canvas(), "Coin", Place::Center({-200, -300}, {60, 60}));
  // Off until the target, duration and listener are set, because switching it on is what starts
  // the flight.
  coin.gameObject().SetActive(false);
  auto& fly = coin.gameObject().AddComponent<game::UIMoveToTarget>();
  fly.target = &target;
  fly.animDuration = 0.5f;
  int arrivals = 0;
  fly.onMoveDone.AddListener([&] { ++arrivals; });
  coin.gameObject().SetActive(true);  // autoStart
  fly.StartMove();                    // during the flight: no second one
  // 15 frames are 0.25 s, half of the flight, so the coin must be strictly between its start and
  // its target. The next 30 bring it to 0.75 s, long enough for a second flight started alongside
  // the first to show up as a second arrival.
  Step(15);
  EXPECT_GT(coin.anchoredPosition().x, -200.0f);
  EXPECT_LT(coin.anchoredPosition().x, 300.0f);
  Step(30);
  EXPECT_EQ(arrivals, 1);
  // The coin and target share a parent and the same centre placement, so their anchored positions
  // can be compared directly.
  EXPECT_NEAR(coin.anchoredPosition().x, 300.0f, 1e-3f);
  EXPECT_NEAR(coin.anchoredPosition().y, 700.0f, 1e-3f);
}

TEST_F(WidgetsTest, LabelSitsOverItsWorldTargetAtEveryWindowSizeAndStaysPutBehindTheCamera) {
  engine::GameObject& camObject = scene().CreateGameObject("Camera");
  auto& camera = camObject.AddComponent<engine::Camera>();
  camera.fieldOfView = 60.0f;
  engine::GameObject& runner = scene().CreateGameObject("Runner");
  runner.transform().SetPosition({2.0f, 1.0f, 10.0f});
  // Under a parent that sits off the centre: the label still lands over the runner.
  engine::RectTransform& group = ui().Node(canvas(), "Labels", Place::Center({-150, 80}, {10, 10}));
  engine::RectTransform& label = ui().Node(group, "Name", Place::Center({0, 0}, {200, 60}));
  auto& align = label.gameObject().AddComponent<game::UIAlignToWorldTarget>();
  align.target = &runner.transform();
  align.keepAligned = true;
  // The three sizes have the same 9:16 shape, so only the scale changes between them. The label's
  // position is compared with the camera's screen point in pixels, to within half a pixel.
  for (const auto& [w, h] : {std::pair{1080, 1920}, std::pair{540, 960}, std::pair{720, 1280}}) {
    SCOPED_TRACE(testing::Message() << w << "x" << h);
    engine::Screen::SetSize(w, h);
    Step(2);
    const engine::Vector3 expected = camera.WorldToScreenPoint(runner.transform().position());
    const engine::Vector3 at = label.position();
    EXPECT_NEAR(at.x, expected.x, 0.5f);
    EXPECT_NEAR(at.y, expected.y, 0.5f);
  }
  const engine::Vector3 before = label.localPosition();
  // A negative z puts the runner behind the camera, where a projected point would not be a usable
  // place for the label. The comparison is exact, so the label may not move at all.
  runner.transform().SetPosition({0.0f, 0.0f, -5.0f});
  Step();
  EXPECT_EQ(label.localPosition(), before) << "behind the camera: left where it was";
}

TEST_F(WidgetsTest, HoldButtonFiresOncePerPressLongerThanItsDuration) {
  MakeEventSystem();
  engine::Image& area =
      ui().Panel(canvas(), "Hold", Place::Center({0, 0}, {300, 300}), "UI/White", {});
  // The panel has to take pointer hits for the presses to reach the hold button.
  area.raycastTarget = true;
  auto& hold = area.gameObject().AddComponent<game::UIHoldButton>();
  hold.holdDuration = 1.0f;
  int fired = 0;
  hold.onHold.AddListener([&] { ++fired; });
  // The middle of a 1080 by 1920 window, where the 300 by 300 panel is centred.
  const engine::Vector2 at(540, 960);
  // Holds for the given time at 60 frames a second: 0.9 s is 54 frames, short of the 60 needed,
  // and 1.1 s is 66. The frame after the release lets the button see it before the next press
  // begins.
  auto press = [&](float seconds) {
    engine::Input::Push(engine::InputEvent::Down(0, at));
    Step(static_cast<int>(seconds * 60.0f));
    engine::Input::Push(engine::InputEvent::Up(0, at));
    Step();
  };
  press(0.9f);
  EXPECT_EQ(fired, 0);
  press(1.1f);
  EXPECT_EQ(fired, 1);
  press(3.0f);
  EXPECT_EQ(fired, 2) << "once per press, however long";
}

TEST_F(WidgetsTest, OffGraphicFollowsTheToggleEvenWhenSetWithoutNotifying) {
  engine::Toggle& toggle =
      ui().Toggle(canvas(), "Sound", Place::Center({0, 0}, {500, 96}), "sound", true, nullptr);
  engine::Image& cross = ui().Panel(toggle, "Cross", Place::Fill(), "UI/Cross", {});
  // Off while the component is added, so offGraphic is set by the time it is enabled.
  toggle.gameObject().SetActive(false);
  auto& off = toggle.gameObject().AddComponent<game::UIToggleOffGraphic>();
  off.offGraphic = &cross;
  toggle.gameObject().SetActive(true);
  Step();
  EXPECT_FALSE(cross.gameObject().activeSelf());
  toggle.SetIsOn(false);
  // SetIsOn notifies, so the cross must appear without a frame passing. The silent change below
  // sends no event, and the component gets one frame to notice it. It sits on the toggle, not on
  // the cross, so hiding the cross doesn't switch it off.
  EXPECT_TRUE(cross.gameObject().activeSelf());
  toggle.SetIsOnWithoutNotify(true);
  Step();
  EXPECT_FALSE(cross.gameObject().activeSelf());
}

TEST_F(WidgetsTest, TextWrapperWritesEveryTextBelowIt) {
  engine::RectTransform& rank = ui().Node(canvas(), "Rank", Place::Center({0, 0}, {300, 100}));
  game::TextWrapper& a = ui().Label(rank, "Front", Place::Fill(), Plain("-"), {});
  game::TextWrapper& b = ui().Label(rank, "Shadow", Place::Fill(), Plain("-"), {});
  // Added once both labels exist below it. The node has no text of its own and the test never
  // fills uiTexts, so the two entries counted at the end are ones the wrapper found among its
  // children.
  auto& both = rank.gameObject().AddComponent<game::TextWrapper>();
  both.SetText("2nd");
  EXPECT_EQ(both.text(), "2nd");
  EXPECT_EQ(a.GetComponent<engine::Text>()->text(), "2nd");
  EXPECT_EQ(b.GetComponent<engine::Text>()->text(), "2nd");
  EXPECT_EQ(both.uiTexts.size(), 2u);
}

}  // namespace
