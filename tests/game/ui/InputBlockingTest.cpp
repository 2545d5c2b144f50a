// Which interface elements keep a finger from the game world: buttons and UIInputBlocker on
// the hit element itself, wherever they lie in the stack of hits; never plain images.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "game/foundation/UIInputBlocker.h"
#include "game/foundation/UIUtils.h"
#include "game/ui/UiTypes.h"
#include "tests/engine/ui/UiTestUtil.h"

namespace {

using engine::Vector2;

class InputBlockingTest : public sbtest::UiTest {
 protected:
  void SetUp() override {
    UiTest::SetUp();
    game::RegisterUiTypes();
  }
  engine::Image& Panel(const std::string& name, engine::Component& parent, Vector2 position,
                       Vector2 size) {
    return Box(name, parent, position, size).gameObject().AddComponent<engine::Image>();
  }
  // The middle of a 1080 by 1920 screen, so a panel placed at {0, 0} on the canvas lies under it.
  static constexpr Vector2 kCentre{540, 960};
};

TEST_F(InputBlockingTest, ButtonsAndBlockersBlockWhereverTheyAreHitPlainImagesNever) {
  struct Case {
    const char* name;
    // Builds the elements on the canvas; the finger is at the centre of the screen.
    std::function<void(engine::Canvas&)> build;
    bool blocked;
  };
  const Case cases[] = {
      {"a button",
       [this](engine::Canvas& c) {
         Panel("play", c, {0, 0}, {300, 120}).gameObject().AddComponent<engine::Button>();
       },
       true},
      {"an element marked as a blocker",
       [this](engine::Canvas& c) {
         Panel("backdrop", c, {0, 0}, {600, 600}).gameObject().AddComponent<game::UIInputBlocker>();
       },
       true},
      {"a plain image over the whole screen",
       [this](engine::Canvas& c) {
         Panel("vignette", c, {0, 0}, {1080, 1920});
       },
       false},
      {"a button behind a full-screen image drawn over it",
       [this](engine::Canvas& c) {
         Panel("play", c, {0, 0}, {300, 120}).gameObject().AddComponent<engine::Button>();
         // Added second, so it covers the button; the expected true shows that the search goes on
         // past the topmost hit.
         Panel("vignette", c, {0, 0}, {1080, 1920});
       },
       true},
      {"a button elsewhere on the screen",
       [this](engine::Canvas& c) {
         // The button reaches 60 units up and down from its middle, far short of the 700 to the
         // finger.
         Panel("play", c, {0, -700}, {300, 120}).gameObject().AddComponent<engine::Button>();
       },
       false},
      // Only the hit element's own object counts: the label of a button is not a control.
      {"an image inside a button, the button's own area missed",
       [this](engine::Canvas& c) {
         engine::Image& button = Panel("play", c, {0, -400}, {300, 120});
         button.gameObject().AddComponent<engine::Button>();
         // The offsets add up: -400 for the button and +400 for the badge put the badge at 0,
         // under the finger, while the button spans only -460 to -340.
         Panel("badge", button, {0, 400}, {100, 100});
       },
       false},
  };
  MakeEventSystem();
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    engine::Canvas& canvas = MakeCanvas();
    k.build(canvas);
    Step();
    EXPECT_EQ(game::UIUtils::IsInputBlocked(kCentre), k.blocked);
    // Removed at once, so that this case's elements cannot answer for the next. The blocker of the
    // second case, left in place, would turn the plain image's expected false into true.
    scene().DestroyImmediate(canvas.gameObject());
  }
}

TEST_F(InputBlockingTest, NothingBlocksWithoutAnEventSystemOrWhenTheControlIsHidden) {
  engine::Canvas& canvas = MakeCanvas();
  engine::Image& button = Panel("play", canvas, {0, 0}, {300, 120});
  button.gameObject().AddComponent<engine::Button>();
  Step();
  EXPECT_FALSE(game::UIUtils::IsInputBlocked(kCentre)) << "no event system in the scene";
  engine::EventSystem& events = MakeEventSystem();
  Step();
  // The same button now blocks, which shows that the false above came from the absent event system
  // and not from a misplaced button.
  EXPECT_TRUE(game::UIUtils::IsInputBlocked(kCentre));
  // No Step follows, so the query itself has to notice that the button is inactive.
  button.gameObject().SetActive(false);
  EXPECT_FALSE(game::UIUtils::IsInputBlocked(kCentre)) << "a hidden button is not hit";
  // Shown again, so the disabled event system is the only thing left that can make the last answer
  // false.
  button.gameObject().SetActive(true);
  events.SetEnabled(false);
  EXPECT_FALSE(game::UIUtils::IsInputBlocked(kCentre)) << "the event system is off";
}

}  // namespace
