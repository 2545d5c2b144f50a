/*
 * Checks what game code sees of touches, keys and axes from one frame to the next. Most tests push
 * events into Input, run a frame with Step() and read the state back; the last two feed it through
 * a scripted component and through the SDL adapter. Input is static and shared by the whole
 * process, which is why the fixture resets it around each test.
 */
#include <gtest/gtest.h>

#include "engine/input/Input.h"
#include "engine/input/ScriptedInput.h"
#include "engine/input/sdl/SdlInput.h"
#include "support/EngineFixture.h"

namespace {

using engine::Input;
using engine::InputEvent;
using engine::KeyCode;
using engine::TouchPhase;
using engine::Vector2;

class InputTest : public sbtest::EngineTest {
 protected:
  // The reset comes first so that touches or keys left by earlier code cannot leak in. The input
  // system must be in the scene before the first Step().
  void SetUp() override {
    Input::Reset();
    scene().GetOrAddSystem<engine::InputSystem>();
  }
  void TearDown() override { Input::Reset(); }
};

TEST_F(InputTest, TouchGoesThroughItsPhasesFrameByFrame) {
  Input::Push(InputEvent::Down(0, {100, 200}));
  Step();
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(0).position, Vector2(100, 200));
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Stationary);
  // Two moves within one frame merge into one Moved phase. The delta runs from the last frame's
  // position: 130 - 100 = 30 and 205 - 200 = 5.
  Input::Push(InputEvent::Move(0, {110, 200}));
  Input::Push(InputEvent::Move(0, {130, 205}));
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Moved);
  EXPECT_EQ(Input::GetTouch(0).deltaPosition, Vector2(30, 5));
  Input::Push(InputEvent::Up(0, {130, 205}));
  Step();
  // An ended touch is still listed for this one frame and is gone in the next, when asking for it
  // throws.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  Step();
  EXPECT_EQ(Input::touchCount(), 0);
  EXPECT_THROW(Input::GetTouch(0), std::out_of_range);
}

TEST_F(InputTest, ATapBetweenTwoFramesIsSeenAsBeganThenEnded) {
  // Press and release both arrive before the frame runs. The release is held over to the next
  // frame, so code that polls once per frame cannot miss the tap.
  Input::Push(InputEvent::Down(0, {5, 5}));
  Input::Push(InputEvent::Up(0, {5, 5}));
  Input::Push(InputEvent::Down(1, {9, 9}));
  Step();
  ASSERT_EQ(Input::touchCount(), 2);
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Began);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Began);
  Step();
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Ended);
  EXPECT_EQ(Input::GetTouch(1).phase, TouchPhase::Stationary);
  Step();
  EXPECT_EQ(Input::touchCount(), 1);
  // The index is a place in the current list, not a finger: once finger 0 is gone, finger 1 moves
  // to index 0.
  EXPECT_EQ(Input::GetTouch(0).fingerId, 1);
}

TEST_F(InputTest, CancelledTouch) {
  Input::Push(InputEvent::Down(3, {1, 1}));
  Step();
  Input::Push(InputEvent::Cancel(3));
  Step();
  // Like an ended touch, a cancelled one is reported for one last frame.
  EXPECT_EQ(Input::GetTouch(0).phase, TouchPhase::Canceled);
  Step();
  EXPECT_EQ(Input::touchCount(), 0);
}

TEST_F(InputTest, KeysHaveDownHeldAndUpFrames) {
  Input::Push(InputEvent::Key(KeyCode::Escape, true));
  Step();
  // GetKeyDown holds only in the frame of the press, while GetKey stays true until the release.
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  Step();
  EXPECT_FALSE(Input::GetKeyDown(KeyCode::Escape));
  EXPECT_TRUE(Input::GetKey(KeyCode::Escape));
  Input::Push(InputEvent::Key(KeyCode::Escape, false));
  Step();
  EXPECT_TRUE(Input::GetKeyUp(KeyCode::Escape));
  // In the frame of the release the key already counts as not held.
  EXPECT_FALSE(Input::GetKey(KeyCode::Escape));
}

TEST_F(InputTest, HorizontalAxisFromKeysAndGamepad) {
  Input::Push(InputEvent::Key(KeyCode::LeftArrow, true));
  Step();
  EXPECT_FLOAT_EQ(Input::horizontal(), -1.0f);
  Input::Push(InputEvent::Key(KeyCode::D, true));
  Step();
  EXPECT_FLOAT_EQ(Input::horizontal(), 0.0f);  // both held cancel out
  Input::Push(InputEvent::Key(KeyCode::LeftArrow, false));
  Input::Push(InputEvent::Key(KeyCode::D, false));
  // Both keys are up by now, so the axis value alone decides the result.
  Input::Push(InputEvent::AxisValue(0, 0.5f));
  Step();
  EXPECT_FLOAT_EQ(Input::horizontal(), 0.5f);
}

TEST_F(InputTest, ScriptedDragPlaysItsTouchesOnTime) {
  auto& script = scene().CreateGameObject("Script").AddComponent<engine::ScriptedInput>();
  script.Drag(0, {100, 100}, {300, 100}, 0.1f, 0.2f, 4);
  std::vector<TouchPhase> seen;
  float lastX = 0;
  for (int i = 0; i < 30; ++i) {
    Step();
    // Frames without a touch are skipped, so the list starts and ends with the drag's own phases.
    if (Input::touchCount() > 0) {
      seen.push_back(Input::GetTouch(0).phase);
      lastX = Input::GetTouch(0).position.x;
    }
  }
  ASSERT_FALSE(seen.empty());
  EXPECT_EQ(seen.front(), TouchPhase::Began);
  EXPECT_EQ(seen.back(), TouchPhase::Ended);
  EXPECT_NE(std::find(seen.begin(), seen.end(), TouchPhase::Moved), seen.end());
  // The last touch seen is the Ended one, so the drag must finish exactly on its target.
  EXPECT_FLOAT_EQ(lastX, 300.0f);
  EXPECT_TRUE(script.finished());
}

TEST_F(InputTest, SdlMouseIsTouchZeroAndBackKeysAreEscape) {
  engine::SdlInput sdl;
  SDL_Event e{};
  e.type = SDL_MOUSEBUTTONDOWN;
  e.button.button = SDL_BUTTON_LEFT;
  e.button.which = 0;
  e.button.x = 10;
  e.button.y = 20;
  EXPECT_TRUE(sdl.Handle(e));
  SDL_Event synthetic = e;
  synthetic.button.which = SDL_TOUCH_MOUSEID;  // a mouse event made from a finger
  // SDL also reports the finger itself, so accepting this copy would count one touch twice.
  EXPECT_FALSE(sdl.Handle(synthetic));
  SDL_Event back{};
  back.type = SDL_KEYDOWN;
  back.key.keysym.scancode = SDL_SCANCODE_AC_BACK;
  back.key.keysym.sym = SDLK_AC_BACK;
  sdl.Handle(back);
  SDL_Event right{};
  right.type = SDL_MOUSEBUTTONDOWN;
  right.button.button = SDL_BUTTON_RIGHT;
  EXPECT_FALSE(sdl.Handle(right));
  Step();
  // Of the three button events only the real left press became a touch.
  ASSERT_EQ(Input::touchCount(), 1);
  EXPECT_EQ(Input::GetTouch(0).fingerId, 0);
  EXPECT_TRUE(Input::GetKeyDown(KeyCode::Escape));
}

}  // namespace
