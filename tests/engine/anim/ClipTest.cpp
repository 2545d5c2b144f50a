/*
 * Plays animation clips through an Animator on small hand-built scenes and reads back what they
 * write: transform channels, active flags, colours, floats registered from outside, and events
 * called by method name. The fixture registers the property and the receiver methods first,
 * because clips refer to them only by strings. A clip goes to Keep, a controller state points to
 * it, and the test then moves time on with Advance or Step. Curves find their targets when the
 * animator binds, so children or starting values that change afterwards need a Rebind before they
 * count.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimatableProperty.h"
#include "engine/anim/AnimationEvents.h"
#include "engine/math/Quat.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/Renderer.h"
#include "tests/engine/anim/AnimTestUtil.h"

namespace {

using engine::AnimationClip;
using engine::AnimationCurve;
using engine::Animator;
using engine::Color;
using engine::LogLevel;

// Stands in for the interface's CanvasGroup: a float property registered from outside.
struct Fader : engine::Behaviour {
  float alpha = 1.0f;
};

// Receives clip events by name.
struct Listener : engine::Behaviour {
  int shows = 0;
  std::vector<std::string> texts;
  float lastFloat = 0.0f;
  void OnShown() { ++shows; }
  void Say(const std::string& text) { texts.push_back(text); }
  void Volume(float v) { lastFloat = v; }
  // Switches the object off from inside the event call, so the animator loses its object while it
  // is still handling that event.
  void Vanish() { gameObject().SetActive(false); }
};

class ClipTest : public sbtest::AnimTest {
 protected:
  void SetUp() override {
    AnimTest::SetUp();
    // "Fader" and "alpha" are the strings a clip passes to SetCurve. The getter and setter are the
    // animation code's way to a field of a type it does not know.
    engine::AnimatableProperties::RegisterFloat<Fader>(
        "Fader", "alpha", [](Fader& f) { return f.alpha; }, [](Fader& f, float a) { f.alpha = a; });
    // The method's signature decides which event field it gets: nothing for OnShown and Vanish,
    // the string for Say, the float for Volume.
    engine::AnimationEvents::Register<Listener>("OnShown", &Listener::OnShown);
    engine::AnimationEvents::Register<Listener>("Say", &Listener::Say);
    engine::AnimationEvents::Register<Listener>("Volume", &Listener::Volume);
    engine::AnimationEvents::Register<Listener>("Vanish", &Listener::Vanish);
  }

  // Makes a controller with a single state, so the clip plays without parameters or transitions.
  // The state holds a pointer to the clip, so the clip must outlive the animator; callers pass one
  // owned by Keep.
  Animator& PlayClip(AnimationClip& clip, const char* object = "Anim") {
    engine::AnimatorController& c = Controller();
    c.AddState("Play", &clip);
    return Animate(c, object);
  }
};

TEST_F(ClipTest, TransformTracksDriveChildrenByPath) {
  auto clip = std::make_unique<AnimationClip>("Wave");
  // The three curves are x, y and z. Halfway through, x has gone from 0 to 1 on its way to 2, y
  // holds 3, and z has dropped from 1 to 0.5.
  clip->SetCurves("Arm/Hand", "Transform", "localPosition", AnimationCurve::Linear(0, 0, 1, 2),
                  AnimationCurve::Constant(0, 1, 3), AnimationCurve::Linear(0, 1, 1, 0));
  clip->SetCurve("Arm", "Transform", "localEulerAngles.y", AnimationCurve::Linear(0, 0, 1, 90));
  // An empty path means the animator's own object, while "Arm/Hand" walks down through child
  // names.
  clip->SetCurve("", "Transform", "localScale.y", AnimationCurve::Linear(0, 1, 1, 3));
  Animator& a = PlayClip(Keep(std::move(clip)));
  engine::Transform& arm = scene().CreateGameObject("Arm", &a.transform()).transform();
  engine::Transform& hand = scene().CreateGameObject("Hand", &arm).transform();
  a.Rebind();  // the children came after the animator bound its clips
  a.Advance(0.5f);
  EXPECT_NEAR(hand.localPosition().x, 1.0f, 1e-5f);
  EXPECT_NEAR(hand.localPosition().y, 3.0f, 1e-5f);
  EXPECT_NEAR(hand.localPosition().z, 0.5f, 1e-5f);
  // Compared as the angle between two rotations, not by components, since q and -q are the same
  // rotation. The curve is at 45 of its 90 degrees here.
  EXPECT_NEAR(engine::Quat::Angle(arm.localRotation(), engine::Quat::Euler(0, 45, 0)), 0.0f, 1e-2f);
  EXPECT_NEAR(a.transform().localScale().y, 2.0f, 1e-5f);
  EXPECT_NEAR(a.transform().localScale().x, 1.0f, 1e-5f);  // channels not animated stay
}

TEST_F(ClipTest, ActiveFlagsColoursAndRegisteredFloatsAnimate) {
  auto& mesh = Keep(engine::MeshFactory::Box());
  auto& shared = Keep(std::make_unique<engine::Material>("Tile", "Lit"));
  auto clip = std::make_unique<AnimationClip>("Light up");
  // The flag is a curve too: halfway between the keys, at 0.25 s, the object still counts as
  // inactive, and past the last key it stays active.
  clip->SetCurve("Badge", "GameObject", "active", AnimationCurve({{0, 0, 0, 0}, {0.5f, 1, 0, 0}}));
  // One curve per channel in the order r, g, b, a. Only red moves, so at 0.25 s it reads 0.25.
  clip->SetColorCurves("", "Renderer", "material._Color", AnimationCurve::Linear(0, 0, 1, 1),
                       AnimationCurve::Constant(0, 1, 0.5f), AnimationCurve::Constant(0, 1, 0),
                       AnimationCurve::Constant(0, 1, 1));
  clip->SetCurve("", "Fader", "alpha", AnimationCurve::Linear(0, 1, 1, 0));
  AnimationClip& c = Keep(std::move(clip));

  // Built by hand instead of through PlayClip, so that the renderer, the fader and the badge exist
  // before the animator does and no Rebind is needed.
  engine::GameObject& go = scene().CreateGameObject("Tile");
  go.AddComponent<engine::MeshFilter>().sharedMesh = &mesh;
  auto& renderer = go.AddComponent<engine::MeshRenderer>();
  renderer.sharedMaterials = {&shared};
  auto& fader = go.AddComponent<Fader>();
  engine::GameObject& badge = scene().CreateGameObject("Badge", &go.transform());
  engine::AnimatorController& ctrl = Controller();
  ctrl.AddState("Play", &c);
  auto& a = go.AddComponent<Animator>();
  a.runtimeAnimatorController = &ctrl;

  a.Advance(0.25f);
  EXPECT_FALSE(badge.activeSelf());
  EXPECT_NEAR(fader.alpha, 0.75f, 1e-5f);
  EXPECT_NEAR(renderer.sharedMaterial()->color().r, 0.25f, 1e-5f);
  EXPECT_EQ(shared.color(), Color::white);  // the renderer's own copy changes, not the asset
  // Time is now 0.75 s in total, so alpha has fallen to 1 - 0.75 = 0.25.
  a.Advance(0.5f);
  EXPECT_TRUE(badge.activeSelf());
  EXPECT_NEAR(fader.alpha, 0.25f, 1e-5f);
}

TEST_F(ClipTest, BindingsThatFindNothingWarnAndTheRestStillPlay) {
  auto clip = std::make_unique<AnimationClip>("Broken");
  // Three bindings fail in three ways: no such child, no such component, no such property. The
  // good one comes last, so giving up at the first failure would show.
  clip->SetCurve("Missing", "Transform", "localPosition.x", AnimationCurve::Constant(0, 1, 5));
  clip->SetCurve("", "Fader", "alpha", AnimationCurve::Constant(0, 1, 0));  // no Fader here
  // The misspelt property name is deliberate; the warning checked below must quote it.
  clip->SetCurve("", "Transform", "localPositon.x", AnimationCurve::Constant(0, 1, 5));
  clip->SetCurve("", "Transform", "localPosition.y", AnimationCurve::Constant(0, 1, 2));
  Animator& a = PlayClip(Keep(std::move(clip)));
  a.Advance(0.1f);
  EXPECT_TRUE(log_.ContainsSubstring(LogLevel::Warning, "on 'Missing', which does not exist"));
  EXPECT_TRUE(log_.ContainsSubstring(LogLevel::Warning, "but that object has no Fader"));
  EXPECT_TRUE(log_.ContainsSubstring(LogLevel::Warning, "'localPositon.x'"));
  EXPECT_FLOAT_EQ(a.transform().localPosition().y, 2.0f);
}

TEST_F(ClipTest, EventsCallMethodsByNameWithTheirParameters) {
  auto clip = std::make_unique<AnimationClip>("Show");
  // With no curves in the clip, its length is set by hand.
  clip->duration = 1.0f;
  // The events are added out of time order (0.5, 0, 1) and still have to fire by their times.
  clip->AddEvent({0.5f, "Say", "hello"});
  clip->AddEvent({0.0f, "OnShown"});
  clip->AddEvent({1.0f, "Volume", "", 0.75f});
  Animator& a = PlayClip(Keep(std::move(clip)));
  // The listener joins after the animator and no Rebind follows: unlike curve targets, a receiver
  // only has to be there before time advances.
  auto& l = a.gameObject().AddComponent<Listener>();
  a.Advance(0.1f);
  EXPECT_EQ(l.shows, 1);  // an event at 0 fires as the state starts
  EXPECT_TRUE(l.texts.empty());
  a.Advance(0.4f);  // up to 0.5: not yet (an event fires once time has passed it)
  EXPECT_TRUE(l.texts.empty());
  a.Advance(0.1f);
  EXPECT_EQ(l.texts, std::vector<std::string>{"hello"});
  a.Advance(1.0f);  // the last event sits at the clip's end
  EXPECT_FLOAT_EQ(l.lastFloat, 0.75f);
  a.Advance(1.0f);  // a clip that does not loop fires each event once
  EXPECT_EQ(l.shows, 1);
  EXPECT_EQ(l.texts.size(), 1u);
}

TEST_F(ClipTest, LoopingClipsFireTheirEventsEveryLoop) {
  auto clip = std::make_unique<AnimationClip>("Step");
  clip->loop = true;
  clip->duration = 0.5f;
  clip->AddEvent({0.25f, "OnShown"});
  Animator& a = PlayClip(Keep(std::move(clip)));
  auto& l = a.gameObject().AddComponent<Listener>();
  // The events fall at 0.25, 0.75, 1.25 and 1.75 s; the next, at 2.25, lies beyond this frame. The
  // second that follows ends at 3.1 s and adds 2.25 and 2.75, which makes six.
  a.Advance(2.1f);  // one long frame covering four loops
  EXPECT_EQ(l.shows, 4);
  Step(60);  // one more second in frames
  EXPECT_EQ(l.shows, 6);
}

TEST_F(ClipTest, AnEventNobodyReceivesLogsOneError) {
  auto clip = std::make_unique<AnimationClip>("Lonely");
  clip->loop = true;
  clip->duration = 0.2f;
  clip->AddEvent({0.1f, "NoSuchMethod"});
  Animator& a = PlayClip(Keep(std::move(clip)));
  // Five loops reach the event five times, at 0.1, 0.3, 0.5, 0.7 and 0.9 s, yet the error is
  // logged once.
  a.Advance(1.0f);
  EXPECT_EQ(log_.Count(LogLevel::Error), 1u);
  EXPECT_TRUE(log_.ContainsSubstring(LogLevel::Error,
                                     "AnimationEvent 'NoSuchMethod' on animation 'Lonely"));
}

TEST_F(ClipTest, AReceiverMayDeactivateItsOwnObject) {
  auto clip = std::make_unique<AnimationClip>("Hide");
  clip->duration = 1.0f;
  clip->AddEvent({0.5f, "Vanish"});
  // 0.1 s after Vanish is about six frames later, so this event would need the animator to keep
  // running in later frames.
  clip->AddEvent({0.6f, "OnShown"});
  Animator& a = PlayClip(Keep(std::move(clip)));
  auto& l = a.gameObject().AddComponent<Listener>();
  Step(60);
  EXPECT_FALSE(a.gameObject().activeSelf());
  EXPECT_EQ(l.shows, 0);  // the animator stopped with its object
}

TEST_F(ClipTest, StatesWithoutACurveWriteTheStartingValueBackUnlessTheySayNot) {
  // One trigger walks the chain Moved, Rest, Keep, Free. A transition uses the trigger up, so each
  // SetTrigger moves one state on. Zero durations leave no blend, which is why x can be compared
  // exactly after a single Advance.
  engine::AnimatorController& c = Controller();
  c.AddParameter("Next", engine::AnimatorControllerParameterType::Trigger);
  c.AddState("Moved", &MoveX("Moved", 5, 5));
  // Has no clip, so x goes from 5 back to the bound value 1 only because this flag is on.
  c.AddState("Rest").writeDefaultValues = true;
  // The flag makes no difference to a property the state does animate: x becomes 7 here.
  c.AddState("Keep", &MoveX("KeepMoving", 7, 7)).writeDefaultValues = false;
  c.AddState("Free").writeDefaultValues = false;
  c.AddTransition("Moved", "Rest").When("Next").Duration(0.0f);
  c.AddTransition("Rest", "Keep").When("Next").Duration(0.0f);
  c.AddTransition("Keep", "Free").When("Next").Duration(0.0f);
  Animator& a = Animate(c);
  a.transform().SetLocalPosition({1, 0, 0});
  a.Rebind();  // x = 1 is the value to go back to
  a.Advance(0.1f);
  EXPECT_FLOAT_EQ(X(a), 5.0f);
  a.SetTrigger("Next");
  a.Advance(0.1f);
  EXPECT_FLOAT_EQ(X(a), 1.0f);
  a.SetTrigger("Next");
  a.Advance(0.1f);
  EXPECT_FLOAT_EQ(X(a), 7.0f);
  a.SetTrigger("Next");
  a.Advance(0.1f);
  a.transform().SetLocalPosition({3, 0, 0});  // code moves it; "Free" leaves it there
  a.Advance(0.1f);
  EXPECT_FLOAT_EQ(X(a), 3.0f);
}

}  // namespace
