/*
 * Builds the main scene's user interface out of code-made objects and hands back pointers to its
 * main parts. Small helpers first make shared animators and switched-off prefabs in the asset
 * database. Larger ones then lay out the coin layer, the round's HUD, the settings popup and two
 * variants of the main menu, wiring buttons to methods of the screen they sit on. BuildInterface
 * runs them in a fixed order: it finds the scene's controllers, builds the screens, sorts the
 * layers, and last adds the controllers that need those screens. The scene's own controllers must
 * therefore exist before it is called, and several parts are left out when one of them is absent.
 */
#include "game/scene/MainInterface.h"

#include <memory>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/app/Engine.h"
#include "engine/core/AssetDb.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/ui/Button.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/foundation/DelayedDestroy.h"
#include "game/foundation/PooledObject.h"
#include "game/foundation/UIInputBlocker.h"
#include "game/meta/AppController.h"
#include "game/round/CoreController.h"
#include "game/scene/GameAudio.h"
#include "game/scene/AmbianceBar.h"
#include "game/scene/MainScene.h"
#include "game/scene/EndScreens.h"
#include "game/scene/ShopScreen.h"
#include "game/scene/SkinThumbnails.h"
#include "game/scene/CourseLayout.h"
#include "game/round/CoreDef.h"
#include "game/meta/MetaDef.h"
#include "game/ui/UIMenuAnimations.h"
#include "game/ui/UIShop.h"
#include "game/services/RatingManager.h"
#include "game/services/TextWrapper.h"
#include "game/ui/ScreenBuilder.h"
#include "game/ui/UIAmbiancesProgression.h"
#include "game/ui/UICoins.h"
#include "game/ui/UICoreGame.h"
#include "game/ui/UIGameOver.h"
#include "game/ui/UIDebug.h"
#include "game/ui/UIDebugToggle.h"
#include "game/ui/UIMenu.h"
#include "game/ui/UIHud.h"
#include "game/ui/UILevelSectionsProgression.h"
#include "game/ui/UISection.h"
#include "game/ui/UIIncrementableCounter.h"
#include "game/ui/UIMainMenu.h"
#include "game/ui/UIMenusController.h"
#include "game/ui/UIMoveToTarget.h"
#include "game/ui/UIPause.h"
#include "game/ui/UIRootController.h"
#include "game/ui/UISettings.h"
#include "game/ui/UIToggleOffGraphic.h"
#include "game/ui/UITournamentRoundVictory.h"
#include "game/ui/UIVictory.h"

namespace game {

using engine::Color;
using engine::TextAnchor;
using engine::Vector2;
using namespace palette;

namespace {

// The database takes ownership of the clip and gives back the stored one. Animator states hold a
// plain pointer to their clip, so a clip has to go through here before a state can refer to it.
engine::AnimationClip& AddClip(engine::AssetDb& assets, const char* name,
                               std::unique_ptr<engine::AnimationClip> clip) {
  return assets.Add(name, std::move(clip));
}

// "Change" punches the countdown digit: in big, settling to its size in a quarter second.
engine::AnimatorController& CountdownAnimator(engine::AssetDb& assets) {
  // Looking the asset up by name first makes the builder repeatable: a second call returns the
  // controller made by the first instead of adding another under the same name. The other animator
  // builders here start the same way.
  if (auto* made = assets.Find<engine::AnimatorController>("UI/CountdownAnimator")) return *made;
  auto clip = std::make_unique<engine::AnimationClip>("UI/CountdownPop");
  // Each key is time, value, then the slopes in and out. The digit starts at 1.5 times its size,
  // already shrinking, and arrives at exactly 1.0 at 0.25 s with a flat slope, so it stops without
  // a jerk.
  engine::AnimationCurve punch({{0.0f, 1.5f, 0.0f, -4.0f}, {0.25f, 1.0f, 0.0f, 0.0f}});
  clip->SetCurve("", "Transform", "localScale.x", punch);
  clip->SetCurve("", "Transform", "localScale.y", punch);
  engine::AnimationClip& pop = AddClip(assets, "UI/CountdownPop", std::move(clip));
  auto controller = std::make_unique<engine::AnimatorController>("UI/CountdownAnimator");
  controller->AddParameter("Change", engine::AnimatorControllerParameterType::Trigger);
  controller->AddState("Pop", &pop);
  auto& again = controller->AddAnyStateTransition("Pop").When("Change").Duration(0.0f);
  // Pop is the sole state, so each "Change" after the first arrives while Pop is already current.
  // Without permission to re-enter itself the state would not restart, and the digits after the
  // first would appear without their punch.
  again.canTransitionToSelf = true;
  return assets.Add("UI/CountdownAnimator", std::move(controller));
}

// "IsVisible" fades the tournament round indicator in and out.
engine::AnimatorController& VisibilityAnimator(engine::AssetDb& assets) {
  if (auto* made = assets.Find<engine::AnimatorController>("UI/VisibilityAnimator")) return *made;
  auto in = std::make_unique<engine::AnimationClip>("UI/FadeIn");
  // The empty path means the animated object itself, so whatever carries this animator also needs
  // a CanvasGroup on the same object. BuildCoreGame adds one to the round panel before attaching
  // it.
  in->SetCurve("", "CanvasGroup", "alpha", engine::AnimationCurve::EaseInOut(0, 0, 0.2f, 1));
  auto out = std::make_unique<engine::AnimationClip>("UI/FadeOut");
  out->SetCurve("", "CanvasGroup", "alpha", engine::AnimationCurve::EaseInOut(0, 1, 0.2f, 0));
  engine::AnimationClip& fadeIn = AddClip(assets, "UI/FadeIn", std::move(in));
  engine::AnimationClip& fadeOut = AddClip(assets, "UI/FadeOut", std::move(out));
  auto controller = std::make_unique<engine::AnimatorController>("UI/VisibilityAnimator");
  controller->AddParameter("IsVisible", engine::AnimatorControllerParameterType::Bool);
  controller->AddState("Hidden", &fadeOut);
  controller->AddState("Visible", &fadeIn);
  // The two transitions test the same flag in opposite senses, so the state follows "IsVisible"
  // both ways. They switch with no blend because the clips already contain the 0.2 s fade; a blend
  // on top would mix two opposite alpha curves.
  controller->AddTransition("Hidden", "Visible").When("IsVisible").Duration(0.0f);
  controller->AddTransition("Visible", "Hidden").WhenNot("IsVisible").Duration(0.0f);
  return assets.Add("UI/VisibilityAnimator", std::move(controller));
}

// A message that pops in, stays, and fades out over 1.6 s.
engine::AnimatorController& MessageAnimator(engine::AssetDb& assets) {
  if (auto* made = assets.Find<engine::AnimatorController>("UI/MessageAnimator")) return *made;
  auto clip = std::make_unique<engine::AnimationClip>("UI/MessagePop");
  // The scale overshoots: 0.6 at the start, 1.08 at 0.16 s, back to 1.0 at 0.26 s. The alpha curve
  // below runs beside it: opaque by 0.1 s, held until 1.2 s, gone at 1.6 s. KnockOutMessagePrefab
  // destroys its object after the same 1.6 s, so change the two together.
  engine::AnimationCurve pop(
      {{0.0f, 0.6f, 0.0f, 6.0f}, {0.16f, 1.08f, 0.0f, 0.0f}, {0.26f, 1.0f, 0.0f, 0.0f}});
  clip->SetCurve("", "Transform", "localScale.x", pop);
  clip->SetCurve("", "Transform", "localScale.y", pop);
  clip->SetCurve("", "CanvasGroup", "alpha",
                 engine::AnimationCurve({{0.0f, 0.0f}, {0.1f, 1.0f}, {1.2f, 1.0f}, {1.6f, 0.0f}}));
  engine::AnimationClip& made = AddClip(assets, "UI/MessagePop", std::move(clip));
  auto controller = std::make_unique<engine::AnimatorController>("UI/MessageAnimator");
  controller->AddState("Pop", &made);
  return assets.Add("UI/MessageAnimator", std::move(controller));
}

// Starts a prefab with a RectTransform of the given size. Callers build their children under the
// returned transform, add their components and switch the root off at the end, so that what
// remains is a template and not something on screen.
engine::RectTransform& PrefabRoot(engine::AssetDb& assets, const char* name, Vector2 size) {
  engine::GameObject& root = assets.CreatePrefab(name);
  auto& rt = root.AddComponent<engine::RectTransform>();
  rt.SetSizeDelta(size);
  return rt;
}

// The plank count over the player's stack: "+3", counting up as pickups follow.
UIIncrementableCounter& PlankPopupPrefab(engine::AssetDb& assets) {
  // This builder works on the prefab scene, not the running one, so the label is created in the
  // same scene as the prefab root it hangs from.
  ScreenBuilder ui(assets.prefabScene(), assets);
  engine::RectTransform& root = PrefabRoot(assets, "UI/PlankPopup", {10, 10});
  root.gameObject().AddComponent<PooledObject>();
  // Above the point it is pinned to, so the stack stays visible under it.
  TextStyle style = TextStyle::Title(76);
  style.color = kGold;
  TextWrapper& text =
      ui.Label(root, "Count", Place::Center({0, 110}, {300, 110}), Plain("+1"), style);
  auto& counter = root.gameObject().AddComponent<UIIncrementableCounter>();
  counter.text = &text;
  // Without the localized flag the format is used as written: a count of 3 shows as "+3". The
  // counters that set the flag put the key of a translated text in this field instead.
  counter.strFormat = "+{0}";
  counter.incDuration = 0.08f;
  root.gameObject().SetActive(false);
  return counter;
}

// The message shown when the player knocks somebody out: an empty label on the root itself, to be
// filled in by whoever spawns it. It is not pooled like the plank popup; DelayedDestroy removes
// each copy once its animation has run. The CanvasGroup must be there because the message clip
// animates its alpha.
TextWrapper& KnockOutMessagePrefab(engine::AssetDb& assets) {
  ScreenBuilder ui(assets.prefabScene(), assets);
  engine::RectTransform& root = PrefabRoot(assets, "UI/YouKilled", {1000, 140});
  root.SetAnchors({0.5f, 0.5f}, {0.5f, 0.5f});
  root.SetAnchoredPosition({0, 420});
  root.gameObject().AddComponent<engine::CanvasGroup>();
  TextStyle style = TextStyle::Title(68).Fit();
  style.color = Color(1.0f, 0.55f, 0.25f);
  TextWrapper& text = ui.LabelOn(root, Plain(""), style);
  AnimatorOn(root.gameObject(), MessageAnimator(assets));
  root.gameObject().AddComponent<DelayedDestroy>().delay = 1.6f;
  root.gameObject().SetActive(false);
  return text;
}

// One coin on its way to the counter, pooled because a reward can send many at once. It does not
// start moving by itself: autoStart is off, so the flight waits until the spawner has given it its
// ends and starts it.
UIMoveToTarget& FlyingCoinPrefab(engine::AssetDb& assets) {
  ScreenBuilder ui(assets.prefabScene(), assets);
  engine::RectTransform& root = PrefabRoot(assets, "UI/FlyingCoin", {76, 76});
  root.gameObject().AddComponent<PooledObject>();
  ui.Picture(root, "UI/Coin", Color::white);
  auto& fly = root.gameObject().AddComponent<UIMoveToTarget>();
  fly.autoStart = false;
  fly.destroyOnEnd = true;
  fly.animDuration = 0.65f;
  // Out sideways first, then up into the counter.
  fly.xCurve = engine::AnimationCurve({{0.0f, 0.0f, 2.2f, 2.2f}, {1.0f, 1.0f, 0.5f, 0.5f}});
  // The two curves share a duration but not a pace. Sideways progress starts at slope 2.2 and
  // slows to 0.5, while height starts at -0.6, dipping slightly away from the target, and finishes
  // at 2.6. Together they bend a straight line into a swoop.
  fly.yCurve = engine::AnimationCurve({{0.0f, 0.0f, -0.6f, -0.6f}, {1.0f, 1.0f, 2.6f, 2.6f}});
  root.gameObject().SetActive(false);
  return fly;
}

// A section marker's looks: "Current" lights the marker up and swells it, "Complete" fills it.
engine::AnimatorController& SectionAnimator(engine::AssetDb& assets) {
  if (auto* made = assets.Find<engine::AnimatorController>("UI/SectionAnimator")) return *made;
  // Makes one clip per look. Each curve begins and ends on the same value, so it holds a pose
  // instead of moving. The path "Fill" must match the name of the child that SectionMarker
  // creates, and that child must have a CanvasGroup, or the fill would not be animated.
  auto state = [&](const char* name, float fill, float scale) -> engine::AnimationClip& {
    auto clip = std::make_unique<engine::AnimationClip>(name);
    clip->SetCurve("Fill", "CanvasGroup", "alpha",
                   engine::AnimationCurve::EaseInOut(0, fill, 0.15f, fill));
    clip->SetCurve("", "Transform", "localScale.y",
                   engine::AnimationCurve::EaseInOut(0, scale, 0.15f, scale));
    return AddClip(assets, name, std::move(clip));
  };
  engine::AnimationClip& pending = state("UI/SectionPending", 0.0f, 1.0f);
  // The marker for the section in play is a little over half filled and 1.35 times as tall. Only
  // the vertical scale changes, so a swollen marker does not push over its neighbours in the row.
  engine::AnimationClip& current = state("UI/SectionCurrent", 0.55f, 1.35f);
  engine::AnimationClip& complete = state("UI/SectionComplete", 1.0f, 1.0f);
  return TwoFlagAnimator(assets, "UI/SectionAnimator", {"Current", "Current", &current},
                         {"Complete", "Complete", &complete}, {"Pending", nullptr, &pending}, 0.0f);
}

// One marker: a segment of the bar that fills, and (for a marker that closes a level) the
// level's number in a badge at its end.
UISection& SectionMarker(ScreenBuilder& ui, engine::RectTransform& root, engine::AssetDb& assets) {
  ui.Panel(root, "Back", Place::Fill(4, 14, 4, 14), "UI/PanelSmall", kShade);
  engine::Image& fill = ui.Panel(root, "Fill", Place::Fill(4, 14, 4, 14), "UI/PanelSmall", kGold);
  // The fill lies exactly over the back panel and starts transparent, so a new marker looks empty
  // until the animator raises this alpha.
  fill.gameObject().AddComponent<engine::CanvasGroup>().alpha = 0.0f;
  auto& marker = root.gameObject().AddComponent<UISection>();
  // The badge is centred on the marker's right edge, so half of its 76 units, 38, sticks out past
  // the end. The row in BuildCoreGame keeps 38 units free on its right for the last one. It starts
  // hidden and is handed to the marker through levelCont.
  engine::Image& badge = ui.Panel(root, "Level", Place::Right({0, 0}, {76, 76}).WithPivot({0.5f, 0.5f}),
                                  "UI/PanelSmall", Color(0.12f, 0.2f, 0.5f));
  marker.levelTxt = &ui.Label(badge, "Text", Place::Fill(4, 0, 4, 0), Plain(""),
                              TextStyle::Title(40).NoOutline().Fit());
  marker.levelCont = &badge.gameObject();
  badge.gameObject().SetActive(false);
  marker.anim = &AnimatorOn(root.gameObject(), SectionAnimator(assets));
  return marker;
}

// The repeated marker of the sections bar. It shares SectionMarker with the fixed one at the bar's
// start, so both look alike, but adds a flexible width: however many copies there are, they divide
// the row evenly.
UISection& SectionPrefab(engine::AssetDb& assets) {
  ScreenBuilder ui(assets.prefabScene(), assets);
  engine::RectTransform& root = PrefabRoot(assets, "UI/Section", {10, 10});
  UISection& marker = SectionMarker(ui, root, assets);
  root.gameObject().AddComponent<engine::LayoutElement>().flexibleWidth = 1.0f;
  root.gameObject().SetActive(false);
  return marker;
}

// Builds the coin counter with the parts needed for coins flying into it. The layer for flying
// coins is a child of the HUD only at first; BuildInterface later moves it directly under the
// canvas so that it can lie above the other screens.
UICoins& BuildHudLayer(ScreenBuilder& ui, engine::RectTransform& canvas, engine::AssetDb& assets) {
  engine::RectTransform& hud = ui.Node(canvas, "Hud", Place::Fill());
  // The coin target further down repeats this position by hand. The icon's centre is 40 + 56 = 96
  // across and 40 + 112 / 2 = 96 down; the target's is 50 + 92 / 2 = 96 both ways. Move or resize
  // the panel and the target has to follow, or coins will land beside the icon.
  engine::Image& panel =
      ui.Panel(hud, "Coins", Place::TopLeft({40, -40}, {340, 112}), "UI/PanelSmall", kShade);
  ui.Panel(panel, "Icon", Place::Left({56, 0}, {92, 92}).WithPivot({0.5f, 0.5f}), "UI/Coin",
           Color::white);
  TextWrapper& amount = ui.Label(panel, "Amount", Place::Fill(108, 0, 26, 4), Plain("0"),
                                 TextStyle::Title(54).Align(TextAnchor::MiddleRight).NoOutline());
  auto& counter = amount.gameObject().AddComponent<UIIncrementableCounter>();
  counter.text = &amount;
  counter.incDuration = 0.4f;
  // Where the coins land: the icon's centre, in the layer the coins fly in.
  engine::RectTransform& target = ui.Node(hud, "CoinTarget", Place::TopLeft({50, -50}, {92, 92}));
  engine::RectTransform& flying = ui.Node(hud, "FlyingCoins", Place::Fill());
  auto& coins = hud.gameObject().AddComponent<UICoins>();
  coins.coinsCounter = &counter;
  coins.poppingCurrencyPrefab = &FlyingCoinPrefab(assets);
  coins.currencyTargetPos = &target;
  coins.poppingCont = &flying;
  coins.collectCoinSFX = GameSound(assets, "coin");
  coins.collectCoinDoneSFX = GameSound(assets, "coin_done");
  return coins;
}

// Builds the screen shown during a round and fills in its references. The core controller may be
// null, as BuildInterface passes on whatever it found. Texts are created empty or with a sample
// value, since their contents come from the running round.
UICoreGame& BuildCoreGame(ScreenBuilder& ui, engine::RectTransform& canvas, engine::AssetDb& assets,
                          CoreController* core) {
  auto& screen = ui.Screen<UICoreGame>(canvas, "CoreGame", Place::Fill(), false);
  screen.countdownSFX = GameSound(assets, "beep");
  screen.goSFX = GameSound(assets, "beep_go");
  screen.coreGame = core;
  engine::Image& levelPanel =
      ui.Panel(screen, "Level", Place::Top({0, -40}, {300, 112}), "UI/PanelSmall", kShade);
  TextWrapper& levelText = ui.Label(levelPanel, "Text", Place::Fill(10, 0, 10, 0), Plain(""),
                                    TextStyle::Title(52).NoOutline().Fit());
  auto& level = levelText.gameObject().AddComponent<UIIncrementableCounter>();
  level.text = &levelText;
  // With this flag set, strFormat is the key of a translated text and not a format, so the word
  // around the number changes with the language.
  level.localized = true;
  level.strFormat = "level";
  screen.level = &level;

  // Captioned: a bare number in the corner says nothing of what it counts.
  TextWrapper& scoreText =
      ui.Label(screen, "Score", Place::TopRight({-40, -40}, {300, 112}), Plain(""),
               TextStyle::Title(48).Align(TextAnchor::MiddleRight).Fit());
  auto& score = scoreText.gameObject().AddComponent<UIIncrementableCounter>();
  score.text = &scoreText;
  score.localized = true;
  score.strFormat = "score_value";
  score.incDuration = 0.25f;
  screen.score = &score;

  // The rank: below the sections bar, clear of the tournament's round panel, in from the edge.
  screen.rankingControl =
      &ui.Label(screen, "Rank", Place::TopRight({-50, -256}, {260, 130}), Plain(""),
                TextStyle::Title(100).Align(TextAnchor::MiddleRight).Fit());

  // The tournament's round, "1/3", and the rank beside it.
  // The level's sections, the level's number before them and the next level's after them.
  engine::RectTransform& bar = ui.Node(screen, "Sections", Place::Top({0, -166}, {640, 76}));
  // The start marker has a fixed square of 76 units outside the row, because the row's contents
  // belong to the progression. The row gets what is left of the bar: 640 - 76 - 38 = 526 units.
  // Five markers with four gaps of 6 would each be about 100 wide.
  UISection& start = SectionMarker(ui, ui.Node(bar, "Start", Place::Left({0, 0}, {76, 76})), assets);
  engine::RectTransform& markers =
      ui.Row(bar, "Markers", Place::Fill(76, 0, 38, 0), {.spacing = 6});
  auto& progression = bar.gameObject().AddComponent<UILevelSectionsProgression>();
  progression.startSection = &start;
  progression.sectionPrefab = &SectionPrefab(assets);
  progression.sectionsCont = &markers;
  screen.sectionsProgression = &progression;

  // The bar above ends at 166 + 76 = 242 units from the top, so starting at 256 leaves a gap of
  // 14. The tournament rank is a child of this node, so the fade of its CanvasGroup takes the
  // caption, the round number and the rank together.
  engine::RectTransform& round = ui.Node(screen, "Round", Place::Top({0, -256}, {420, 130}));
  round.gameObject().AddComponent<engine::CanvasGroup>();
  ui.Picture(round, "UI/PanelSmall", kShade);
  ui.Label(round, "Caption", Place::TopBar(6, 44, 10), "tournament",
           TextStyle::Title(34).NoOutline().Fit());
  screen.roundNumbers.emplace_back(&ui.Label(round, "Number", Place::BottomBar(4, 80, 10),
                                             Plain("1/3"), TextStyle::Title(68).NoOutline()));
  screen.rankingTournament =
      &ui.Label(round, "Rank", Place::Right({200, 0}, {260, 130}).WithPivot({0, 0.5f}), Plain(""),
                TextStyle::Title(96).Align(TextAnchor::MiddleLeft));
  screen.roundContainer = &round.gameObject();
  screen.roundNumberAnim = &AnimatorOn(round.gameObject(), VisibilityAnimator(assets));

  TextWrapper& timer = ui.Label(screen, "Countdown", Place::Center({0, 260}, {900, 420}),
                                Plain("3"), TextStyle::Title(300));
  screen.warmupTimer = &timer;
  screen.warmupAnim = &AnimatorOn(timer.gameObject(), CountdownAnimator(assets));

  engine::RectTransform& tuto = ui.Node(screen, "Tuto", Place::Bottom({0, 220}, {900, 220}));
  ui.Panel(tuto, "Hand", Place::Top({0, 0}, {110, 110}), "UI/Arrow", Color(1, 1, 1, 0.9f));
  ui.Label(tuto, "Hint", Place::BottomBar(0, 100), "tuto_swipe", TextStyle::Title(56).Fit());
  screen.tuto = &tuto.gameObject();
  tuto.gameObject().SetActive(false);

  // Popups and knock-out messages need a parent that fills the screen, so that their anchored
  // positions are measured over all of it. Being created last in this screen, it draws over the
  // labels and panels before it.
  screen.spawnCont = &ui.Node(screen, "Popups", Place::Fill());
  screen.poppingSizeUpPrefab = &PlankPopupPrefab(assets);
  screen.youKilledPrefab = &KnockOutMessagePrefab(assets);
  return screen;
}

// The settings popup over the main menu: a dimmed backdrop that keeps taps from the menu
// below, then a card with the three settings (sound and vibration side by side), the
// language, the privacy button, the version and Close.
UISettings& BuildSettings(ScreenBuilder& ui, engine::RectTransform& canvas) {
  auto& screen = ui.Screen<UISettings>(canvas, "Settings", Place::Fill());
  screen.hideOnBack = true;
  engine::Image& backdrop =
      ui.Panel(screen, "Backdrop", Place::Fill(), "UI/White", Color(0.03f, 0.05f, 0.12f, 0.55f));
  backdrop.raycastTarget = true;
  backdrop.gameObject().AddComponent<UIInputBlocker>();
  // The height of 900 is only a starting value, since the fitter below replaces it. The eight rows
  // add up to 890, seven gaps of 26 to 182 and the padding to 96, which makes 1168. With the
  // privacy button hidden, its 130 and one gap go, leaving 1012.
  engine::RectTransform& card = ui.Column(screen, "Card", Place::Center({0, 0}, {860, 900}),
                                          {.spacing = 26, .padding = {56, 56, 48, 48}});
  ui.Picture(card, "UI/Panel", kPanel).raycastTarget = true;
  // As tall as what it shows: the privacy button only shows where consent rules apply.
  card.gameObject().AddComponent<engine::ContentSizeFitter>().verticalFit =
      engine::ContentSizeFitter::FitMode::PreferredSize;
  ui.Label(card, "Title", Place::Tall(110), "settings",
           TextStyle::Ink(76, TextAnchor::MiddleCenter).Bold().Fit());
  // The callbacks outlive this function, so they capture a Ref and test it on each call instead of
  // holding on to the local reference. A callback that runs after the screen is gone then does
  // nothing.
  engine::Ref<UISettings> self(&screen);
  // Sound and vibration share a row (as on the main menu), detailed graphics has its own.
  engine::RectTransform& switches = ui.Row(card, "Switches", Place::Tall(100), {.spacing = 24});
  screen.soundsToggle =
      &ui.Toggle(switches, "Sound", Place::Share(1), "sound", true, [self](bool on) {
        if (self) self->ToggleAudio(on);
      });
  screen.vibrationToggle =
      &ui.Toggle(switches, "Vibration", Place::Share(1), "vibration", true, [self](bool on) {
        if (self) self->ToggleVibrate(on);
      });
  screen.qualityToggle = &ui.Toggle(card, "Graphics", Place::Tall(100), "detailed_graphics", true,
                                    [self](bool high) {
                                      if (self) self->ToggleQuality(high);
                                    });
  // The language: its own name between the steps to the one before and the next.
  engine::RectTransform& language = ui.Row(card, "Language", Place::Tall(110), {.spacing = 16});
  ui.Label(language, "Caption", Place::Wide(250), "language", TextStyle::Ink(50).Bold().Fit());
  const ButtonStyle step{.color = kBlue, .textSize = 64};
  ui.Button(language, "Previous", Place::Wide(110), Plain("<"), step, [self] {
    if (self) self->ChangeLanguage(-1);
  });
  // A bare string is the key of a translated text, while Plain() shows its argument as it stands.
  // Each language can therefore supply its own name under this one key, and the label changes
  // along with the language.
  ui.Label(language, "Name", Place::Share(1), "language_name",
           TextStyle::Ink(50, TextAnchor::MiddleCenter).Bold().Fit());
  ui.Button(language, "Next", Place::Wide(110), Plain(">"), step, [self] {
    if (self) self->ChangeLanguage(1);
  });
  engine::Button& privacy =
      ui.Button(card, "Privacy", Place::Tall(130), "privacy_settings", ButtonStyle::Blue(), [self] {
        if (self) self->ShowGdpr();
      });
  // The whole button object is kept, not just the Button, so that it can be switched off and drop
  // out of the column.
  screen.gdprButton = &privacy.gameObject();
  // The store page where the player rates the game, in the browser on the desktop.
  ui.Button(card, "Rate", Place::Tall(130), "rate_now", ButtonStyle::Green(),
            [] { RatingManager::TryOpenRating(); });
  TextStyle small = TextStyle::Ink(40, TextAnchor::MiddleCenter);
  small.color = Color(0.42f, 0.45f, 0.55f);
  screen.version = &ui.Label(card, "Version", Place::Tall(60), Plain(""), small);
  ui.Button(card, "Close", Place::Tall(150), "close", ButtonStyle::Orange(), [self] {
    if (self) self->Hide();
  });
  return screen;
}

// The main menu over the warmed-up level. The first-level variant leaves out the best score:
// there is none yet.
UIMainMenu& BuildMainMenu(ScreenBuilder& ui, engine::RectTransform& canvas, const char* name,
                          bool firstLevel, UISettings& settings, engine::AssetDb& assets) {
  // Both menu variants come from here, so a change applies to both unless it depends on
  // firstLevel. On the first-level menu bestScore, soundsToggle and vibrationToggle are not
  // assigned, so code that uses them has to check first. The two menus share a single settings
  // popup.
  auto& screen = ui.Screen<UIMainMenu>(canvas, name, Place::Fill());
  screen.settings = &settings;
  engine::Ref<UIMainMenu> self(&screen);
  ui.IconButton(screen, "SettingsButton", Place::TopRight({-40, -40}, {112, 112}), "UI/Gear",
                kShade, [self] {
                  if (self) self->OpenSettings();
                });
  TextStyle title = TextStyle::Title(124).Fit();
  title.shadow = {0, -10};
  title.shadowColor = Color(0.05f, 0.05f, 0.2f, 0.4f);
  ui.Label(screen, "Title", Place::Top({0, -220}, {1000, 170}), "game_title", title);

  engine::Image& levelBadge =
      ui.Panel(screen, "Level", Place::Top({0, -410}, {420, 116}), "UI/PanelSmall", kOrange);
  TextWrapper& levelText = ui.Label(levelBadge, "Text", Place::Fill(16, 4, 16, 0), Plain(""),
                                    TextStyle::Title(60).NoOutline().Fit());
  auto& level = levelText.gameObject().AddComponent<UIIncrementableCounter>();
  level.text = &levelText;
  level.localized = true;
  level.strFormat = "level";
  screen.level = &level;
  if (!firstLevel) {
    TextWrapper& bestText = ui.Label(screen, "Best", Place::Top({0, -545}, {800, 80}), Plain(""),
                                     TextStyle::Title(50).Fit());
    auto& best = bestText.gameObject().AddComponent<UIIncrementableCounter>();
    best.text = &bestText;
    best.localized = true;
    best.strFormat = "best_score";
    screen.bestScore = &best;
  }

  // The bar moves up where the best score is missing. With it, that line spans 545 to 625 units
  // from the top and the bar starts at 650; without it, the level badge ends at 526 and the bar
  // starts at 560.
  screen.ambianceProgression = &BuildAmbiancesProgression(
      ui, screen, Place::Top({0, firstLevel ? -560.0f : -650.0f}, {820, 170}), assets);

  // Unlike the settings card this one has no fitter, so its height must match its rows. The
  // first-level card needs 28 + 56 + 12 + 112 + 28 = 236; the switches add a gap of 12 and a row
  // of 96, giving 344. Adding a row means updating these numbers.
  engine::RectTransform& card =
      ui.Column(screen, "Profile", Place::Bottom({0, 390}, {900, firstLevel ? 236.0f : 344.0f}),
                {.spacing = 12, .padding = {40, 40, 28, 28}});
  ui.Picture(card, "UI/Panel", kPanel).raycastTarget = true;
  ui.Label(card, "Caption", Place::Tall(56), "your_name", TextStyle::Ink(46).Bold().Fit());
  screen.nameInput = &ui.TextField(card, "Name", Place::Tall(112), "player",
                                   UIMainMenu::kNameCharacterLimit, nullptr);
  if (!firstLevel) {
    engine::RectTransform& row = ui.Row(card, "Settings", Place::Tall(96), {.spacing = 24});
    screen.soundsToggle = &ui.Toggle(row, "Sound", Place::Share(1), "sound", true, [self](bool on) {
      if (self) self->ToggleAudio(on);
    });
    screen.vibrationToggle =
        &ui.Toggle(row, "Vibration", Place::Share(1), "vibration", true, [self](bool on) {
          if (self) self->ToggleVibrate(on);
        });
  }
  ui.Button(screen, "Shop", Place::TopLeft({40, -410}, {260, 116}), "shop",
            {.color = kOrange, .textSize = 56}, [self] {
              if (self) self->OpenShop();
            });
  ui.Button(screen, "Play", Place::Bottom({0, 150}, {700, 200}), "play",
            {.color = kGreen, .textSize = 84}, [self] {
              if (self) self->StartGame();
            });
  return screen;
}

}  // namespace

// Call this after BuildMainScene, whose controllers it looks up. Both lookups can come back null:
// without an application controller there are no menus, shop or developer menu, and without a
// round controller the round's events are not connected.
Interface BuildInterface(engine::Engine& engine) {
  engine::Scene& scene = engine.scene();
  engine::AssetDb& assets = engine.assets();
  ScreenBuilder ui(scene, assets);
  CoreController* core = FindCoreController(engine);
  AppController* app = FindAppController(engine);
  Interface made;
  engine::RectTransform& canvas = ui.Canvas("Interface");
  UICoins& coins = BuildHudLayer(ui, canvas, assets);
  made.coins = &coins;
  if (core != nullptr) coins.ListenToRound(*core);
  made.coreGame = &BuildCoreGame(ui, canvas, assets, core);
  // The section bar follows the round's level: rebuilt once each level is generated.
  if (UILevelSectionsProgression* sections = made.coreGame->sectionsProgression.Get()) {
    sections->Setup(app, core);
    if (core != nullptr) {
      engine::Ref<UILevelSectionsProgression> bar(sections);
      core->onWarmup.AddListener([bar] {
        if (bar) bar->InitSections();
      });
    }
  }
  const EndScreens end = BuildEndScreens(ui, canvas, assets, core);
  made.victory = end.victory;
  made.gameOver = end.gameOver;
  made.tournamentRoundVictory = end.tournamentRoundVictory;
  // Built before the menus because each of them takes a reference to it, and a single time because
  // both open the same popup.
  UISettings& settings = BuildSettings(ui, canvas);
  UIMainMenu* mainMenu = nullptr;
  UIMainMenu* firstMenu = nullptr;
  if (app != nullptr) {
    mainMenu = &BuildMainMenu(ui, canvas, "MainMenu", false, settings, assets);
    firstMenu = &BuildMainMenu(ui, canvas, "MainMenu1stLevel", true, settings, assets);
  }
  // The shop needs both controllers and a round definition. Inside this block the menus can be
  // used without a check, since they are created whenever the application controller exists.
  if (app != nullptr && core != nullptr && core->def) {
    UIShop& shop = BuildShop(ui, canvas, engine, *app, core->def.Get());
    mainMenu->shop = &shop;
    firstMenu->shop = &shop;
    // The skins' pictures for the shop, drawn in the first frame.
    if (app->metaDef) {
      // The thumbnails use the Preview layer, which the main camera and the sun both mask out, so
      // the models posed for them do not appear in the course.
      SkinThumbnails::Build(scene, assets, *core->def, *app->metaDef, CourseLayers::Preview);
    }
  }
  // Over the screens: the coin counter (the shop covers the whole screen and spends coins),
  // the settings popup above both menus, and the coins won fly over everything to the counter
  // (the HUD layer and the canvas share one space, so the flight's target keeps its place).
  coins.transform().SetAsLastSibling();
  // Later siblings draw on top, so the order of these calls decides the stacking: the HUD goes
  // last, settings then passes it, and the flying coins pass both. The result from back to front
  // is screens, coin counter, settings, flying coins.
  settings.transform().SetAsLastSibling();
  if (coins.poppingCont) {
    coins.poppingCont->SetParent(&canvas, false);
    coins.poppingCont->SetAsLastSibling();
  }

  // The screens first, then the controllers that register them as they wake.
  engine::GameObject& root = canvas.gameObject();
  // Components added to an inactive object do not wake until it is switched on. Everything up to
  // SetActive(true) can thus set references in any order, and the controllers find them complete
  // when they wake. A field set after that point would come too late for their start-up.
  root.SetActive(false);
  made.menus = &root.AddComponent<UIMenusController>();
  auto& hud = coins.gameObject().AddComponent<UIHud>();
  hud.uiCoins = &coins;
  auto& rootController = root.AddComponent<UIRootController>();
  rootController.appController = app;
  rootController.coreController = core;
  rootController.mainMenu = mainMenu;
  rootController.mainMenu1stLevel = firstMenu;
  rootController.coreGame = made.coreGame;
  rootController.victory = made.victory;
  rootController.gameOver = made.gameOver;
  rootController.tournamentRoundVictory = made.tournamentRoundVictory;
  rootController.hud = &hud;
  made.root = &rootController;
  root.SetActive(true);
  // Above the game's screens, below the ad stand-ins: the pause screen on a canvas of its own,
  // so that switching screens never hides it.
  if (PauseController* pause = FindPauseController(engine)) {
    // Canvases are stacked by the number given here: the pause screen at 900 lies under the ads at
    // 1000, and the developer menu at 2000 lies over both.
    made.pause = &BuildPauseScreen(ui, ui.Canvas("PauseCanvas", 900), *pause);
  }
  // The developer menu over everything, with the game's own interface as what it can fade.
  if (app != nullptr) {
    auto* group = canvas.gameObject().GetComponent<engine::CanvasGroup>();
    // A CanvasGroup already on the canvas is reused, since an object should carry one at most.
    // Fading it affects the game's own screens but not the pause or developer menus, which have
    // canvases of their own.
    if (group == nullptr) group = &canvas.gameObject().AddComponent<engine::CanvasGroup>();
    made.debug = BuildDebugMenu(ui, assets, ui.Canvas("DebugCanvas", 2000), group,
                                UIDebugToggle::ConfiguredPassword());
    // The keys that play from the menus are the developer menu's while it is open.
    for (UIMainMenu* menu : {mainMenu, firstMenu}) {
      // Neither menu can be null here, because the enclosing check on the application controller
      // is the same one that created them. Adding the panels to each menu's overlays lets it tell
      // when the developer menu is in front.
      if (made.debug.toggle != nullptr) menu->overlays.push_back(made.debug.toggle->nonLockedPanel);
      if (made.debug.debug != nullptr && made.debug.debug->searchResultMenu) {
        menu->overlays.emplace_back(&made.debug.debug->searchResultMenu->gameObject());
      }
    }
  }
  return made;
}

}  // namespace game
