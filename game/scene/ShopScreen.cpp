/*
 * Builds the shop in one pass: a small 3D stage whose camera draws into a texture, and a screen
 * that shows this texture above one page of skin slots and buttons per rarity. BuildShop makes the
 * texture first, then the stage that draws into it, then the interface, and joins them by storing
 * pointers in the screen and its panels. The three pages share the slot prefab, the name label,
 * the lock over the picture and the free-coins button. Looks are driven by animator parameters: a
 * panel or slot gets an animator, and rules beside it turn its bools into tints and visibility.
 * Controllers are kept in the AssetDb by name and reused.
 */
#include "game/scene/ShopScreen.h"

#include <array>
#include <memory>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/app/Engine.h"
#include "engine/core/AssetDb.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/math/Quat.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Button.h"
#include "engine/ui/GridLayoutGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/RawImage.h"
#include "engine/ui/RectTransform.h"
#include "game/foundation/PooledObject.h"
#include "game/foundation/UIInputBlocker.h"
#include "game/meta/PlayerSkinDef.h"
#include "game/round/CoreDef.h"
#include "game/round/CoreDefProvider.h"
#include "game/scene/CourseLayout.h"
#include "game/scene/GameAudio.h"
#include "game/services/TextWrapper.h"
#include "game/ui/FreeCoinsRVButton.h"
#include "game/ui/ScreenBuilder.h"
#include "game/ui/UICoversWorld.h"
#include "game/ui/UIMenuAnimations.h"
#include "game/ui/UIAnimatorLooks.h"
#include "game/ui/UICharacPanel.h"
#include "game/ui/UICharacSlot.h"
#include "game/ui/UIIncrementableCounter.h"
#include "game/ui/UIShop.h"
#include "game/ui/UIShopScene.h"

namespace game {

using engine::Color;
using engine::TextAnchor;
using engine::Vector2;
using engine::Vector3;
using namespace palette;

namespace {

// Close to the shape of the view that shows it: the 600 by 750 frame less 16 on each side leaves
// 568 by 718, a ratio of 0.79 against 0.80 here. Change the two together, or the runner looks
// stretched.
constexpr int kPreviewWidth = 400, kPreviewHeight = 500;  // texels of the stage's picture
// Far from the course, below it: nothing of the round comes near.
const Vector3 kStagePosition(0.0f, -600.0f, 0.0f);
const Color kStageBackground(0.80f, 0.89f, 1.0f);
// The face colour GreyWhenOff gives a button while its bool is false.
const Color kGrey(0.62f, 0.65f, 0.72f);

// Makes a controller that animates nothing: its one state has no clip, and it is there to hold
// bools that UIAnimatorLooks rules refer to. An existing controller of the same name is returned
// as it is and `bools` is then ignored, so one name must go with one set of bools.
engine::AnimatorController& ParameterAnimator(engine::AssetDb& assets, const char* name,
                                              std::initializer_list<const char*> bools) {
  if (auto* made = assets.Find<engine::AnimatorController>(name)) return *made;
  auto controller = std::make_unique<engine::AnimatorController>(name);
  for (const char* b : bools) controller->AddParameter(b, engine::AnimatorControllerParameterType::Bool);
  controller->AddState("Idle", nullptr);
  return assets.Add(name, std::move(controller));
}

// "TooExpensive" shakes the element sideways for a third of a second.
engine::AnimatorController& ShakeAnimator(engine::AssetDb& assets) {
  // The name is the key for reuse: a second page asking for the shake gets the controller the
  // first one made, and the clip is not built again.
  const char* name = "UI/ShakeAnimator";
  if (auto* made = assets.Find<engine::AnimatorController>(name)) return *made;
  auto clip = std::make_unique<engine::AnimationClip>("UI/Shake");
  // Each swing is smaller than the one before (-26, 22, -16, 10) and the last key is back at 0, so
  // the element ends the shake where it began.
  clip->SetCurve("", "Transform", "localPosition.x",
                 engine::AnimationCurve({{0.0f, 0.0f}, {0.05f, -26.0f}, {0.11f, 22.0f},
                                         {0.17f, -16.0f}, {0.23f, 10.0f}, {0.32f, 0.0f}}));
  // The x and y scales have the same keys, so the element swells evenly, by 6 percent at 0.08 s,
  // and is back at its own size when the shake ends at 0.32 s.
  clip->SetCurve("", "Transform", "localScale.x",
                 engine::AnimationCurve({{0.0f, 1.0f}, {0.08f, 1.06f}, {0.32f, 1.0f}}));
  clip->SetCurve("", "Transform", "localScale.y",
                 engine::AnimationCurve({{0.0f, 1.0f}, {0.08f, 1.06f}, {0.32f, 1.0f}}));
  // The clip goes into the AssetDb before the controller is put together, because the Shake state
  // keeps a pointer to it and needs the address that lasts.
  engine::AnimationClip& shake = assets.Add("UI/Shake", std::move(clip));
  auto controller = std::make_unique<engine::AnimatorController>(name);
  controller->AddParameter("TooExpensive", engine::AnimatorControllerParameterType::Trigger);
  controller->AddState("Idle", nullptr);
  controller->AddState("Shake", &shake);
  // Leaving from any state, Shake itself included, lets a second refused tap start the shake again
  // from its first key instead of waiting for the running one to finish.
  auto& again = controller->AddAnyStateTransition("Shake").When("TooExpensive").Duration(0.0f);
  again.canTransitionToSelf = true;
  // An exit time of 1 is the end of the clip, so Idle is entered after the last keys have put
  // position and scale back.
  controller->AddTransition("Shake", "Idle").ExitTime(1.0f).Duration(0.0f);
  return assets.Add(name, std::move(controller));
}

// The stand: "Rotate" turns it slowly, "Reset" starts the turn again from facing the camera.
engine::AnimatorController& StandAnimator(engine::AssetDb& assets) {
  const char* name = "Shop/StandAnimator";
  if (auto* made = assets.Find<engine::AnimatorController>(name)) return *made;
  auto clip = std::make_unique<engine::AnimationClip>("Shop/StandTurn");
  // 360 degrees in 9 seconds is 40 degrees a second. The curve is linear and ends at the same
  // angle it starts from, so the loop has no visible seam or change of speed.
  clip->SetCurve("", "Transform", "localEulerAngles.y",
                 engine::AnimationCurve::Linear(0.0f, 0.0f, 9.0f, 360.0f));
  clip->loop = true;
  engine::AnimationClip& turn = assets.Add("Shop/StandTurn", std::move(clip));
  auto controller = std::make_unique<engine::AnimatorController>(name);
  controller->AddParameter("Rotate", engine::AnimatorControllerParameterType::Bool);
  controller->AddParameter("Reset", engine::AnimatorControllerParameterType::Trigger);
  controller->AddState("Still", nullptr);
  controller->AddState("Turn", &turn);
  // These two transitions make the state follow the Rotate bool: Turn while it is true, Still once
  // it is false, without a blend either way.
  controller->AddTransition("Still", "Turn").When("Rotate").Duration(0.0f);
  controller->AddTransition("Turn", "Still").WhenNot("Rotate").Duration(0.0f);
  // Both conditions must hold, so a Reset while Rotate is false does not set the stand turning.
  // The transition may go from Turn to Turn, which is what starts a running turn over from 0
  // degrees.
  auto& reset = controller->AddAnyStateTransition("Turn").When("Reset").When("Rotate").Duration(0.0f);
  reset.canTransitionToSelf = true;
  return assets.Add(name, std::move(controller));
}

// One cell of the grid: the thumbnail in a frame that turns gold when selected, a lock with
// the price over a locked skin, a check on the worn one, the gacha's glow, and a star burst
// on the slot a draw gave. The slot without a skin shows a question mark.
UICharacSlot& SlotPrefab(engine::AssetDb& assets) {
  // The builder works on the prefab scene here, not on the shop's canvas, so the template's nodes
  // are made apart from the screen.
  ScreenBuilder ui(assets.prefabScene(), assets);
  engine::GameObject& rootGo = assets.CreatePrefab("UI/SkinSlot");
  auto& root = rootGo.AddComponent<engine::RectTransform>();
  root.SetSizeDelta({170, 170});
  rootGo.AddComponent<PooledObject>();
  // The negative insets push the glow 14 units out on each side, 198 across on a 170 slot. It is
  // added first so the frame and face, drawn after it, leave just its rim showing.
  engine::Image& glow =
      ui.Panel(root, "Glow", Place::Fill(-14, -14, -14, -14), "UI/PanelSmall", kGold);
  engine::Image& frame = ui.Picture(root, "UI/PanelSmall", Color::white);
  (void)frame;
  engine::Image& face = ui.Panel(root, "Face", Place::Fill(), "UI/PanelSmall", Color::white);
  // The face takes the taps and is also the button's target graphic, so the darkening on a press
  // and the tint of the Selected rule fall on the same image.
  face.raycastTarget = true;
  auto& button = rootGo.AddComponent<engine::Button>();
  button.targetGraphic = &face;
  button.colors.pressedColor = Color(0.82f, 0.82f, 0.82f);
  engine::Image& thumb = ui.Panel(root, "Thumb", Place::Fill(10, 10, 10, 10), "UI/White", Color::white);
  // Keeps a skin's picture in its own proportions when it is not square like the slot.
  thumb.preserveAspect = true;
  TextStyle mark = TextStyle::Title(110);
  mark.color = kBlue;
  TextWrapper& question = ui.Label(root, "Random", Place::Fill(), Plain("?"), mark);

  // The veil, the padlock and the price hang under one node, so the Unlocked rule below can hide
  // them together by switching a single object.
  engine::RectTransform& lock = ui.Node(root, "Lock", Place::Fill(10, 10, 10, 10));
  ui.Picture(lock, "UI/PanelSmall", Color(0.05f, 0.08f, 0.2f, 0.45f));
  ui.Panel(lock, "Icon", Place::Top({0, -14}, {64, 64}), "UI/Lock", Color::white);
  engine::RectTransform& price = ui.Node(lock, "Price", Place::BottomBar(6, 52, 6));
  ui.Panel(price, "Coin", Place::Left({4, 0}, {40, 40}), "UI/Coin", Color::white);
  // The text starts 46 units in, clear of the coin, which takes 4 to 44. It stays empty until a
  // price is written through the slot's priceLabel.
  TextWrapper& priceText = ui.Label(price, "Amount", Place::Fill(46, 0, 0, 0), Plain(""),
                                    TextStyle::Title(40).Align(TextAnchor::MiddleLeft).Fit());

  engine::Image& check = ui.Panel(root, "Current", Place::TopRight({10, 10}, {58, 58}), "UI/Circle", kGreen);
  ui.Panel(check, "Mark", Place::Fill(10, 10, 10, 10), "UI/Check", Color::white);
  engine::Image& star = ui.Panel(root, "Result", Place::Center({0, 0}, {230, 230}), "UI/Star",
                                 Color(1.0f, 0.85f, 0.2f, 0.85f));
  star.gameObject().AddComponent<UIShowFor>().seconds = 1.6f;
  // Hidden in the template, so a slot does not come up with the star already showing; the slot
  // reaches it through gachaResultFx.
  star.gameObject().SetActive(false);

  auto& slot = rootGo.AddComponent<UICharacSlot>();
  slot.thumbnails = {&thumb};
  slot.priceLabel = &priceText;
  slot.emptyMark = &question.gameObject();
  slot.gachaResultFx = &star.gameObject();
  // The parameter of each look rule below must be one of these names, spelled the same. A new rule
  // needs its bool added here first.
  slot.animator = &AnimatorOn(rootGo, ParameterAnimator(assets, "UI/SkinSlotAnimator",
                                                        {"Current", "Selected", "Unlocked",
                                                         "Gacha", "GachaOn"}));
  auto& looks = rootGo.AddComponent<UIAnimatorLooks>();
  looks.animator = slot.animator;
  UIAnimatorLook selected;
  selected.parameter = "Selected";
  selected.tint = &face;
  selected.onColor = Color(1.0f, 0.9f, 0.55f);
  selected.offColor = Color::white;
  looks.rules.push_back(selected);
  UIAnimatorLook unlocked;
  unlocked.parameter = "Unlocked";
  // The reverse of the other visibility rules: the lock shows while Unlocked is false, so a slot
  // whose bool has not been set looks locked.
  unlocked.showWhenFalse = {&lock.gameObject()};
  looks.rules.push_back(unlocked);
  UIAnimatorLook current;
  current.parameter = "Current";
  current.showWhenTrue = {&check.gameObject()};
  looks.rules.push_back(current);
  UIAnimatorLook highlight;
  highlight.parameter = "GachaOn";
  highlight.showWhenTrue = {&glow.gameObject()};
  looks.rules.push_back(highlight);
  // The template itself is left inactive; the panels receive it as slotPrefab.
  rootGo.SetActive(false);
  return slot;
}

// A button whose face turns grey while its animator's bool says no.
engine::Animator& GreyWhenOff(engine::Button& button, engine::AssetDb& assets, const char* parameter,
                              const Color& on) {
  engine::GameObject& go = button.gameObject();
  // Buy uses the bool \"on\" and the tabs use \"On\". ParameterAnimator reuses by name alone, so
  // with one shared name the second kind of button would get a controller lacking its bool. The
  // first letter therefore picks between two names.
  engine::Animator& animator =
      AnimatorOn(go, ParameterAnimator(assets, parameter[0] == 'o' ? "UI/OnAnimator" : "UI/OnAnimatorCap",
                                       {parameter}));
  auto& looks = go.AddComponent<UIAnimatorLooks>();
  looks.animator = &animator;
  UIAnimatorLook rule;
  rule.parameter = parameter;
  // The tint goes on the image of the button's own object, so while this rule runs its two colours
  // decide the face, not the colour the button was built with.
  rule.tint = go.GetComponent<engine::Image>();
  rule.onColor = on;
  rule.offColor = kGrey;
  looks.rules.push_back(rule);
  return animator;
}

// Lays a coin and a number side by side and returns the counter that sits on the number's own
// object, for the caller to store in a panel or button. The text begins at 64, which leaves 8
// units after the 56 wide coin, and is empty until the counter writes it.
UIIncrementableCounter& PriceCounter(ScreenBuilder& ui, engine::Component& parent, const Place& place) {
  engine::RectTransform& row = ui.Node(parent, "Price", place);
  ui.Panel(row, "Coin", Place::Left({0, 0}, {56, 56}), "UI/Coin", Color::white);
  TextWrapper& text = ui.Label(row, "Amount", Place::Fill(64, 0, 0, 0), Plain(""),
                               TextStyle::Title(50).Align(TextAnchor::MiddleLeft).Fit());
  auto& counter = text.gameObject().AddComponent<UIIncrementableCounter>();
  counter.text = &text;
  return counter;
}

// Builds the stage's objects under one root and returns the UIShopScene on that root, which holds
// pointers to the camera, the stand's animator, the confetti and the container for the runner.
// `target` is kept by the camera as a pointer, so it must outlive the stage.
UIShopScene& BuildStage(engine::Engine& engine, AppController& app, CoreDef* coreDef,
                        engine::RenderTexture& target) {
  engine::Scene& scene = engine.scene();
  engine::AssetDb& assets = engine.assets();
  const int layer = CourseLayers::Preview;
  // Under the round definitions' provider, like every runner, far from where the course is.
  auto* provider = scene.FindObjectOfType<CoreDefProvider>(true);
  // Without a provider in the scene the root is made with no parent; the stage is still built.
  engine::GameObject& root =
      scene.CreateGameObject("ShopStage", provider != nullptr ? &provider->transform() : nullptr);
  // The camera draws this layer alone, and the objects below are each given it in turn. Give it to
  // a new object too, or it may be missing from the picture.
  root.SetLayer(layer);
  // This sets the world position, so the stage lands at the same spot whatever transform the
  // provider has.
  root.transform().SetPosition(kStagePosition);

  engine::GameObject& eye = scene.CreateGameObject("Camera", &root.transform());
  eye.SetLayer(layer);
  // From 1.25 up and 4.4 back, a 7 degree downward pitch drops about 0.54 by the time it reaches
  // the stand, so the view centres near height 0.71, around the middle of a runner.
  eye.transform().SetLocalPosition(Vector3(0.0f, 1.25f, -4.4f));
  eye.transform().SetLocalRotation(engine::Quat::Euler(7.0f, 0.0f, 0.0f));
  auto& cam = eye.AddComponent<engine::Camera>();
  cam.targetTexture = &target;
  cam.fieldOfView = 34.0f;
  cam.nearClipPlane = 0.5f;
  cam.farClipPlane = 20.0f;
  cam.clearFlags = engine::CameraClearFlags::SolidColor;
  cam.backgroundColor = kStageBackground;
  // One bit, that of the preview layer, keeps the course out of the picture. The light below has
  // the same mask, so it does not brighten the course.
  cam.cullingMask = 1 << layer;
  // The course keeps its own main camera; this one is there for the texture alone.
  cam.isMainCamera = false;

  engine::GameObject& sun = scene.CreateGameObject("Light", &root.transform());
  // From above the camera's left shoulder, onto the runner's front.
  sun.transform().SetRotation(engine::Quat::Euler(38.0f, 28.0f, 0.0f));
  auto& light = sun.AddComponent<engine::Light>();
  light.color = Color(1.0f, 0.97f, 0.92f);
  light.intensity = 0.95f;
  light.shadows = engine::LightShadows::None;
  light.cullingMask = 1 << layer;

  engine::GameObject& stand = scene.CreateGameObject("Stand", &root.transform());
  stand.SetLayer(layer);
  // The disc's mesh and material are looked up first and made just when absent, so a stage built
  // later in the same AssetDb shares them.
  engine::Mesh* disc = assets.Find<engine::Mesh>("Shop/StandMesh");
  if (disc == nullptr) disc = &assets.Add("Shop/StandMesh", engine::MeshFactory::Cylinder(1.05f, 0.22f, 40));
  engine::Material* top = assets.Find<engine::Material>("Shop/Stand");
  if (top == nullptr) {
    auto m = std::make_unique<engine::Material>("Shop/Stand", "Lit");
    m->SetColor(Color(1.0f, 0.78f, 0.32f));
    top = &assets.Add("Shop/Stand", std::move(m));
  }
  engine::GameObject& discGo = scene.CreateGameObject("Disc", &stand.transform());
  discGo.SetLayer(layer);
  // The disc is 0.22 high, so lowering it by half puts its top at height 0, the level of the
  // container's origin where the runner stands.
  discGo.transform().SetLocalPosition(Vector3(0.0f, -0.11f, 0.0f));
  discGo.AddComponent<engine::MeshFilter>().sharedMesh = disc;
  discGo.AddComponent<engine::MeshRenderer>().sharedMaterials = {top};
  // The turn clip has an empty path and so moves the stand itself. The disc and the container are
  // its children and turn with it, while the camera, light and confetti stay still.
  auto& standAnim = stand.AddComponent<engine::Animator>();
  standAnim.runtimeAnimatorController = &StandAnimator(assets);
  // Turned round: a runner faces +z, and the camera looks at it from -z.
  engine::GameObject& container = scene.CreateGameObject("PlayerContainer", &stand.transform());
  container.SetLayer(layer);
  container.transform().SetLocalRotation(engine::Quat::Euler(0.0f, 180.0f, 0.0f));

  engine::GameObject& fx = scene.CreateGameObject("GachaFx", &root.transform());
  fx.SetLayer(layer);
  fx.transform().SetLocalPosition(Vector3(0.0f, 0.4f, 0.0f));
  // Tips the emitter's forward axis up, so the 35 degree cone throws the pieces into the air.
  fx.transform().SetLocalRotation(engine::Quat::Euler(-90.0f, 0.0f, 0.0f));
  auto& confetti = fx.AddComponent<engine::ParticleSystem>();
  // Found, not made: this material has to be in the AssetDb before the shop is built.
  confetti.material = assets.Find<engine::Material>("Course/Puff");
  confetti.playOnAwake = false;
  confetti.looping = false;
  confetti.duration = 1.2f;
  // With no steady rate, no looping and no play on awake, nothing comes out until the system is
  // told to play; then one burst of 70 to 90 pieces leaves at time 0.
  confetti.rateOverTime = 0.0f;
  confetti.bursts = {{0.0f, 70, 90, 1, 0.01f}};
  confetti.startLifetime = {1.0f, 1.7f};
  confetti.startSpeed = {3.5f, 6.0f};
  confetti.startSize = {0.12f, 0.24f};
  confetti.startColor = Color(1.0f, 0.35f, 0.45f);
  confetti.randomStartColor = true;
  confetti.startColor2 = Color(0.3f, 0.75f, 1.0f);
  confetti.gravityModifier = 0.6f;
  confetti.shapeAngle = 35.0f;
  confetti.shapeRadius = 0.5f;
  // Alpha reaches 0 at the end of a piece's life, so pieces fade out instead of popping away.
  confetti.colorOverLifetimeEnd = Color(1.0f, 1.0f, 1.0f, 0.0f);
  confetti.simulationSpace = engine::ParticleSystemSimulationSpace::Local;

  auto& stage = root.AddComponent<UIShopScene>();
  stage.cam = &cam;
  stage.playerContainer = &container.transform();
  stage.anim = &standAnim;
  stage.gachaCompleteFx = &confetti;
  stage.appController = &app;
  stage.coreDef = coreDef;
  stage.layer = layer;
  return stage;
}

}  // namespace

// Keeps to an order: the texture before the stage, whose camera needs it, and the stage and the
// screen before the pages, whose callbacks refer to the screen. The returned screen lives in the
// scene; the caller just links to it.
UIShop& BuildShop(ScreenBuilder& ui, engine::RectTransform& canvas, engine::Engine& engine,
                  AppController& app, CoreDef* coreDef) {
  engine::AssetDb& assets = engine.assets();
  auto& target = assets.Add("Shop/Preview", std::make_unique<engine::RenderTexture>(
                                                kPreviewWidth, kPreviewHeight, "Shop/Preview"));
  UIShopScene& stage = BuildStage(engine, app, coreDef, target);

  auto& screen = ui.Screen<UIShop>(canvas, "Shop", Place::Fill());
  screen.worldScene = &stage;
  engine::Image& backdrop =
      ui.Panel(screen, "Backdrop", Place::Fill(), "UI/White", Color(0.55f, 0.72f, 0.97f));
  // The backdrop takes taps that miss the shop's own controls, so they do not reach what lies
  // behind the screen.
  backdrop.raycastTarget = true;
  backdrop.gameObject().AddComponent<UIInputBlocker>();
  // The backdrop is opaque and fills the screen: the course behind it need not be drawn.
  screen.gameObject().AddComponent<UICoversWorld>().menu = &screen;
  ui.Label(screen, "Title", Place::Top({0, -46}, {520, 120}), "shop", TextStyle::Title(96).Fit());
  // The click callbacks hold a Ref and test it when they run, rather than keep a plain reference
  // that could point at a destroyed screen.
  engine::Ref<UIShop> self(&screen);
  ui.IconButton(screen, "Close", Place::TopRight({-40, -40}, {112, 112}), "UI/Cross", kShade, [self] {
    if (self) self->Close();
  });

  // Free coins for a rewarded video, beside the stage (the panels show it when a video is
  // there to watch).
  engine::Button& freeCoins = ui.Button(screen, "FreeCoins", Place::TopLeft({18, -200}, {210, 220}),
                                        "free_coins", {.color = kGreen, .textSize = 44}, nullptr);
  if (auto* label = freeCoins.transform().Find("Label")) {
    auto* rt = label->gameObject().GetComponent<engine::RectTransform>();
    // The label gets the top 55 percent of the button. Of the 220 units of height it starts at 99,
    // and the amount under it ends at 26 + 70 = 96, so the two do not overlap.
    rt->SetAnchors({0, 0.45f}, {1, 1});
    rt->SetOffsetMin({10, 0});
    rt->SetOffsetMax({-10, -6});
  }
  UIIncrementableCounter& freeAmount = PriceCounter(ui, freeCoins, Place::Bottom({-8, 26}, {170, 70}));
  // An amount of 50 reads as +50, which marks it as a gain and not a price.
  freeAmount.strFormat = "+{0}";
  auto& rewarded = freeCoins.gameObject().AddComponent<FreeCoinsRVButton>();
  rewarded.button = &freeCoins;
  rewarded.cointsCounter = &freeAmount;
  freeCoins.gameObject().SetActive(false);

  // The stage's picture, with the selection's name and a lock under it while it is locked.
  engine::Image& frame =
      ui.Panel(screen, "Preview", Place::Top({0, -180}, {600, 750}), "UI/Panel", kPanel);
  auto& view = ui.Node(frame, "View", Place::Fill(16, 16, 16, 16))
                   .gameObject()
                   .AddComponent<engine::RawImage>();
  view.texture = &target;
  view.raycastTarget = false;
  // There is one name label and one lock for all three pages; each panel is given pointers to them
  // in the loop below.
  TextWrapper& title = ui.Label(frame, "Name", Place::BottomBar(24, 90, 30), Plain(""),
                                TextStyle::Title(66).Fit());
  engine::Image& lockIcon =
      ui.Panel(frame, "Locked", Place::TopRight({-30, -30}, {90, 90}), "UI/Lock", kInk);

  // The heights follow on from each other: the picture ends at 180 + 750 = 930, the tabs take 950
  // to 1060, and the pages begin at 1080. Moving one means moving those under it.
  engine::RectTransform& tabs =
      ui.Row(screen, "Tabs", Place::Top({0, -950}, {960, 110}), {.spacing = 20});
  engine::RectTransform& pages = ui.Node(screen, "Pages", Place::Fill(0, 0, 0, 1080));

  // This order is the order of the tabs from left to right and of the shop's characPanels. The key
  // serves as the tab's text and as the panel's title key.
  const std::array<std::pair<PlayerSkinRarity, const char*>, 3> rarities{
      {{PlayerSkinRarity::COMMON, "common"},
       {PlayerSkinRarity::RARE, "rare"},
       {PlayerSkinRarity::LEGENDARY, "legendary"}}};
  UICharacSlot& slotPrefab = SlotPrefab(assets);
  for (const auto& [rarity, key] : rarities) {
    engine::RectTransform& page = ui.Node(pages, std::string("Panel_") + ToString(rarity), Place::Fill());
    // The pages fill the same area, so they start hidden and a tab opens one through OpenPanel.
    page.gameObject().SetActive(false);
    auto& panel = page.gameObject().AddComponent<UICharacPanel>();
    panel.rarity = rarity;
    panel.tabTitleLocKey = key;
    panel.slotPrefab = &slotPrefab;
    panel.addRandomSlot = true;
    // Lets a skin that is not owned yet be selected, which is what gives the Buy button and the
    // lock over the picture something to act on.
    panel.canSelectLocked = true;
    // Five columns of 170 with four gaps of 20 make exactly 930. Three rows need 550 of the 560
    // height, so 15 slots fit, the random one included.
    engine::RectTransform& grid = ui.Node(page, "Grid", Place::Top({0, -30}, {930, 560}));
    auto& layout = grid.gameObject().AddComponent<engine::GridLayoutGroup>();
    layout.cellSize = {170, 170};
    layout.spacing = {20, 20};
    layout.constraint = engine::GridLayoutGroup::Constraint::FixedColumnCount;
    layout.constraintCount = 5;
    layout.childAlignment = TextAnchor::UpperCenter;
    panel.cont = &grid;
    panel.selectionTitle = &title;
    panel.lockedIcon = &lockIcon.gameObject();

    engine::Ref<UICharacPanel> p(&panel);
    // No click handler is passed; the button is handed to the panel as purchaseButton instead.
    engine::Button& buy = ui.Button(page, "Buy", Place::BottomLeft({60, 90}, {460, 190}), "buy",
                                    {.color = kGreen, .textSize = 64}, nullptr);
    if (auto* label = buy.transform().Find("Label")) {
      // The label on the upper half, the price under it.
      auto* rt = label->gameObject().GetComponent<engine::RectTransform>();
      rt->SetAnchors({0, 0.45f}, {1, 1});
      rt->SetOffsetMin({10, 0});
      rt->SetOffsetMax({-10, -6});
    }
    panel.purchaseCost = &PriceCounter(ui, buy, Place::Bottom({-20, 22}, {220, 70}));
    panel.purchaseButton = &buy;
    panel.purchaseButtonAnim = &GreyWhenOff(buy, assets, "on", kGreen);
    // Wear has the same place and size as Buy, so just one of the two should be active at a time,
    // or Wear covers Buy.
    engine::Button& wear = ui.Button(page, "Wear", Place::BottomLeft({60, 90}, {460, 190}), "equip",
                                     {.color = kBlue, .textSize = 70}, nullptr);
    panel.applyButton = &wear;
    engine::Button& gacha = ui.Button(page, "Gacha", Place::BottomRight({-60, 90}, {460, 190}),
                                      "unlock_random", {.color = kOrange, .textSize = 56}, [p] {
                                        if (p) p->DrawGacha();
                                      });
    if (auto* label = gacha.transform().Find("Label")) {
      // The label on the upper half, the price under it.
      auto* rt = label->gameObject().GetComponent<engine::RectTransform>();
      rt->SetAnchors({0, 0.45f}, {1, 1});
      rt->SetOffsetMin({10, 0});
      rt->SetOffsetMax({-10, -6});
    }
    panel.gachaCost = &PriceCounter(ui, gacha, Place::Bottom({-20, 22}, {220, 70}));
    panel.gachaTickSFX = GameSound(assets, "gacha_tick");
    panel.gachaButton = &gacha.gameObject();
    // This button is not greyed like Buy: it gets the shake controller, whose TooExpensive trigger
    // answers a tap that cannot be paid for.
    panel.gachaButtonAnim = &AnimatorOn(gacha.gameObject(), ShakeAnimator(assets));
    // The same button goes to each of the three panels, so a change one panel makes to it is seen
    // on the others' pages.
    panel.freeCoinsRVButton = &rewarded;
    screen.characPanels.emplace_back(&panel);

    engine::Ref<UIShop> shop(&screen);
    // Equal shares of the row: 960 less two gaps of 20, divided by three, is about 307 per tab.
    engine::Button& tab = ui.Button(tabs, std::string("Tab_") + key, Place::Share(1), key,
                                    {.color = kBlue, .textSize = 52}, [shop, p] {
                                      if (shop && p) shop->OpenPanel(*p);
                                    });
    // A tab is orange while its On bool is true and grey while it is false.
    panel.buttonAnim = &GreyWhenOff(tab, assets, "On", kOrange);
  }
  return screen;
}

}  // namespace game
