/*
 * Builds the screens that close a round (victory, game over, tournament round won) in code and
 * hands back pointers to them. A screen gets its widgets placed from the top and bottom edges, and
 * the ones it must update later are stored in its own fields; its buttons call back into it
 * through a Ref. The two winning screens share one ranking list builder, whose slots come from a
 * single prefab. That prefab, its clips and the animator controllers are filed in the asset
 * database by name, so the first screen that needs them makes them and the next one finds them.
 * Nothing here runs the screens: the values shown and the changes of state come from the screen
 * classes.
 */
#include "game/scene/EndScreens.h"

#include <memory>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/AssetDb.h"
#include "engine/core/GameObject.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "game/round/CoreController.h"
#include "game/scene/AmbianceBar.h"
#include "game/services/TextWrapper.h"
#include "game/ui/ScreenBuilder.h"
#include "game/ui/UIMenuAnimations.h"
#include "game/ui/UIAmbiancesProgression.h"
#include "game/ui/UIGameOver.h"
#include "game/ui/UIIncrementableCounter.h"
#include "game/ui/UIIncrementableGauge.h"
#include "game/ui/UIRankedPlayer.h"
#include "game/ui/UIRanking.h"
#include "game/ui/UITournamentRoundVictory.h"
#include "game/ui/UIVictory.h"

namespace game {

using engine::Color;
using engine::TextAnchor;
using engine::Vector2;
using namespace palette;

namespace {

const Color kSlotBack(0.05f, 0.08f, 0.2f, 0.62f);
const Color kRed(0.92f, 0.26f, 0.24f);

// Both keys of the curve hold the same value, so the clip is a steady pose and not a movement; a
// visible change of size can only come from blending between two such clips. It adds the clip
// under `name` without looking for an existing one, so callers do that check first, as
// RankingAnimator does by returning early.
engine::AnimationClip& ScaleClip(engine::AssetDb& assets, const char* name, float scale) {
  auto clip = std::make_unique<engine::AnimationClip>(name);
  const auto curve = engine::AnimationCurve::EaseInOut(0, scale, 0.2f, scale);
  clip->SetCurve("", "Transform", "localScale.x", curve);
  clip->SetCurve("", "Transform", "localScale.y", curve);
  return assets.Add(name, std::move(clip));
}

// The list's three sizes: bools "Big" and "Medium"; neither is the small one.
engine::AnimatorController& RankingAnimator(engine::AssetDb& assets) {
  // Finding the controller also means its three clips exist, since they are added just before it.
  // Both ranking lists therefore share one controller and the clips are added once.
  if (auto* made = assets.Find<engine::AnimatorController>("UI/RankingAnimator")) return *made;
  engine::AnimationClip& small = ScaleClip(assets, "UI/RankingSmall", 0.7f);
  engine::AnimationClip& medium = ScaleClip(assets, "UI/RankingMedium", 0.85f);
  engine::AnimationClip& big = ScaleClip(assets, "UI/RankingBig", 1.0f);
  return TwoFlagAnimator(assets, "UI/RankingAnimator", {"Big", "Big", &big},
                         {"Medium", "Medium", &medium}, {"Small", nullptr, &small}, 0.2f);
}

// The player's own slot: an arrow beside it that pulses ("human").
engine::AnimatorController& RankedPlayerAnimator(engine::AssetDb& assets) {
  // Same look-up by name as in RankingAnimator: the controller is added last, so finding it means
  // its clips are there too.
  if (auto* made = assets.Find<engine::AnimatorController>("UI/RankedPlayerAnimator")) return *made;
  auto other = std::make_unique<engine::AnimationClip>("UI/RankedOther");
  // The curves address a child called "You", so the arrow made in RankedPlayerPrefab must keep
  // exactly that name or these clips have nothing to drive.
  other->SetCurve("You", "GameObject", "active", engine::AnimationCurve::Constant(0, 0.2f, 0.0f));
  auto human = std::make_unique<engine::AnimationClip>("UI/RankedHuman");
  human->SetCurve("You", "GameObject", "active", engine::AnimationCurve::Constant(0, 0.8f, 1.0f));
  // The first and last keys are equal (0.85), so the looping pulse comes round every 0.8 seconds
  // without a jump; it peaks at 1.15 half way.
  const engine::AnimationCurve pulse({{0.0f, 0.85f}, {0.4f, 1.15f}, {0.8f, 0.85f}});
  human->SetCurve("You", "Transform", "localScale.x", pulse);
  human->SetCurve("You", "Transform", "localScale.y", pulse);
  human->loop = true;
  // The clips move into the asset database before the states are made, because the states take
  // plain pointers: the database owns the clips and keeps them alive for the controller.
  engine::AnimationClip& otherClip = assets.Add("UI/RankedOther", std::move(other));
  engine::AnimationClip& humanClip = assets.Add("UI/RankedHuman", std::move(human));
  auto controller = std::make_unique<engine::AnimatorController>("UI/RankedPlayerAnimator");
  controller->AddParameter("human", engine::AnimatorControllerParameterType::Bool);
  controller->AddState("Other", &otherClip);
  controller->AddState("Human", &humanClip);
  // Zero duration both ways: the arrow is either there or not, so there is nothing to blend.
  controller->AddTransition("Other", "Human").When("human").Duration(0.0f);
  controller->AddTransition("Human", "Other").WhenNot("human").Duration(0.0f);
  return assets.Add("UI/RankedPlayerAnimator", std::move(controller));
}

// One slot: rank (or the dead icon), the runner's colour with the crown over it, the name, and
// on the right the coins won (or the tournament badge). Pinned to the top of the list and
// stretched to its right edge; the list moves it down and sets its left edge.
UIRankedPlayer& RankedPlayerPrefab(engine::AssetDb& assets) {
  // Made on the first call and found by name afterwards. The look-up reads UIRankedPlayer straight
  // from the prefab's root without a null check, so the component has to stay on the root.
  if (auto* made = assets.FindPrefab("UI/RankedPlayer"))
    return *made->GetComponent<UIRankedPlayer>();
  ScreenBuilder ui(assets.prefabScene(), assets);
  engine::GameObject& go = assets.CreatePrefab("UI/RankedPlayer");
  auto& root = go.AddComponent<engine::RectTransform>();
  // The anchors span the parent's width from 20% to 100% and sit on its top edge. With a width
  // delta of 0 the slot is as wide as that span: 704 units in a list 880 wide. The height does not
  // stretch and is the delta itself, 110.
  root.SetAnchors({0.2f, 1.0f}, {1.0f, 1.0f});
  root.SetPivot({0.5f, 1.0f});
  root.SetSizeDelta({0.0f, 110.0f});
  auto& slot = go.AddComponent<UIRankedPlayer>();
  slot.background = &ui.Picture(root, "UI/PanelSmall", kSlotBack);
  slot.bgHuman = ui.SpriteNamed("UI/Panel");

  TextWrapper& rank = ui.Label(root, "Rank", Place::Left({14, 0}, {130, 100}), Plain(""),
                               TextStyle::Title(58).Fit());
  slot.rank = &rank;
  slot.deadIcon = &ui.Panel(root, "Dead", Place::Left({42, 0}, {72, 72}), "UI/Cross", kRed);
  engine::Image& icon =
      ui.Panel(root, "Colour", Place::Left({150, 0}, {74, 74}), "UI/Circle", Color::white);
  slot.characIcon = &icon;
  engine::Image& crown = ui.Panel(icon, "Crown", Place::Top({0, 40}, {70, 52}), "UI/Crown", kGold);
  slot.crown = &crown.gameObject();
  // The name takes what the fixed parts leave free. The colour disc ends at 150 + 74 = 224 from
  // the left and the name starts at 242; the coins end 20 from the right edge and are 210 wide, so
  // the name stops 230 short of it. Widening either neighbour means changing these insets too.
  slot.nameText = &ui.Label(root, "Name", Place::Fill(242, 0, 230, 0), Plain(""),
                            TextStyle::Title(48).Align(TextAnchor::MiddleLeft).Fit());

  engine::RectTransform& coins = ui.Node(root, "Coins", Place::Right({-20, 0}, {210, 90}));
  ui.Panel(coins, "Icon", Place::Left({0, 0}, {64, 64}), "UI/Coin", Color::white);
  TextWrapper& amount = ui.Label(coins, "Amount", Place::Fill(72, 0, 0, 0), Plain("0"),
                                 TextStyle::Title(48).Align(TextAnchor::MiddleRight));
  auto& counter = coins.gameObject().AddComponent<UIIncrementableCounter>();
  counter.text = &amount;
  counter.incDuration = 0.4f;
  slot.coins = &counter;
  // The check and the cross share one spot, which also lies within the coins' area, so the slot
  // reads properly only with one of the three showing.
  slot.qualified =
      &ui.Panel(root, "Qualified", Place::Right({-40, 0}, {80, 80}), "UI/Check", kGreen)
           .gameObject();
  slot.disqualified =
      &ui.Panel(root, "Disqualified", Place::Right({-40, 0}, {80, 80}), "UI/Cross", kRed)
           .gameObject();
  // Sits outside the slot's left edge and starts hidden; the "Human" state of the animator turns
  // it on and pulses it.
  engine::Image& you = ui.Panel(root, "You", Place::Left({-70, 0}, {64, 64}), "UI/Arrow", kGold);
  you.gameObject().SetActive(false);
  slot.anim = &AnimatorOn(go, RankedPlayerAnimator(assets));
  go.SetActive(false);
  return slot;
}

// Makes the list with the victory screen's measures; a caller wanting others overwrites the fields
// afterwards. Steps are negative because slots go downwards, and they include the gap: 122 - 110
// leaves 12 units between full slots, 98 - 88 leaves 10 between the smaller ones. A height and its
// step should be changed together.
UIRanking& BuildRanking(ScreenBuilder& ui, engine::Component& parent, const Place& place,
                        engine::AssetDb& assets) {
  engine::RectTransform& list = ui.Node(parent, "Ranking", place);
  auto& ranking = list.gameObject().AddComponent<UIRanking>();
  ranking.playerPrefab = &RankedPlayerPrefab(assets);
  ranking.slotsCont = &ui.Node(list, "Slots", Place::Fill());
  ranking.deltaY = -122.0f;
  ranking.slotsHeight = 110.0f;
  ranking.smallerSlotsIdx = 3;
  ranking.smallerDeltaY = -98.0f;
  ranking.smallerSlotsHeight = 88.0f;
  ranking.maxSlots = 3;
  ranking.anim = &AnimatorOn(list.gameObject(), RankingAnimator(assets));
  return ranking;
}

// A coin and an amount across the bottom of a button; its label moves to the top part.
UIIncrementableCounter& CoinsOnButton(ScreenBuilder& ui, engine::Button& button, float height) {
  // Searched before the amount is added below, so the text found is the button's own label and not
  // the amount. Inactive children are searched too.
  if (auto* label = button.gameObject().GetComponentInChildren<TextWrapper>(true)) {
    if (auto* rt = dynamic_cast<engine::RectTransform*>(&label->transform())) {
      // Lifts the label's lower edge to 42% of the button's height, 88.2 units on a button 210
      // high. Offsets belong to RectTransform, so a label with any other transform is left where
      // it is.
      rt->SetOffsetMin({10.0f, height * 0.42f});
    }
  }
  engine::RectTransform& row =
      ui.Node(button, "Coins", Place::BottomBar(height * 0.1f, height * 0.34f, 60));
  // The amount starts clear of the coin (its outline too), the pair about the button's middle.
  const float icon = height * 0.3f;
  // For a height of 210 the coin is 63 wide and spans -121.5 to -58.5 about the middle; the amount
  // then starts at -90 + 31.5 + 16 = -42.5. The 16 is the clear gap, and it holds for any height
  // because half the coin's width is added first.
  const float iconX = -90.0f;
  const float amountWidth = 220.0f;
  const float amountLeft = iconX + icon * 0.5f + 16.0f;
  ui.Panel(row, "Icon", Place::Center({iconX, 0}, {icon, icon}), "UI/Coin", Color::white);
  // Place::Center takes the middle of the box, so half the width is added to turn the left edge
  // into a centre: -42.5 + 110 = 67.5 for a height of 210.
  const Place amountPlace =
      Place::Center({amountLeft + amountWidth * 0.5f, 0}, {amountWidth, height * 0.34f});
  TextWrapper& amount =
      ui.Label(row, "Amount", amountPlace, Plain("0"),
               TextStyle::Title(static_cast<int>(height * 0.26f)).Align(TextAnchor::MiddleLeft));
  auto& counter = row.gameObject().AddComponent<UIIncrementableCounter>();
  counter.text = &amount;
  counter.incDuration = 0.3f;
  return counter;
}

// Puts a counter on the label's own object. With a `format` the counter is marked localized and
// uses it as its format, as with "level"; with nullptr it is left unlocalized with its default
// format, as for the score.
UIIncrementableCounter& CounterOn(TextWrapper& text, const char* format, float duration) {
  auto& counter = text.gameObject().AddComponent<UIIncrementableCounter>();
  counter.text = &text;
  counter.localized = format != nullptr;
  if (format != nullptr) counter.strFormat = format;
  counter.incDuration = duration;
  return counter;
}

// Lays the screen out from both ends: title, rank, badges and ranking hang from the top edge, the
// ambiance bar and the two collect buttons stand on the bottom edge. The space between the two
// groups takes up differences in screen height.
UIVictory& BuildVictory(ScreenBuilder& ui, engine::RectTransform& canvas, engine::AssetDb& assets,
                        CoreController* core) {
  auto& screen = ui.Screen<UIVictory>(canvas, "Victory", Place::Fill());
  screen.coreController = core;
  // The button callbacks capture this Ref and test it before use, so a click does nothing when it
  // no longer refers to a screen.
  engine::Ref<UIVictory> self(&screen);
  TextStyle title = TextStyle::Title(110).Fit();
  title.color = kGold;
  ui.Label(screen, "Title", Place::Top({0, -170}, {1000, 140}), "level_cleared", title);
  screen.rank = &ui.Label(screen, "Rank", Place::Top({0, -300}, {420, 140}), Plain(""),
                          TextStyle::Title(120));

  engine::Image& levelBadge =
      ui.Panel(screen, "Level", Place::Top({-230, -450}, {400, 100}), "UI/PanelSmall", kOrange);
  screen.levelCounter = &CounterOn(ui.Label(levelBadge, "Text", Place::Fill(12, 4, 12, 0),
                                            Plain(""), TextStyle::Title(56).NoOutline().Fit()),
                                   "level", 0.1f);
  engine::Image& scorePanel =
      ui.Panel(screen, "Score", Place::Top({230, -450}, {400, 100}), "UI/PanelSmall", kShade);
  ui.Label(scorePanel, "Caption", Place::Fill(20, 0, 200, 0), "score",
           TextStyle::Title(44).Align(TextAnchor::MiddleLeft).NoOutline().Fit());
  screen.scoreCounter =
      &CounterOn(ui.Label(scorePanel, "Value", Place::Fill(200, 0, 24, 0), Plain("0"),
                          TextStyle::Title(60).Align(TextAnchor::MiddleRight).NoOutline()),
                 nullptr, 0.8f);
  engine::Image& best =
      ui.Panel(screen, "Best", Place::Top({0, -565}, {480, 88}), "UI/PanelSmall", kGold);
  ui.Panel(best, "Star", Place::Left({20, 0}, {70, 70}), "UI/Star", Color::white);
  ui.Label(best, "Text", Place::Fill(96, 0, 20, 0), "new_best",
           TextStyle::Title(50).NoOutline().Fit());
  // Kept as an object and not as a text, since its wording is fixed and only its visibility is
  // left to decide.
  screen.best = &best.gameObject();

  screen.ranking = &BuildRanking(ui, screen, Place::Top({0, -680}, {880, 520}), assets);
  screen.ambianceProgressionCont =
      &ui.Node(screen, "AmbianceProgression", Place::Bottom({0, 560}, {900, 150}));
  screen.ambianceProgression =
      &BuildAmbiancesProgression(ui, *screen.ambianceProgressionCont, Place::Fill(), assets);

  // The label starts empty because its text comes from the counter attached below.
  engine::Button& mult = ui.Button(screen, "CollectMult", Place::Bottom({0, 300}, {760, 210}),
                                   Plain(""), {.color = kGreen, .textSize = 76}, [self] {
                                     if (self) self->MultiplyCollectAndContinue();
                                   });
  screen.collectMultButton = &mult.gameObject();
  // Done before CoinsOnButton, which adds a second text under the same button; at this point the
  // search cannot pick up the coin amount.
  if (auto* label = mult.gameObject().GetComponentInChildren<TextWrapper>(true)) {
    screen.collectMultiplier = &CounterOn(*label, "claim_multiplied", 0.15f);
  }
  // The height passed must match the one in the button's Place (210 here, 160 for the plain one),
  // as the label, coin and amount are all sized from it.
  screen.collectMultCurrencies = &CoinsOnButton(ui, mult, 210.0f);
  engine::Button& plain = ui.Button(screen, "Collect", Place::Bottom({0, 110}, {560, 160}), "claim",
                                    {.color = kBlue, .textSize = 58}, [self] {
                                      if (self) self->CollectAndContinue();
                                    });
  screen.collectButton = &plain.gameObject();
  screen.collectCurrencies = &CoinsOnButton(ui, plain, 160.0f);
  return screen;
}

// Holds two separate groups: the revive offer with its timer, and the retry button. Both are built
// here and handed over as respawnCont and retryCont, so the screen can switch them independently.
UIGameOver& BuildGameOver(ScreenBuilder& ui, engine::RectTransform& canvas, CoreController* core) {
  auto& screen = ui.Screen<UIGameOver>(canvas, "GameOver", Place::Fill());
  screen.coreController = core;
  engine::Ref<UIGameOver> self(&screen);
  // Added first, so the title and both groups lie over the tint.
  ui.Panel(screen, "Shade", Place::Fill(), "UI/White", Color(0.05f, 0.02f, 0.08f, 0.35f));
  TextStyle title = TextStyle::Title(130).Fit();
  title.color = Color(1.0f, 0.42f, 0.35f);
  ui.Label(screen, "Title", Place::Top({0, -260}, {1000, 180}), "game_over", title);

  engine::RectTransform& offer = ui.Node(screen, "Respawn", Place::Center({0, -120}, {900, 700}));
  engine::Image& track = ui.Panel(offer, "Timer", Place::Top({0, -40}, {760, 56}), "UI/PanelSmall",
                                  Color(1, 1, 1, 0.25f));
  engine::Image& fill = ui.Panel(track, "Fill", Place::Fill(6, 6, 6, 6), "UI/White", kGold);
  // Filled horizontally, the bar is cut to a fraction of its width and not resized, so its 6 unit
  // inset inside the track stays the same at every level.
  fill.type = engine::Image::Type::Filled;
  fill.fillMethod = engine::Image::FillMethod::Horizontal;
  auto& gauge = track.gameObject().AddComponent<UIIncrementableGauge>();
  gauge.gaugeImage = &fill;
  gauge.incSpeed = gauge.decSpeed = 4.0f;
  // Unscaled time keeps the gauge moving at its normal pace even when game time is slowed or
  // stopped.
  gauge.updateMode = engine::AnimatorUpdateMode::UnscaledTime;
  screen.respawnGauge = &gauge;
  ui.Button(offer, "Revive", Place::Top({0, -150}, {720, 220}), "revive",
            {.color = kGreen, .textSize = 90}, [self] {
              if (self) self->Respawn();
            });
  ui.Button(offer, "NoThanks", Place::Top({0, -420}, {480, 130}), "no_thanks",
            ButtonStyle{Color(0.45f, 0.48f, 0.58f), 52}, [self] {
              if (self) self->NoThanks();
            });
  screen.respawnCont = &offer.gameObject();

  engine::RectTransform& retry = ui.Node(screen, "Retry", Place::Bottom({0, 260}, {800, 220}));
  // Goes through Quit, not Respawn: reviving is offered only by the group above.
  ui.Button(retry, "TryAgain", Place::Fill(), "try_again", {.color = kOrange, .textSize = 84},
            [self] {
              if (self) self->Quit();
            });
  screen.retryCont = &retry.gameObject();
  return screen;
}

// A variant of the victory screen with a round number in place of level and score, and one
// Continue button with no coins to collect.
UITournamentRoundVictory& BuildTournamentRound(ScreenBuilder& ui, engine::RectTransform& canvas,
                                               engine::AssetDb& assets, CoreController* core) {
  auto& screen =
      ui.Screen<UITournamentRoundVictory>(canvas, "TournamentRoundVictory", Place::Fill());
  screen.coreController = core;
  engine::Ref<UITournamentRoundVictory> self(&screen);
  TextStyle title = TextStyle::Title(110).Fit();
  title.color = kGold;
  ui.Label(screen, "Title", Place::Top({0, -170}, {1000, 140}), "round_won", title);
  engine::Image& round =
      ui.Panel(screen, "Round", Place::Top({-210, -330}, {380, 150}), "UI/PanelSmall", kShade);
  // Caption and number share the 150 unit panel: 8 + 46 from the top and 6 + 88 from the bottom
  // make 148, so there are 2 units to spare before they overlap.
  ui.Label(round, "Caption", Place::TopBar(8, 46, 10), "tournament",
           TextStyle::Title(36).NoOutline().Fit());
  screen.roundNumber = &ui.Label(round, "Number", Place::BottomBar(6, 88, 10), Plain(""),
                                 TextStyle::Title(76).NoOutline());
  screen.rank = &ui.Label(screen, "Rank", Place::Top({210, -330}, {380, 150}), Plain(""),
                          TextStyle::Title(128));
  // Every runner shows from the start: a tighter list.
  UIRanking& ranking = BuildRanking(ui, screen, Place::Top({0, -520}, {880, 860}), assets);
  // These must follow BuildRanking, which writes its own values into the same fields. The gaps
  // shrink to 108 - 100 = 8 and 76 - 70 = 6 units; smallerSlotsIdx and maxSlots keep what
  // BuildRanking set.
  ranking.slotsHeight = 100.0f;
  ranking.deltaY = -108.0f;
  ranking.smallerSlotsHeight = 70.0f;
  ranking.smallerDeltaY = -76.0f;
  screen.ranking = &ranking;
  screen.ambianceProgressionCont =
      &ui.Node(screen, "AmbianceProgression", Place::Bottom({0, 390}, {900, 140}));
  screen.ambianceProgression =
      &BuildAmbiancesProgression(ui, *screen.ambianceProgressionCont, Place::Fill(), assets);
  ui.Button(screen, "Continue", Place::Bottom({0, 170}, {720, 200}), "next_round",
            {.color = kGreen, .textSize = 80}, [self] {
              if (self) self->Continue();
            });
  return screen;
}

}  // namespace

// Puts the three screens on the same canvas, which holds their objects; the returned pointers do
// not own them and are good only while those objects exist. `core` is passed on to all three as
// their coreController.
EndScreens BuildEndScreens(ScreenBuilder& ui, engine::RectTransform& canvas,
                           engine::AssetDb& assets, CoreController* core) {
  EndScreens made;
  made.victory = &BuildVictory(ui, canvas, assets, core);
  made.gameOver = &BuildGameOver(ui, canvas, core);
  made.tournamentRoundVictory = &BuildTournamentRound(ui, canvas, assets, core);
  return made;
}

}  // namespace game
