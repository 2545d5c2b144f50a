/*
 * Fills the engine's scene with a small showcase: an island, a plank bridge over water, one runner
 * looping along the course and another celebrating on the spot. Assets are made first and handed
 * to the engine's asset store, because the scene objects refer to them by plain pointer. After the
 * build, DemoRunner moves the first runner in Update and feeds its speed to the animator, and
 * DemoFollowCamera trails it in LateUpdate, once that frame's movement is done.
 */
#include "app/RenderDemo.h"

#include <cmath>
#include <memory>
#include <string>

#include "engine/anim/AnimTypes.h"
#include "engine/anim/Animator.h"
#include "engine/anim/ProceduralHumanoid.h"
#include "engine/app/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/math/Quat.h"
#include "engine/math/Vector.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureFactory.h"

namespace stackbridge {

using namespace engine;

namespace {

constexpr float kBridgeStart = 5.0f;  // z where the island ends and the water begins
constexpr float kPlankStep = 0.5f;    // z between plank centres
constexpr float kRunnerSpeed = 4.5f;  // units per second
// The middle of the island, which spans z -21 to 5, so each lap has a run-up of 13 units before
// the bridge.
constexpr float kLoopStart = -8.0f;

// Runs straight down the course and starts over once past the end of the bridge.
class DemoRunner : public Behaviour {
 public:
  float speed = kRunnerSpeed;
  // The far edge of the bridge: plank i is centred at 5.25 + 0.5 * i, so the last one ends its
  // step exactly here.
  float endZ = kBridgeStart + kRenderDemoPlanks * kPlankStep;
  void Update() override {
    Vector3 p = transform().position();
    p.z += speed * Time::deltaTime();
    // The overshoot is dropped, so each lap starts from the same z.
    if (p.z > endZ) p.z = kLoopStart;
    transform().SetPosition(p);
    // Written every frame; at 4.5 it is above the 0.1 threshold in RunnerController, which takes
    // the figure from Idle to Run.
    if (auto* a = GetComponent<Animator>()) a->SetFloat("RunningSpeed", speed);
  }
};

// Follows a target from behind and above, looking down the course.
class DemoFollowCamera : public Behaviour {
 public:
  Ref<Transform> target;
  Vector3 offset{0.0f, 7.5f, -8.5f};
  // State that SmoothDamp carries from one frame to the next; it has to persist between calls and
  // be cleared on a snap.
  Vector3 velocity{0.0f};
  void LateUpdate() override {
    Transform* t = target.Get();
    if (t == nullptr) return;
    Vector3 goal = t->position() + offset;
    // Keeps the camera at least 5 units up; with the 7.5 offset this matters only for a target
    // below y = -2.5.
    goal.y = std::max(goal.y, 5.0f);
    Vector3 p = transform().position();
    // A target that wrapped round snaps the camera instead of flying it back.
    if (Vec3::Distance(p, goal) > 30.0f) {
      p = goal;
      velocity = Vector3(0.0f);
    }
    transform().SetPosition(Vec3::SmoothDamp(p, goal, velocity, 0.25f, Time::deltaTime()));
    // Down the course over the runner's head, with a band of sky above the far water.
    const Vector3 look = t->position() + Vector3(0.0f, 0.6f, 9.0f);
    // Uses the position set just above, so the move has to come first. In the settled pose the
    // view drops 6.9 units over 17.5, about 21 degrees downwards.
    transform().SetRotation(Quat::LookRotation(look - transform().position()));
  }
};

// Moves ownership to the engine's asset store and returns a reference, whose address the
// materials, renderers and animators then hold. An asset must therefore stay in the store as long
// as the scene uses it.
template <class T>
T& Keep(Engine& e, const std::string& name, std::unique_ptr<T> asset) {
  return e.assets().Add<T>(name, std::move(asset));
}

// The mesh and material are shared by pointer, not copied: changing a material's colour later
// changes every object built with it. Without a parent the object stands at the top of the scene.
GameObject& MeshObject(Scene& scene, const char* name, Mesh& mesh, Material& material,
                       Transform* parent = nullptr) {
  GameObject& go = scene.CreateGameObject(name, parent);
  go.AddComponent<MeshFilter>().sharedMesh = &mesh;
  go.AddComponent<MeshRenderer>().sharedMaterials = {&material};
  return go;
}

// Controller shared by both runners. Idle and Run switch on RunningSpeed around 0.1, and the Win
// trigger can interrupt either. No transition leads from Win back to Idle or Run, so a runner that
// has won keeps celebrating.
AnimatorController& RunnerController(Engine& e) {
  auto c = std::make_unique<AnimatorController>("Demo/Runner");
  c->AddParameter("RunningSpeed", AnimatorControllerParameterType::Float);
  c->AddParameter("Win", AnimatorControllerParameterType::Trigger);
  c->AddState("Idle").tag = "Idle";
  c->AddState("Run").tag = "Run";
  c->AddState("Win").tag = "Dance";
  c->AddTransition("Idle", "Run").WhenGreater("RunningSpeed", 0.1f).Duration(0.15f);
  c->AddTransition("Run", "Idle").WhenLess("RunningSpeed", 0.1f).Duration(0.2f);
  c->AddAnyStateTransition("Win").When("Win").Duration(0.3f);
  return Keep(e, "Demo/Runner", std::move(c));
}

// A clip-driven marker: bobs and pulses between two yellows.
AnimatorController& MarkerController(Engine& e) {
  auto clip = std::make_unique<AnimationClip>("Demo/MarkerBob");
  clip->loop = true;
  // First and last keys are equal, so the 0.9 second loop closes without a jump. The curve drives
  // the local height itself, replacing the marker's own value, which is why it starts at the same
  // 1.8.
  clip->SetCurve("", "Transform", "localPosition.y",
                 AnimationCurve({{0.0f, 1.8f, 0, 0}, {0.45f, 2.0f, 0, 0}, {0.9f, 1.8f, 0, 0}}));
  // A quarter turn per loop: the marker mesh has four sides, so 90 degrees looks like 0 and the
  // jump back does not show.
  clip->SetCurve("", "Transform", "localEulerAngles.y",
                 AnimationCurve::Linear(0.0f, 0.0f, 0.9f, 90.0f));
  // Red, green, blue and alpha in turn. Only green moves, from 0.78 to 0.95 and back in step with
  // the bob, which shifts the yellow.
  clip->SetColorCurves(
      "", "Renderer", "material._Color", AnimationCurve::Constant(0.0f, 0.9f, 1.0f),
      AnimationCurve({{0.0f, 0.78f, 0, 0}, {0.45f, 0.95f, 0, 0}, {0.9f, 0.78f, 0, 0}}),
      AnimationCurve::Constant(0.0f, 0.9f, 0.1f), AnimationCurve::Constant(0.0f, 0.9f, 1.0f));
  // The clip is stored before the controller is made, because the Bob state keeps its address.
  AnimationClip& bob = Keep(e, "Demo/MarkerBob", std::move(clip));
  auto c = std::make_unique<AnimatorController>("Demo/MarkerController");
  c->AddState("Bob", &bob);
  return Keep(e, "Demo/MarkerController", std::move(c));
}

}  // namespace

void BuildRenderDemo(Engine& engine) {
  // Both registrations come before the first component of these kinds is added to the scene.
  RegisterRenderTypes();
  RegisterAnimationTypes();
  Scene& scene = engine.scene();

  // ---- assets ----
  TextureFactory::SkyColors skyColors;
  auto faces = TextureFactory::SkyFaces(256, skyColors, 7);
  // Listed in the order in which SkyFaces returns its images: index i pairs the two, so reordering
  // one side alone would put pictures on the wrong faces.
  const char* faceProps[] = {"_FrontTex", "_BackTex", "_LeftTex",
                             "_RightTex", "_UpTex",   "_DownTex"};
  auto& sky = Keep(engine, "Demo/Sky", std::make_unique<Material>("Demo/Sky", "Skybox/6 Sided"));
  for (int i = 0; i < 6; ++i) {
    // Read before the move on the next line, which leaves faces[i] null.
    const std::string name = "Demo/" + faces[i]->name();
    Texture2D& face = Keep(engine, name, std::move(faces[i]));
    sky.SetTexture(faceProps[i], &face);
  }

  auto& sandTex = Keep(engine, "Demo/SandTiles",
                       TextureFactory::Tiles(256, 4, Color(0.97f, 0.78f, 0.50f),
                                             Color(0.86f, 0.64f, 0.40f), 0.06f, 3));
  auto& woodTex = Keep(
      engine, "Demo/WoodGrain",
      TextureFactory::WoodGrain(128, 64, Color(1.0f, 0.93f, 0.80f), Color(0.78f, 0.62f, 0.45f), 5));
  auto& rippleTex = Keep(engine, "Demo/Ripples", TextureFactory::Ripples(256, 11));
  auto& softTex = Keep(engine, "Demo/SoftCircle", TextureFactory::SoftCircle(64, 0.55f));
  auto& flameTex = Keep(engine, "Demo/Flame", TextureFactory::Flame(64));

  auto& groundMesh =
      Keep(engine, "Demo/Ground", MeshFactory::RoundedBox({16.0f, 1.2f, 26.0f}, 0.35f, 2));
  // Cells of 2 by 2 units: 140 / 70 and 420 / 210.
  auto& waterMesh = Keep(engine, "Demo/Water", MeshFactory::Plane({140.0f, 420.0f}, 70, 210));
  auto& plankMesh = Keep(engine, "Demo/Plank", MeshFactory::Plank({1.3f, 0.12f, 0.46f}, 0.035f));
  auto& bodyMesh = Keep(engine, "Demo/RunnerBody", MeshFactory::RunnerBody(0.62f, 0.27f, 12));
  auto& headMesh = Keep(engine, "Demo/Head", MeshFactory::Sphere(0.2f, 12, 8));
  auto& limbMesh = Keep(engine, "Demo/Limb", MeshFactory::Capsule(0.075f, 0.32f, 8, 3));
  auto& trunkMesh = Keep(engine, "Demo/Trunk", MeshFactory::Cylinder(0.14f, 1.4f, 7));
  auto& crownMesh = Keep(engine, "Demo/Crown", MeshFactory::Sphere(0.85f, 7, 5, true));
  auto& markerMesh =
      Keep(engine, "Demo/Marker",
           MeshFactory::Lathe({{0.0f, 0.0f}, {0.2f, 0.34f}, {0.0f, 0.34f}}, 4, true, "Marker"));

  auto& groundMat =
      Keep(engine, "Demo/GroundMat", std::make_unique<Material>("Demo/Ground", "Lit"));
  groundMat.SetMainTexture(&sandTex);
  // In the same proportion as the ground's 16 by 26 units, one repeat for every 8 units each way,
  // so the tiles stay square.
  groundMat.SetMainTextureScale({2.0f, 3.25f});
  auto& waterMat =
      Keep(engine, "Demo/WaterMat", std::make_unique<Material>("Demo/Water", "Lit/Water"));
  waterMat.SetMainTexture(&rippleTex);
  auto& plankMat =
      Keep(engine, "Demo/PlankMat", std::make_unique<Material>("Demo/Plank", "Lit/Tinted"));
  plankMat.SetMainTexture(&woodTex);
  auto& trunkMat = Keep(engine, "Demo/TrunkMat", std::make_unique<Material>("Demo/Trunk", "Lit"));
  trunkMat.SetColor(Color(0.55f, 0.36f, 0.22f));
  auto& crownMat = Keep(engine, "Demo/CrownMat", std::make_unique<Material>("Demo/Crown", "Lit"));
  crownMat.SetColor(Color(0.35f, 0.78f, 0.35f));
  auto& markerMat =
      Keep(engine, "Demo/MarkerMat", std::make_unique<Material>("Demo/Marker", "Unlit"));
  markerMat.SetColor(Color(1.0f, 0.85f, 0.1f));
  auto& fireMat =
      Keep(engine, "Demo/FireMat", std::make_unique<Material>("Demo/Fire", "Particles/Additive"));
  fireMat.SetMainTexture(&flameTex);
  auto& confettiMat = Keep(engine, "Demo/ConfettiMat",
                           std::make_unique<Material>("Demo/Confetti", "Particles/Alpha Blended"));
  confettiMat.SetMainTexture(&softTex);

  // Runner colours: two of the palette, and the runners' own copies of the plank material.
  const Color orange(0.98f, 0.45f, 0.18f), blue(0.22f, 0.52f, 0.98f);
  auto& runnerA = Keep(engine, "Demo/RunnerA", std::make_unique<Material>("Demo/RunnerA", "Lit"));
  runnerA.SetColor(orange);
  auto& runnerB = Keep(engine, "Demo/RunnerB", std::make_unique<Material>("Demo/RunnerB", "Lit"));
  runnerB.SetColor(blue);
  // Copied after the wood texture was set on plankMat, so the copies carry it along. Each copy has
  // its own tint: 35 percent of the way from white to orange for the bridge, 60 percent for the
  // carried stack, which makes the stack stand out.
  auto bridgeCopy = std::make_unique<Material>(plankMat);
  bridgeCopy->SetName("Demo/Plank_A");
  bridgeCopy->SetColor("_TintColor", Color::Lerp(Color::white, orange, 0.35f));
  auto& bridgeMat = Keep(engine, "Demo/Plank_A", std::move(bridgeCopy));
  auto stackCopy = std::make_unique<Material>(plankMat);
  stackCopy->SetColor("_TintColor", Color::Lerp(Color::white, orange, 0.6f));
  auto& stackMat = Keep(engine, "Demo/PlankStack_A", std::move(stackCopy));

  AnimatorController& runnerCtrl = RunnerController(engine);
  AnimatorController& markerCtrl = MarkerController(engine);

  // ---- environment ----
  RenderSettings& rs = RenderSettings::Of(scene);
  rs.skybox = &sky;
  rs.fog = true;
  // The same colour as the sky's horizon and the camera's background, so distant water melts into
  // the sky. Fog is complete at 95 units, well before the far plane at 200 cuts the water off.
  rs.fogColor = skyColors.horizon;
  rs.fogStartDistance = 30.0f;
  rs.fogEndDistance = 95.0f;
  rs.ambientSkyColor = Color(0.40f, 0.46f, 0.58f);
  rs.ambientEquatorColor = Color(0.36f, 0.38f, 0.40f);
  rs.ambientGroundColor = Color(0.26f, 0.24f, 0.22f);

  GameObject& sun = scene.CreateGameObject("Sun");
  sun.transform().SetRotation(Quat::Euler(52.0f, -35.0f, 0.0f));
  auto& light = sun.AddComponent<Light>();
  light.color = Color(1.0f, 0.96f, 0.88f);
  light.intensity = 0.72f;
  light.shadowStrength = 0.55f;
  light.shadowDistance = 40.0f;

  // ---- course ----
  GameObject& island = MeshObject(scene, "Island", groundMesh, groundMat);
  // Half of the 1.2 height below zero puts the top at y = 0, where the runners' feet are. Half of
  // the 26 depth before kBridgeStart makes the island end exactly where the planks begin.
  island.transform().SetPosition({0.0f, -0.6f, kBridgeStart - 13.0f});
  GameObject& water = MeshObject(scene, "Water", waterMesh, waterMat);
  // Centred far ahead, the plane reaches from z -60 to 360, beyond what the camera sees. It lies
  // 0.45 below the walking surface.
  water.transform().SetPosition({0.0f, -0.45f, 150.0f});
  water.GetComponent<MeshRenderer>()->shadowCastingMode = ShadowCastingMode::Off;

  GameObject& bridge = scene.CreateGameObject("Bridge");
  for (int i = 0; i < kRenderDemoPlanks; ++i) {
    GameObject& plank = MeshObject(scene, "Plank", plankMesh, bridgeMat, &bridge.transform());
    // Laid by hand: a little play in position and angle.
    const float jx = 0.04f * std::sin(i * 12.9898f), jy = 2.5f * std::sin(i * 78.233f);
    // The first centre is half a step past the island's edge. Planks are 0.46 deep on a step of
    // 0.5, leaving gaps of 0.04, and their tops are at y = 0, level with the island.
    plank.transform().SetLocalPosition({jx, -0.06f, kBridgeStart + 0.25f + i * kPlankStep});
    plank.transform().SetLocalRotation(Quat::Euler(0.0f, jy, 0.0f));
  }

  const Vector3 trees[] = {{-5.5f, 0.0f, -2.0f}, {5.8f, 0.0f, -9.0f}, {-6.0f, 0.0f, -14.0f}};
  for (const Vector3& at : trees) {
    GameObject& trunk = MeshObject(scene, "Trunk", trunkMesh, trunkMat);
    // Half of the trunk's 1.4 height, so its foot is on the ground. The crown, of radius 0.85
    // around 1.9, reaches down to 1.05 and hides the trunk's top.
    trunk.transform().SetPosition(at + Vector3(0.0f, 0.7f, 0.0f));
    GameObject& crown = MeshObject(scene, "Crown", crownMesh, crownMat);
    crown.transform().SetPosition(at + Vector3(0.0f, 1.9f, 0.0f));
  }

  // ---- runners ----
  const HumanoidFigure partsA{&bodyMesh, &headMesh, &limbMesh, &runnerA, &runnerA};
  const HumanoidFigure partsB{&bodyMesh, &headMesh, &limbMesh, &runnerB, &runnerB};

  GameObject& a = scene.CreateGameObject("RunnerA");
  a.transform().SetPosition({0.0f, 0.0f, -4.0f});
  a.AddComponent<Animator>().runtimeAnimatorController = &runnerCtrl;
  // The parameter name must match the one declared in RunnerController and written by DemoRunner.
  ProceduralHumanoid::BuildFigure(a, partsA).speedParameter = "RunningSpeed";
  a.AddComponent<DemoRunner>();
  GameObject& stack = scene.CreateGameObject("Stack", &a.transform());
  stack.transform().SetLocalPosition({0.0f, 0.78f, -0.38f});
  for (int i = 0; i < 6; ++i) {
    GameObject& p = MeshObject(scene, "StackPlank", plankMesh, stackMat, &stack.transform());
    // The planks are 0.12 thick and 0.13 apart, so a thin gap keeps their faces from touching. The
    // scale below leaves the height at 1 for this reason, and shrinks only width and depth.
    p.transform().SetLocalPosition({0.0f, i * 0.13f, 0.0f});
    p.transform().SetLocalScale(Vector3(0.62f, 1.0f, 0.75f));
  }
  GameObject& fire = scene.CreateGameObject("Fire", &a.transform());
  // Behind the stack, so the flames that stream back off the runner stay in view.
  fire.transform().SetLocalPosition({0.0f, 0.75f, -0.6f});
  fire.transform().SetLocalRotation(Quat::Euler(-90.0f, 0.0f, 0.0f));  // the cone points up
  auto& flames = fire.AddComponent<ParticleSystem>();
  flames.material = &fireMat;
  // Flames already emitted stay where they were in the world while the runner moves on, which
  // draws them out into a trail.
  flames.simulationSpace = ParticleSystemSimulationSpace::World;
  flames.rateOverTime = 90.0f;
  flames.startLifetime = {0.45f, 0.85f};
  flames.startSpeed = {1.6f, 2.8f};
  flames.startSize = {0.5f, 0.95f};
  flames.startRotation = {-20.0f, 20.0f};
  flames.startColor = Color(1.0f, 0.38f, 0.08f, 0.75f);
  flames.randomStartColor = true;
  flames.startColor2 = Color(1.0f, 0.7f, 0.2f, 0.75f);
  flames.shapeRadius = 0.42f;
  flames.shapeAngle = 12.0f;
  // Alpha goes to zero by the end of a particle's life, so flames fade out instead of vanishing;
  // they also shrink to 35 percent.
  flames.colorOverLifetimeEnd = Color(1.0f, 0.3f, 0.1f, 0.0f);
  flames.sizeOverLifetime = AnimationCurve::Linear(0.0f, 1.0f, 1.0f, 0.35f);
  flames.randomSeed = 17;

  GameObject& b = scene.CreateGameObject("RunnerB");
  b.transform().SetPosition({2.3f, 0.0f, 3.2f});
  // 180 degrees would face straight back towards the following camera; the extra 20 turn the
  // figure slightly aside.
  b.transform().SetRotation(Quat::Euler(0.0f, 200.0f, 0.0f));
  auto& animB = b.AddComponent<Animator>();
  animB.runtimeAnimatorController = &runnerCtrl;
  ProceduralHumanoid::BuildFigure(b, partsB).speedParameter = "RunningSpeed";
  // Fired once while building, after the controller that declares the trigger is in place. This
  // runner gets no DemoRunner, so it stays on its spot.
  animB.SetTrigger("Win");
  GameObject& confetti = scene.CreateGameObject("Confetti", &b.transform());
  confetti.transform().SetLocalPosition({0.0f, 2.2f, 0.0f});
  auto& bits = confetti.AddComponent<ParticleSystem>();
  bits.material = &confettiMat;
  bits.shape = ParticleSystemShapeType::Hemisphere;
  bits.shapeRadius = 0.4f;
  bits.simulationSpace = ParticleSystemSimulationSpace::World;
  bits.rateOverTime = 25.0f;
  // Forty pieces at the start, on top of the steady 25 a second, so the effect does not begin
  // thinly.
  bits.bursts = {{0.0f, 40, 40, 1, 0.01f}};
  bits.startLifetime = {1.2f, 2.0f};
  bits.startSpeed = {2.0f, 3.5f};
  bits.startSize = {0.16f, 0.28f};
  bits.gravityModifier = 0.35f;
  bits.drag = 0.6f;
  bits.startColor = Color(1.0f, 0.25f, 0.45f);
  bits.randomStartColor = true;
  bits.startColor2 = Color(1.0f, 0.9f, 0.15f);
  bits.colorOverLifetimeEnd = Color(1.0f, 1.0f, 1.0f, 0.0f);
  bits.randomSeed = 23;
  // The same tilt as the fire's, pointing the hemisphere upwards.
  confetti.transform().SetLocalRotation(Quat::Euler(-90.0f, 0.0f, 0.0f));

  // A child of the first runner, so it follows along while its own animator moves it only relative
  // to the runner.
  GameObject& marker = MeshObject(scene, "Marker", markerMesh, markerMat, &a.transform());
  marker.transform().SetLocalPosition({0.0f, 1.8f, 0.0f});
  marker.GetComponent<MeshRenderer>()->shadowCastingMode = ShadowCastingMode::Off;
  marker.AddComponent<Animator>().runtimeAnimatorController = &markerCtrl;

  // ---- camera ----
  GameObject& camGo = scene.CreateGameObject("Main Camera");
  auto& cam = camGo.AddComponent<Camera>();
  cam.fieldOfView = 55.0f;
  cam.nearClipPlane = 0.3f;
  cam.farClipPlane = 200.0f;
  cam.backgroundColor = skyColors.horizon;
  // The same numbers as DemoFollowCamera's offset, so the camera begins at its goal and does not
  // glide in on the first frames. Change both together.
  camGo.transform().SetPosition(a.transform().position() + Vector3(0.0f, 7.5f, -8.5f));
  camGo.AddComponent<DemoFollowCamera>().target = &a.transform();
}

}  // namespace stackbridge
