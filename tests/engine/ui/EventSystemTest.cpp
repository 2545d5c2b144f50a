// The event system: what RaycastAll finds and in which order, what canvas groups and masks
// hide from it, and how touches become presses, clicks and drags on the right element.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/input/ScriptedInput.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/Mask.h"
#include "engine/ui/ScrollRect.h"
#include "tests/engine/ui/UiTestUtil.h"

namespace {

using engine::Vector2;

// One canvas unit is one screen pixel here, so an element placed at offset (x, y) from the centre
// is hit at (540 + x, 960 + y). The tests write their touch points in that form.
class EventSystemTest : public sbtest::UiTest {
 protected:
  engine::Image& Panel(const std::string& name, engine::Component& parent, Vector2 position,
                       Vector2 size) {
    return Box(name, parent, position, size).gameObject().AddComponent<engine::Image>();
  }
  // The image gives the button a graphic that a raycast can find. The listener holds a reference
  // to the caller's counter, so that counter must outlive every tap the test sends.
  engine::Button& MakeButton(const std::string& name, engine::Component& parent, Vector2 position,
                             Vector2 size, int& clicks) {
    engine::RectTransform& rt = Box(name, parent, position, size);
    rt.gameObject().AddComponent<engine::Image>();
    auto& b = rt.gameObject().AddComponent<engine::Button>();
    b.onClick.AddListener([&clicks] { ++clicks; });
    return b;
  }
  // Keeps the order RaycastAll returns, so the first name is the front-most hit. MakeEventSystem
  // must have run before, as current() is used unchecked.
  std::vector<std::string> HitNames(Vector2 at) {
    std::vector<std::string> names;
    for (const auto& hit : engine::EventSystem::current()->RaycastAll(at)) {
      names.push_back(hit.gameObject->name());
    }
    return names;
  }
  // The centre of the canvas (1080 x 1920 reference at 1:1).
  static constexpr Vector2 kCentre{540, 960};
};

TEST_F(EventSystemTest, RaycastAllListsFrontMostFirstAcrossSiblingsAndCanvases) {
  MakeEventSystem();
  engine::Canvas& back = MakeCanvas(0, "Back");
  engine::Canvas& front = MakeCanvas(5, "Front");
  engine::Image& bg = Panel("background", back, {0, 0}, {1080, 1920});
  Panel("card", bg, {0, 0}, {400, 400});
  Panel("badge", back, {0, 0}, {100, 100});  // a later sibling: drawn over the card
  Panel("popup", front, {0, 0}, {200, 200});
  // Spans x from 790 to 890, clear of the popup, which ends at 640, and of the card, which ends at
  // 740.
  Panel("elsewhere", front, {300, 0}, {100, 100});
  Step();
  // All four names share the centre. The popup leads because its canvas sorts at 5 against 0, and
  // the card precedes the background because it is its child.
  EXPECT_EQ(HitNames(kCentre), (std::vector<std::string>{"popup", "badge", "card", "background"}));
  EXPECT_EQ(HitNames({540 + 300, 960}), (std::vector<std::string>{"elsewhere", "background"}));
  // At x = 690 the point is past the badge (590) and the popup (640) but still within the card
  // (740).
  EXPECT_EQ(HitNames({540 + 150, 960}), (std::vector<std::string>{"card", "background"}));
  // The rectangle is half-open: the right and top edges are outside.
  EXPECT_EQ(HitNames({540 + 200, 960}), (std::vector<std::string>{"background"}));
}

TEST_F(EventSystemTest, CanvasGroupsAndRaycastTargetsDecideWhatCanBeHit) {
  MakeEventSystem();
  engine::Canvas& canvas = MakeCanvas();
  engine::Image& bg = Panel("background", canvas, {0, 0}, {1080, 1920});
  engine::Image& menu = Panel("menu", canvas, {0, 0}, {600, 600});
  engine::Image& item = Panel("item", menu, {0, 0}, {200, 200});
  engine::Image& label = Panel("label", item, {0, 0}, {100, 100});
  // The label is the front-most graphic at the centre, so its absence from the next list can only
  // come from this flag.
  label.raycastTarget = false;
  Step();
  EXPECT_EQ(HitNames(kCentre), (std::vector<std::string>{"item", "menu", "background"}));

  // No frame is stepped from here on: each change to a group, graphic or object must show in the
  // very next raycast.
  auto& group = menu.gameObject().AddComponent<engine::CanvasGroup>();
  group.alpha = 0.0f;  // faded out but still blocking: alpha alone does not matter
  EXPECT_EQ(HitNames(kCentre), (std::vector<std::string>{"item", "menu", "background"}));
  // Takes out the whole branch, the item as well as the menu that holds the group.
  group.blocksRaycasts = false;
  EXPECT_EQ(HitNames(kCentre), (std::vector<std::string>{"background"}));

  // A nested group that ignores its parents takes touches again.
  auto& inner = item.gameObject().AddComponent<engine::CanvasGroup>();
  inner.ignoreParentGroups = true;
  EXPECT_EQ(HitNames(kCentre), (std::vector<std::string>{"item", "background"}));
  // With its group off, the menu blocks again and returns to the list.
  group.SetEnabled(false);
  item.SetEnabled(false);  // a disabled graphic is not hit, its children still are
  label.raycastTarget = true;
  EXPECT_EQ(HitNames(kCentre), (std::vector<std::string>{"label", "menu", "background"}));
  bg.gameObject().SetActive(false);
  EXPECT_EQ(HitNames(kCentre), (std::vector<std::string>{"label", "menu"}));
}

// The viewport covers y from 860 to 1060 and the row from 1000 to 1100. A touch at 1040 meets
// both, while one at 1080 lies on the row but outside the mask, and nothing else is there to catch
// it.
TEST_F(EventSystemTest, AMaskHidesTheRowsScrolledOutOfItFromTouches) {
  MakeEventSystem();
  engine::Canvas& canvas = MakeCanvas();
  engine::Image& viewport = Panel("viewport", canvas, {0, 0}, {400, 200});
  viewport.gameObject().AddComponent<engine::Mask>();
  Panel("row", viewport, {0, 90}, {400, 100});  // half inside, half above the viewport
  Step();
  EXPECT_EQ(HitNames({540, 960 + 80}), (std::vector<std::string>{"row", "viewport"}));
  EXPECT_TRUE(HitNames({540, 960 + 120}).empty());
}

// The back button spans x from 290 to 790 and the front one from 490 to 790. A tap at 640 is over
// both, one at 340 over the back only, and one at 940 over neither. A count of exactly one each
// shows that the shared tap did not reach the button behind.
TEST_F(EventSystemTest, AScriptedTapClicksTheFrontButtonOnly) {
  MakeEventSystem();
  engine::Canvas& canvas = MakeCanvas();
  int backClicks = 0, frontClicks = 0;
  MakeButton("back", canvas, {0, 0}, {500, 300}, backClicks);
  MakeButton("front", canvas, {100, 0}, {300, 300}, frontClicks);
  auto& script = scene().CreateGameObject("Script").AddComponent<engine::ScriptedInput>();
  script.Tap(0, {540 + 100, 960}, 0.1f);  // both buttons: the front one takes it
  script.Tap(0, {540 - 200, 960}, 0.5f);  // the back one only
  script.Tap(0, {540 + 400, 960}, 0.9f);  // nothing
  Step(90);
  EXPECT_EQ(frontClicks, 1);
  EXPECT_EQ(backClicks, 1);
}

// The counter is never reset, so the closing count of 1 also shows that the same tap does click
// once nothing forbids it, and that the earlier zeros were not just missed touches.
TEST_F(EventSystemTest, ReleasingOffTheButtonOrWhenItCannotBeUsedDoesNotClick) {
  MakeEventSystem();
  engine::Canvas& canvas = MakeCanvas();
  int clicks = 0;
  engine::Button& button = MakeButton("play", canvas, {0, 0}, {300, 300}, clicks);
  // Pressed, slid off and released elsewhere.
  engine::Input::Push(engine::InputEvent::Down(0, kCentre));
  // A pushed event takes effect in the next step, so press, slide and release each get a frame of
  // their own.
  Step();
  EXPECT_EQ(button.currentSelectionState(), engine::Selectable::SelectionState::Pressed);
  // The button ends at y = 1110, so 1500 is well off it.
  engine::Input::Push(engine::InputEvent::Move(0, {540, 1500}));
  Step();
  engine::Input::Push(engine::InputEvent::Up(0, {540, 1500}));
  Step();
  EXPECT_EQ(clicks, 0);

  button.interactable = false;
  Tap(kCentre);
  EXPECT_EQ(clicks, 0);
  button.interactable = true;
  auto& group = canvas.gameObject().AddComponent<engine::CanvasGroup>();
  group.interactable = false;
  Tap(kCentre);
  EXPECT_EQ(clicks, 0);
  // The button's own flag is true again by now, so the disabled state comes from the group on its
  // canvas.
  EXPECT_EQ(button.currentSelectionState(), engine::Selectable::SelectionState::Disabled);
  group.interactable = true;
  Tap(kCentre);
  EXPECT_EQ(clicks, 1);
}

TEST_F(EventSystemTest, ADragThatStartsOnAButtonScrollsTheListInsteadOfClicking) {
  MakeEventSystem();
  engine::Canvas& canvas = MakeCanvas();
  engine::RectTransform& viewport = Box("viewport", canvas, {0, 0}, {600, 800});
  viewport.gameObject().AddComponent<engine::Image>();
  viewport.gameObject().AddComponent<engine::Mask>();
  // Anchored and pivoted at the top: position 0 shows the start of the list, and a positive y
  // moves it up to reveal lower rows. It is 2000 tall in an 800 viewport, which leaves 1200 to
  // scroll.
  engine::RectTransform& content =
      Element("content", viewport, {0, 1}, {1, 1}, {0, 0}, {0, 2000}, {0.5f, 1});
  int clicks = 0;
  engine::RectTransform& row = Element("row", content, {0.5f, 1}, {0.5f, 1}, {0, -600}, {600, 200});
  row.gameObject().AddComponent<engine::Image>();
  row.gameObject().AddComponent<engine::Button>().onClick.AddListener([&clicks] { ++clicks; });
  auto& scroll = viewport.gameObject().AddComponent<engine::ScrollRect>();
  scroll.content = &content;
  scroll.horizontal = false;
  // Without inertia the list stays where the finger leaves it, so its final position can be worked
  // out exactly.
  scroll.inertia = false;
  Step();
  // 1360 is the viewport's top edge, 960 + 400, and the row sits 600 below it.
  const Vector2 start{540, 1360 - 600};  // on the row
  ASSERT_EQ(HitNames(start).front(), "row");
  engine::Input::Push(engine::InputEvent::Down(0, start));
  Step();
  // Ten moves of 30, one per frame, because the drag starts on a whole move and the expected
  // position below depends on that step size.
  for (int i = 1; i <= 10; ++i) {
    engine::Input::Push(engine::InputEvent::Move(0, start + Vector2(0, 30.0f * i)));
    Step();
  }
  engine::Input::Push(engine::InputEvent::Up(0, start + Vector2(0, 300)));
  Step();
  EXPECT_EQ(clicks, 0);
  // The list followed the finger, minus the drag threshold the finger moved first.
  const float threshold = engine::EventSystem::current()->dragThreshold();
  // The moves up to the one that reaches the threshold are lost. With a threshold of 10, for
  // example, that is one move of 30, leaving the list at 270.
  EXPECT_NEAR(content.anchoredPosition().y, 300.0f - std::ceil(threshold / 30.0f) * 30.0f, 1e-3f);
  EXPECT_GT(content.anchoredPosition().y, 200.0f);
  // A plain tap on the row, now higher on screen, still clicks it.
  Tap({540, 1360 - 600 + content.anchoredPosition().y});
  // The total is still the one counter, so this click is the first and the drag added none.
  EXPECT_EQ(clicks, 1);
}

// No movement type is set, so this relies on the default of ScrollRect being the one that
// stretches and springs back.
TEST_F(EventSystemTest, AnElasticListSpringsBackPastItsEnd) {
  MakeEventSystem();
  engine::Canvas& canvas = MakeCanvas();
  engine::RectTransform& viewport = Box("viewport", canvas, {0, 0}, {600, 800});
  viewport.gameObject().AddComponent<engine::Image>();
  engine::RectTransform& content =
      Element("content", viewport, {0, 1}, {1, 1}, {0, 0}, {0, 1600}, {0.5f, 1});
  auto& scroll = viewport.gameObject().AddComponent<engine::ScrollRect>();
  scroll.content = &content;
  scroll.horizontal = false;
  Step();
  // Pulled down past the top: it follows less than the finger, then returns to 0.
  const Vector2 start{540, 960};
  engine::Input::Push(engine::InputEvent::Down(0, start));
  Step();
  for (int i = 1; i <= 10; ++i) {
    engine::Input::Push(engine::InputEvent::Move(0, start - Vector2(0, 40.0f * i)));
    Step();
  }
  // Read while the finger is still down, since the list starts to return once it is released.
  const float pulled = content.anchoredPosition().y;
  EXPECT_LT(pulled, 0.0f);
  // The finger went down 400, so a list that followed it fully would be at -400 and fail here.
  EXPECT_GT(pulled, -400.0f + 1.0f);
  engine::Input::Push(engine::InputEvent::Up(0, start - Vector2(0, 400)));
  Step(60);
  EXPECT_NEAR(content.anchoredPosition().y, 0.0f, 1.0f);
}

// The wheel is sent straight to ProcessScroll, so the list must have moved by the time the call
// returns, with no step in between.
TEST_F(EventSystemTest, ScrollingTheWheelOverAListMovesIt) {
  engine::EventSystem& events = MakeEventSystem();
  engine::Canvas& canvas = MakeCanvas();
  engine::RectTransform& viewport = Box("viewport", canvas, {0, 0}, {600, 800});
  viewport.gameObject().AddComponent<engine::Image>();
  engine::RectTransform& content =
      Element("content", viewport, {0, 1}, {1, 1}, {0, 0}, {0, 1600}, {0.5f, 1});
  auto& scroll = viewport.gameObject().AddComponent<engine::ScrollRect>();
  scroll.content = &content;
  // Clamped stops the list exactly at its ends, so the upward scroll below must land on 0 with no
  // overshoot.
  scroll.movementType = engine::ScrollRect::MovementType::Clamped;
  Step();
  events.ProcessScroll({540, 960}, {0, -3});  // wheel down: shows what is below
  // The sign flips: a wheel delta of -3 raises the content by three times the sensitivity. This
  // holds while that product fits the 800 units of scroll room, 1600 less 800.
  EXPECT_NEAR(content.anchoredPosition().y, 3 * scroll.scrollSensitivity, 1e-3f);
  events.ProcessScroll({540, 960}, {0, 100});  // far up: clamped at the top
  EXPECT_NEAR(content.anchoredPosition().y, 0.0f, 1e-3f);
}

}  // namespace
