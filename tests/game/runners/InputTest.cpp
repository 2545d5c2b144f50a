// The world's touch input and the player's steering: InputController forwarding the first
// touch to the current state's receiver, Player turning drags into heading changes, the desktop
// keys standing in for a drag, and the stand-alone JoystickController.

#include <fmt/core.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/core/Time.h"
#include "engine/input/Input.h"
#include "engine/math/Mathf.h"
#include "engine/platform/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/IInputsListener.h"
#include "game/runners/BridgeCreator.h"
#include "game/runners/CamController.h"
#include "game/runners/Character.h"
#include "game/runners/InputController.h"
#include "game/runners/JoystickController.h"
#include "game/runners/SwerveRotate.h"
#include "tests/game/round/RoundTestFixture.h"

namespace sbtest {
namespace {

using engine::Input;
using engine::InputEvent;
using engine::KeyCode;
using engine::Vector2;

// Writes down what it receives, positions as "x y z".
class Recorder : public game::IInputsListener {
 public:
  std::vector<std::string> calls;
  void InputDown(const engine::Vector3& p) override {
    calls.push_back(fmt::format("down {:g} {:g} {:g}", p.x, p.y, p.z));
  }
  void InputMove(const engine::Vector3& p) override {
    calls.push_back(fmt::format("move {:g} {:g} {:g}", p.x, p.y, p.z));
  }
  void InputUp() override { calls.push_back("up"); }
  void InputCancel() override { calls.push_back("cancel"); }
};

class InputTest : public RoundTest {
 protected:
  void SetUp() override {
    RoundTest::SetUp();
    engine::Screen::SetSize(1080, 1920);
    Input::Reset();
    AddSection("Flat", 1, 20.0f, {Piece("ground", 0.0f, 20.0f)});
  }
  void TearDown() override {
    Input::Reset();
    engine::Screen::Reset();
  }

  // The main scene, whose input controller asks the round controller, warmed up (no receiver
  // yet).
  void Build() {
    BuildScene();
    input = scene().FindObjectOfType<game::InputController>();
    ASSERT_NE(input, nullptr);
    ASSERT_TRUE(input->listener) << "the main scene wires the input to the round";
    core->Warmup(0, "Ada", 0);
  }
  // Built and in the countdown: the player's runner takes the input and turns on the spot.
  void BuildCountdown() {
    Build();
    core->StartCounter();
    body = core->CurrentPlayer()->character->swerve->body.Get();
    ASSERT_NE(body, nullptr);
  }
  // The game's own states hand input to the recorder while the round warms up.
  void BuildWithRecorder() {
    Build();
    core->GS_WARMUP.getInputsListenerFunc = [this]() { return receiver; };
  }

  void SetRotation(float maxRotationSpeed, float sensibility = 1.0f) {
    for (game::PlayerDef* d : {&coreDef->player, &coreDef->playerAbTestBoostOnBridge}) {
      d->maxRotationSpeed = maxRotationSpeed;
      d->rotationSensibility = sensibility;
    }
  }

  // Heading of the player's body in degrees, positive to the right of +z.
  float Heading() const {
    const engine::Vector3 f = body->rotation() * engine::Vector3(0.0f, 0.0f, 1.0f);
    return glm::degrees(std::atan2(f.x, f.z));
  }
  // Degrees turned since `before` (a heading), -180..180.
  float Turned(float before) const { return engine::Mathf::DeltaAngle(before, Heading()); }

  void Push(const InputEvent& e, float dt = kFrame) {
    Input::Push(e);
    Step(1, dt);
  }

  game::InputController* input = nullptr;
  engine::Rigidbody* body = nullptr;
  Recorder recorder;
  game::IInputsListener* receiver = &recorder;
};

TEST_F(InputTest, ADragTurnsByItsSidewaysTravelOverTheScreenHeight) {
  SetRotation(100000.0f);  // every asked turn completes in one physics step
  BuildCountdown();
  struct Case {
    int width, height;
    float sensibility;
    Vector2 travel;  // pixels
    float degrees;
  };
  const Case cases[] = {
      {1080, 1920, 1.0f, {192, 0}, 36.0f},     // a tenth of the height to the right
      {1080, 1920, 1.0f, {-96, 0}, -18.0f},    // leftward turns left
      {1080, 1920, 0.5f, {192, 0}, 18.0f},     // scaled by the sensibility
      {1080, 1920, 1.0f, {0, 600}, 0.0f},      // vertical travel is ignored
      {1080, 1920, 1.0f, {192, -300}, 36.0f},  // ... also beside a sideways one
      {1280, 720, 1.0f, {72, 0}, 36.0f},       // the height, not the width, of a wide window
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(fmt::format("{}x{} x{} ({}, {})", c.width, c.height, c.sensibility, c.travel.x,
                             c.travel.y));
    engine::Screen::SetSize(c.width, c.height);
    SetRotation(100000.0f, c.sensibility);
    const Vector2 from(300, 300);
    const float before = Heading();
    Push(InputEvent::Down(0, from));
    Push(InputEvent::Move(0, from + c.travel));
    Step(3);  // the finger rests: the heading holds where the turn ended
    EXPECT_NEAR(Turned(before), c.degrees, 0.01f);
    Push(InputEvent::Up(0, from + c.travel));
    Step(3);
    EXPECT_NEAR(Turned(before), c.degrees, 0.01f);
  }
}

TEST_F(InputTest, EachMoveTurnsFromThePresentHeadingAtMaxRotationSpeed) {
  SetRotation(360.0f);  // 7.2 degrees per 0.02 s physics step
  BuildCountdown();
  const float step = engine::Time::fixedDeltaTime();
  const float before = Heading();
  Push(InputEvent::Down(0, {300, 300}), step);
  // Five moves of 36 degrees each, one per physics step: the body keeps up by 7.2 a step, and
  // the turns asked for but not made are dropped rather than saved up.
  for (int i = 1; i <= 5; ++i) Push(InputEvent::Move(0, {300.0f + 192.0f * i, 300}), step);
  Step(10, step);
  EXPECT_NEAR(Turned(before), 5 * 7.2f, 0.01f);
  Push(InputEvent::Up(0, {300 + 192 * 5, 300}), step);
  Step(10, step);
  EXPECT_NEAR(Turned(before), 5 * 7.2f, 0.01f) << "lifting the finger freezes the heading";
  EXPECT_FALSE(core->CurrentPlayer()->character->swerve->CanRun) << "the countdown: no running";
}

TEST_F(InputTest, ATouchThatBeginsOnAButtonNeverSteersOneThatBeganElsewhereSteersOverIt) {
  SetRotation(100000.0f);
  BuildCountdown();
  scene().CreateGameObject("EventSystem").AddComponent<engine::EventSystem>();
  engine::GameObject& canvas = scene().CreateGameObject("HUD");
  canvas.AddComponent<engine::RectTransform>();
  canvas.AddComponent<engine::Canvas>();
  canvas.AddComponent<engine::CanvasScaler>();
  engine::GameObject& pause = scene().CreateGameObject("Pause", &canvas.transform());
  auto& rt = pause.AddComponent<engine::RectTransform>();
  rt.SetAnchoredPosition({0, -700});  // y 110..410 on the 1080 x 1920 screen
  rt.SetSizeDelta({1080, 300});
  pause.AddComponent<engine::Image>();
  pause.AddComponent<engine::Button>();
  Step();
  const Vector2 onButton(540, 260), inPlay(540, 1200);

  float before = Heading();
  Push(InputEvent::Down(0, onButton));
  EXPECT_FALSE(input->downValid());
  for (int i = 1; i <= 8; ++i) Push(InputEvent::Move(0, onButton + Vector2(24.0f * i, 120.0f * i)));
  Push(InputEvent::Move(0, inPlay + Vector2(400, 0)));  // well into the play area
  EXPECT_FALSE(input->downValid());
  Push(InputEvent::Up(0, inPlay));
  EXPECT_NEAR(Turned(before), 0.0f, 0.01f) << "the drag began on the button";

  before = Heading();
  Push(InputEvent::Down(0, inPlay));
  EXPECT_TRUE(input->downValid());
  Push(InputEvent::Move(0, {540, 260}));  // onto the button: no sideways travel yet
  Push(InputEvent::Move(0, {540 + 192, 260}));
  Step(2);
  EXPECT_NEAR(Turned(before), 36.0f, 0.01f) << "still steering over the button";
  Push(InputEvent::Up(0, {540 + 192, 260}));
  EXPECT_FALSE(input->downValid());
}

TEST_F(InputTest, EveryEventOfTheFirstTouchGoesToTheReceiverAskedAnewEachTime) {
  BuildWithRecorder();
  Push(InputEvent::Down(0, {100, 200}));
  Step();  // resting finger
  Push(InputEvent::Move(0, {150, 220}));
  EXPECT_EQ(recorder.calls,
            (std::vector<std::string>{"down 100 200 0", "move 100 200 0", "move 150 220 0"}));
  EXPECT_TRUE(input->downValid());

  // The state drops its receiver mid-drag, then names another one.
  recorder.calls.clear();
  receiver = nullptr;
  Push(InputEvent::Move(0, {160, 220}));
  EXPECT_TRUE(input->downValid()) << "the touch goes on without a receiver";
  Recorder other;
  receiver = &other;
  Push(InputEvent::Move(0, {170, 220}));
  Push(InputEvent::Up(0, {180, 220}));
  EXPECT_TRUE(recorder.calls.empty());
  EXPECT_EQ(other.calls, (std::vector<std::string>{"move 170 220 0", "up"}));
  EXPECT_FALSE(input->downValid());
  Step(3);
  EXPECT_EQ(other.calls.size(), 2u) << "nothing once the finger is up";
}

TEST_F(InputTest, InputWithoutAReceiverIsSwallowedWhileDownValidFollowsTheTouch) {
  SetRotation(100000.0f);
  Build();  // warm-up: no state names a receiver
  game::Character& player = *core->CurrentPlayer()->character;
  const engine::Quaternion start = player.swerve->body->rotation();
  Push(InputEvent::Down(0, {300, 900}));
  EXPECT_TRUE(input->downValid());
  for (int i = 1; i <= 5; ++i) Push(InputEvent::Move(0, {300.0f + 100.0f * i, 900}));
  EXPECT_TRUE(input->downValid());
  Push(InputEvent::Up(0, {800, 900}));
  EXPECT_FALSE(input->downValid());
  Step(3);
  EXPECT_LT(engine::Quat::Angle(player.swerve->body->rotation(), start), 0.01f);
  EXPECT_FALSE(player.swerve->IsMoving()) << "the runner was never asked to turn";
}

TEST_F(InputTest, OnlyTheFirstFingerCountsAndACancelledTouchSendsNothing) {
  BuildWithRecorder();
  Push(InputEvent::Down(0, {100, 100}));
  Push(InputEvent::Down(1, {900, 900}));
  Push(InputEvent::Move(1, {950, 950}));
  Push(InputEvent::Move(0, {120, 100}));
  Push(InputEvent::Up(0, {130, 100}));
  // The second finger is now the only one, at index 0; it began while the first was down.
  Push(InputEvent::Move(1, {990, 950}));
  Push(InputEvent::Up(1, {990, 950}));
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"down 100 100 0", "move 100 100 0",
                                                      "move 100 100 0", "move 120 100 0", "up"}));

  recorder.calls.clear();
  Push(InputEvent::Down(0, {200, 300}));
  Push(InputEvent::Cancel(0));
  Step(3);
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"down 200 300 0"}));
  EXPECT_TRUE(input->downValid()) << "set until a later touch ends";
  Push(InputEvent::Down(0, {400, 300}));
  Push(InputEvent::Up(0, {400, 300}));
  EXPECT_EQ(recorder.calls, (std::vector<std::string>{"down 200 300 0", "down 400 300 0", "up"}));
  EXPECT_FALSE(input->downValid());
}

// Keys and the stick steer by heading: held, the runner turns to keyHeadingMax off the
// course's forward direction (scaled by the stick's tilt) and stays there; let go, it eases
// back to straight ahead and the heading is left to the finger again.
TEST_F(InputTest, HeldKeysAndTheStickTurnToAHeadingOffTheCourseAndLetGoEaseBackToStraight) {
  BuildCountdown();
  game::Player& player = *core->CurrentPlayer();
  const engine::Vector3 f = player.courseForward;
  const float straight = glm::degrees(std::atan2(f.x, f.z));
  struct Case {
    InputEvent press, release;
    float heading;
  };
  for (const Case& c : {Case{InputEvent::Key(KeyCode::D, true), InputEvent::Key(KeyCode::D, false), 45.0f},
                        Case{InputEvent::Key(KeyCode::RightArrow, true),
                             InputEvent::Key(KeyCode::RightArrow, false), 45.0f},
                        Case{InputEvent::Key(KeyCode::A, true), InputEvent::Key(KeyCode::A, false), -45.0f},
                        Case{InputEvent::Key(KeyCode::LeftArrow, true),
                             InputEvent::Key(KeyCode::LeftArrow, false), -45.0f},
                        Case{InputEvent::AxisValue(0, 0.5f), InputEvent::AxisValue(0, 0.0f), 22.5f},
                        Case{InputEvent::AxisValue(0, -1.0f), InputEvent::AxisValue(0, 0.0f), -45.0f}}) {
    SCOPED_TRACE(c.heading);
    Push(c.press);
    EXPECT_TRUE(input->keySteerActive());
    Step(30);
    const float early = engine::Mathf::DeltaAngle(straight, Heading());
    EXPECT_GT(std::abs(early), 5.0f) << "turning within half a second";
    Step(60);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(straight, Heading()), c.heading, 0.5f);
    Step(120);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(straight, Heading()), c.heading, 0.5f)
        << "held: the heading stays, it does not go on turning";
    Push(c.release);
    EXPECT_FALSE(input->keySteerActive());
    Step(6);
    EXPECT_GT(std::abs(engine::Mathf::DeltaAngle(straight, Heading())), 10.0f)
        << "eases back, no snap";
    Step(60);
    EXPECT_NEAR(engine::Mathf::DeltaAngle(straight, Heading()), 0.0f, 0.5f) << "straight again";
    EXPECT_FALSE(player.keySteering());
  }
  // Once straight the finger steers as before: a drag turns relative to the present heading.
  SetRotation(100000.0f);  // the asked turn completes in one physics step
  const float before = Heading();
  Push(InputEvent::Down(0, {540, 960}));
  Push(InputEvent::Move(0, {540 + 192, 960}));
  Push(InputEvent::Up(0, {540 + 192, 960}));
  Step(30);
  EXPECT_NEAR(Turned(before), 36.0f, 0.5f);
}

// The rig blends its rotation towards the runner's by a clamped fraction of the frame time:
// a steer turns the view over a good part of a second, not in the frame it happens.
TEST_F(InputTest, TheCameraFollowsASteerSmoothly) {
  BuildCountdown();
  auto* rig = scene().FindObjectOfType<game::CamController>();
  ASSERT_NE(rig, nullptr);
  Step(10);
  auto yaw = [](const engine::Transform& t) {
    const engine::Vector3 f = t.rotation() * engine::Vector3(0, 0, 1);
    return glm::degrees(std::atan2(f.x, f.z));
  };
  const float start = yaw(rig->transform());
  Push(InputEvent::Key(KeyCode::D, true));
  Step(14);
  const float runner = engine::Mathf::DeltaAngle(start, Heading());
  const float view = engine::Mathf::DeltaAngle(start, yaw(rig->transform()));
  EXPECT_GT(runner, 20.0f);
  EXPECT_GT(view, 2.0f) << "the view does turn";
  EXPECT_LT(view, runner * 0.5f) << "but well behind the runner";
  Step(120);
  EXPECT_NEAR(engine::Mathf::DeltaAngle(start, yaw(rig->transform())),
              engine::Mathf::DeltaAngle(start, Heading()), 2.0f)
      << "and catches up with a held heading";
  Push(InputEvent::Key(KeyCode::D, false));
}

TEST_F(InputTest, SteeringKeysAreIgnoredWhileATouchIsDown) {
  SetRotation(360.0f);
  BuildCountdown();
  const float before = Heading();
  Push(InputEvent::Down(0, {300, 900}));
  Push(InputEvent::Key(KeyCode::D, true));
  Step(20);
  EXPECT_FALSE(input->keySteerActive());
  EXPECT_NEAR(Turned(before), 0.0f, 0.01f);
  // A key already driving the runner gives way to a finger going down.
  Push(InputEvent::Up(0, {300, 900}));
  Step(5);
  EXPECT_TRUE(input->keySteerActive()) << "the held key steers once the finger is up";
  EXPECT_GT(Turned(before), 1.0f);
  Push(InputEvent::Down(0, {300, 900}));
  EXPECT_FALSE(input->keySteerActive());
  const float held = Heading();
  Step(10);
  EXPECT_NEAR(Turned(held), 0.0f, 0.01f) << "the finger at rest holds the heading";
}

TEST_F(InputTest, StartRunningRunsAndTheYouMarkerHidesAfterItsDelayAndShowsForTheFinish) {
  Build();
  game::Player& player = *core->CurrentPlayer();
  player.hideYouDelay = 0.5f;
  ASSERT_TRUE(player.youArrow);
  core->StartCounter();
  core->Go();  // the race starts: StartRunning
  EXPECT_TRUE(player.character->swerve->CanRun);
  EXPECT_TRUE(player.character->bridgeCreator->IsActive);
  EXPECT_TRUE(player.youArrow->activeSelf());
  const float started = engine::Time::time();
  while (engine::Time::time() - started < 0.45f) Step();
  EXPECT_TRUE(player.youArrow->activeSelf());
  Step(6);
  EXPECT_FALSE(player.youArrow->activeSelf());
  player.character->onMoveToEnd.Invoke();
  EXPECT_TRUE(player.youArrow->activeSelf());

  player.Preview();
  EXPECT_FALSE(player.youArrow->activeSelf());
}

class JoystickTest : public EngineTest {
 protected:
  void SetUp() override { engine::Screen::SetSize(1080, 1920); }
  void TearDown() override { engine::Screen::Reset(); }
};

TEST_F(JoystickTest, MovesRampFromTheDeadZoneToFullAndTheReferenceFollowsTheFinger) {
  auto& stick = scene().CreateGameObject("Stick").AddComponent<game::JoystickController>();
  stick.deadZoneRatio = 0.05f;   // 96 px
  stick.maxScreenRatio = 0.25f;  // 480 px
  struct Case {
    float travel;  // pixels to the right
    float move;    // expected lastMove.x
  };
  const Case cases[] = {{0, 0},    {50, 0},       {96, 0},    {288, 0.5f}, {480, 1},
                        {2000, 1}, {-288, -0.5f}, {-480, -1}, {-90, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.travel);
    stick.ResetMove({500, 700});
    EXPECT_EQ(stick.lastMove(), Vector2(0.0f));
    const auto [move, weight] = stick.GetMove({500 + c.travel, 1500});  // vertical: ignored
    EXPECT_NEAR(move.x, c.move, 1e-5f);
    EXPECT_EQ(move.y, 0.0f);
    EXPECT_EQ(weight, 1.0f);
    EXPECT_EQ(stick.lastMove(), move);
    EXPECT_EQ(stick.refMouse(), Vector2(500 + c.travel, 700)) << "follows x only";
  }
  // Holding still after a move reads no move: the travel counts from the last reading.
  stick.ResetMove({500, 700});
  stick.GetMove({980, 700});
  EXPECT_EQ(stick.GetMove({980, 700}).first, Vector2(0.0f));
  EXPECT_NEAR(stick.GetMove({980 - 288, 700}).first.x, -0.5f, 1e-5f);
}

}  // namespace
}  // namespace sbtest
