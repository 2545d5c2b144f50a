// The menu framework: the popup stack and the back key over menus shown in different orders,
// the animator's triggers and their fallbacks, and a menu that is hiding: it lets taps and
// the finger through to what lies behind it, and switches itself off when its clip ends.

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "game/foundation/UIUtils.h"
#include "game/ui/UIMenuBase.h"
#include "game/ui/UIMenusController.h"
#include "tests/game/ui/GameUiFixture.h"

namespace {

using game::Place;
using game::UIMenuBase;
using game::UIMenusController;

// Builds menus on the fixture's canvas, switches on a controller over them, then drives Show,
// Hide, Escape and taps and checks which menu objects stay active. Each test calls Menu first and
// Controller after it, because the controller sets up the menus as its object is switched on. The
// raw pointers in menus_ feed Shown, so the list must be emptied when a canvas and its menus are
// destroyed.
class MenuFrameworkTest : public sbtest::GameUiTest {
 protected:
  UIMenuBase& Menu(const std::string& name, bool hideOnBack, bool animated = false) {
    UIMenuBase& menu = ui().Screen<UIMenuBase>(canvas(), name, Place::Fill(), animated);
    menu.hideOnBack = hideOnBack;
    menus_.push_back(&menu);
    return menu;
  }
  // After the menus, as the scene builds it.
  UIMenusController& Controller(UIMenuBase* defaultMenu = nullptr) {
    // defaultMenu is filled in while the root is off, so the controller already has it when the
    // root is switched on and the starting menu is chosen.
    engine::GameObject& root = canvas().gameObject();
    root.SetActive(false);
    auto& controller = root.AddComponent<UIMenusController>();
    controller.defaultMenu = defaultMenu;
    root.SetActive(true);
    return controller;
  }
  // Press and release get a frame each, so the next call starts from a released key and counts as
  // a new press.
  void PressBack() {
    engine::Input::Push(engine::InputEvent::Key(engine::KeyCode::Escape, true));
    Step();
    engine::Input::Push(engine::InputEvent::Key(engine::KeyCode::Escape, false));
    Step();
  }
  // Reads each menu's own switch, so a menu still playing its hide clip counts as shown.
  std::set<std::string> Shown() const {
    std::set<std::string> names;
    for (UIMenuBase* m : menus_) {
      if (m->gameObject().activeSelf()) names.insert(m->gameObject().name());
    }
    return names;
  }
  std::vector<UIMenuBase*> menus_;
};

TEST_F(MenuFrameworkTest, BackKeyHidesTheMostRecentMenuThatHidesOnBack) {
  struct Case {
    const char* name;
    std::vector<bool> hideOnBack;  // menus A, B, C
    std::vector<int> shows;        // indices, in order
    // One set per press. Sets beyond the last menu that can hide check that a further press
    // changes nothing.
    std::vector<std::set<std::string>> afterEachPress;
  };
  // In the third case the stack is A, B, C. The first press passes over C and hides B, leaving A
  // and C; the second hides A; the third finds nothing to hide and C stays.
  const Case cases[] = {
      {"A then B, both hide on back", {true, true, false}, {0, 1}, {{"A"}, {}, {}}},
      {"B on top does not hide on back: A goes", {true, false, false}, {0, 1}, {{"B"}, {"B"}}},
      {"C on top is passed over, not a barrier",
       {true, true, false},
       {0, 1, 2},
       {{"A", "C"}, {"C"}, {"C"}}},
      {"B shown first, then A: A goes first", {true, true, false}, {1, 0}, {{"B"}, {}}},
      {"nobody hides on back", {false, false, false}, {0, 1}, {{"A", "B"}}},
      {"A shown twice stands twice, one press hides it", {true, false, false}, {0, 0}, {{}, {}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.name);
    // The previous case destroyed its canvas together with its menus, so both the list and the
    // fixture's canvas_ would point at dead objects.
    menus_.clear();
    canvas_ = nullptr;
    std::vector<UIMenuBase*> abc;
    for (int i = 0; i < 3; ++i)
      abc.push_back(&Menu(std::string(1, char('A' + i)), k.hideOnBack[i]));
    UIMenusController& controller = Controller();
    EXPECT_TRUE(Shown().empty()) << "no default menu: every menu is hidden at creation";
    for (int i : k.shows) abc[i]->Show();
    // The stack counts shows, not menus: showing A twice gives two entries.
    EXPECT_EQ(controller.popupStack.size(), k.shows.size());
    for (const auto& expected : k.afterEachPress) {
      PressBack();
      EXPECT_EQ(Shown(), expected);
    }
    // The controller sits on the canvas object and goes with it, so the next case's key presses
    // meet only its own controller.
    scene().DestroyImmediate(canvas().gameObject());
  }
}

TEST_F(MenuFrameworkTest, DefaultMenuIsShownAndTheRestHiddenOneHideClearsEveryEntry) {
  UIMenuBase& main = Menu("Main", false);
  UIMenuBase& settings = Menu("Settings", true);
  std::vector<std::string> hidden;
  // Must listen before Controller runs, since the hide it records happens while the controller
  // starts up.
  settings.onHide.AddListener([&](const std::string& name) { hidden.push_back(name); });
  UIMenusController& controller = Controller(&main);
  EXPECT_EQ(Shown(), (std::set<std::string>{"Main"}));
  EXPECT_EQ(hidden, (std::vector<std::string>{"Settings"})) << "hiding a hidden menu still tells";
  settings.Show();
  settings.Show();
  ASSERT_EQ(controller.popupStack.size(), 3u);
  // The stack held Main once, as the default, and Settings twice. A single Hide removes both
  // Settings entries, taking it from 3 to 1.
  settings.Hide();
  ASSERT_EQ(controller.popupStack.size(), 1u);
  EXPECT_EQ(controller.popupStack[0].Get(), &main);
  controller.HideAllExcept(&main);
  EXPECT_EQ(Shown(), (std::set<std::string>{"Main"}));
}

TEST_F(MenuFrameworkTest, ToEnableOnShowStaysOnAfterTheMenuHides) {
  UIMenuBase& menu = Menu("Shop", true);
  engine::GameObject& preview = scene().CreateGameObject("Preview");
  preview.SetActive(false);
  menu.toEnableOnShow = &preview;
  Controller();
  menu.Show();
  EXPECT_TRUE(preview.activeSelf());
  menu.Hide();
  EXPECT_FALSE(menu.gameObject().activeSelf());
  EXPECT_TRUE(preview.activeSelf());
}

// An animator whose controller has only "Show", and one on a switched-off object: neither
// animates the hide, so the menu goes at once.
TEST_F(MenuFrameworkTest, WithoutAUsableHideTriggerTheMenuGoesAtOnce) {
  auto only = std::make_unique<engine::AnimatorController>("OnlyShow");
  only->AddParameter("Show", engine::AnimatorControllerParameterType::Trigger);
  only->AddState("Idle");
  engine::AnimatorController& onlyShow = engine_.assets().Add("OnlyShow", std::move(only));

  UIMenuBase& a = Menu("A", false);
  auto& animatorA = a.gameObject().AddComponent<engine::Animator>();
  animatorA.runtimeAnimatorController = &onlyShow;
  a.animator = &animatorA;
  UIMenuBase& b = Menu("B", false, true);
  // The holder is a child of B, so B itself can be active while its animator's object is off.
  engine::GameObject& off = scene().CreateGameObject("AnimatorHolder", &b.transform());
  auto& animatorB = off.AddComponent<engine::Animator>();
  // Has to come before b.animator is replaced, as it borrows the controller of the animator that B
  // was built with.
  animatorB.runtimeAnimatorController = b.animator->runtimeAnimatorController;
  b.animator = &animatorB;
  off.SetActive(false);
  Controller();
  a.Show();
  b.Show();
  // No frame runs between Show and these checks, so a trigger that was set has not yet been used
  // up by the animator.
  EXPECT_TRUE(animatorA.GetBool("Show"));
  EXPECT_FALSE(animatorB.GetBool("Show")) << "no trigger on a switched-off animator";
  a.Hide();
  b.Hide();
  EXPECT_FALSE(animatorA.GetBool("Show")) << "Hide resets Show first";
  EXPECT_FALSE(a.gameObject().activeSelf());
  EXPECT_FALSE(b.gameObject().activeSelf());
}

TEST_F(MenuFrameworkTest, AHidingMenuLetsTapsAndTheFingerThroughThenSwitchesOffAtTheClipsEnd) {
  MakeEventSystem();
  int behind = 0, onMenu = 0;
  // Same rectangle as the popup's Ok button, so one tap at the centre shows which of the two
  // receives it.
  ui().Button(canvas(), "GameButton", Place::Center({0, 0}, {400, 200}), "play", {},
              [&] { ++behind; });
  UIMenuBase& popup = Menu("Popup", true, true);
  ui().Button(popup, "Ok", Place::Center({0, 0}, {400, 200}), "play", {}, [&] { ++onMenu; });
  Controller(&popup);
  const engine::Vector2 centre(540, 960);
  Step(30);
  Tap(centre);
  EXPECT_EQ(onMenu, 1);
  EXPECT_EQ(behind, 0);

  popup.Hide();
  EXPECT_TRUE(popup.isHiding());
  EXPECT_TRUE(popup.gameObject().activeSelf()) << "still drawn while its clip plays";
  EXPECT_TRUE(game::UIUtils::IsInputBlocked(centre)) << "the game's own button is there";
  Tap(centre);
  EXPECT_EQ(onMenu, 1) << "a hiding menu takes no tap";
  EXPECT_EQ(behind, 1) << "the tap reaches what lies behind it";
  Step(12);  // 0.2 s: past the 0.15 s clip
  EXPECT_FALSE(popup.gameObject().activeSelf());
  EXPECT_FALSE(popup.isHiding());

  popup.Show();
  Step(2);
  // Two frames are about 0.03 s, well inside the 0.15 s clip, so the Show below interrupts a hide
  // that is still running. The 30 frames after it outlast the clip, which would expose a
  // switch-off left over from the cancelled hide.
  popup.Hide();
  Step(2);
  popup.Show();  // turned back during the clip
  EXPECT_FALSE(popup.isHiding());
  Step(30);
  EXPECT_TRUE(popup.gameObject().activeSelf());
  Tap(centre);
  EXPECT_EQ(onMenu, 2) << "shown again, it takes taps again";
}

TEST_F(MenuFrameworkTest, AHidingMenuKeepsNoFingerFromTheGame) {
  MakeEventSystem();
  UIMenuBase& menu = Menu("Main", false, true);
  ui().Button(menu, "Play", Place::Center({0, 0}, {400, 200}), "play", {}, nullptr);
  Controller(&menu);
  Step(30);
  const engine::Vector2 centre(540, 960);
  EXPECT_TRUE(game::UIUtils::IsInputBlocked(centre));
  menu.Hide();
  // Nothing lies behind this menu, and no frame has run since Hide, so the finger is released
  // within the call itself and not at the clip's end.
  EXPECT_FALSE(game::UIUtils::IsInputBlocked(centre)) << "steering starts with the hide";
}

}  // namespace
