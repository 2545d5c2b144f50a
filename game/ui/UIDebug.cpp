/*
 * Builds the debug menu and carries out its actions. BuildDebugMenu creates the whole tree
 * switched off, wires the buttons to UIDebug and the panels to UIDebugToggle, then switches it on.
 * Most actions pass straight to the app or the round controller. The level and cohort pickers
 * share one result list: each clears it, shows its menu and adds an entry per choice, whose
 * closure does the work when tapped.
 */
#include "game/ui/UIDebug.h"

#include <algorithm>
#include <vector>

#include "engine/core/AssetDb.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/ContentSizeFitter.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/foundation/UIInputBlocker.h"
#include "game/foundation/VersionUtils.h"
#include "game/meta/ABFeaturesController.h"
#include "game/meta/AppController.h"
#include "game/round/CoreController.h"
#include "game/round/CoreDef.h"
#include "game/round/Section.h"
#include "game/runners/Character.h"
#include "game/runners/Player.h"
#include "game/runners/SwerveRotate.h"
#include "game/services/PublisherSdk.h"
#include "game/services/TextWrapper.h"
#include "game/ui/ScreenBuilder.h"
#include "game/ui/UIDebugToggle.h"
#include "game/ui/UIMenu.h"

namespace game {

void UIDebug::Reflect(engine::Fields<UIDebug>& f) {
  f("infos", &UIDebug::infos);
  f("ui", &UIDebug::ui);
  f("app", &UIDebug::app);
  f("core", &UIDebug::core);
  f("searchResultList", &UIDebug::searchResultList);
  f("searchResultMenu", &UIDebug::searchResultMenu);
  f("searchResultButtonPrefab", &UIDebug::searchResultButtonPrefab);
}

// References set before waking are kept; the scene is searched only for the empty ones. The
// actions below use app and core directly, so both must be found by then.
void UIDebug::Awake() {
  if (!app) app = gameObject().scene().FindObjectOfType<AppController>(true);
  if (!core) core = gameObject().scene().FindObjectOfType<CoreController>(true);
}

// Called again after a cohort is picked, so the text shows the SDK's current answer.
void UIDebug::UpdateInfo() {
  if (!infos) return;
  infos->SetText("Version : " + VersionUtils::GetVersionData().GetFullDebugVersion() +
                 "\n A/B Cohort : " + PublisherSdk::Current().GetABTestCohort());
}

void UIDebug::ResetData() { app->ResetData(); }
void UIDebug::RestartLevel() { app->Restart(); }
void UIDebug::LevelUp() { app->DebugNextLevel(); }
void UIDebug::Rich() { app->DebugRich(); }
void UIDebug::Poor() { app->DebugPoor(); }

// Changes only the opacity, so the interface's objects stay active and keep running.
void UIDebug::ToggleUI(bool value) { ui->alpha = value ? 1.0f : 0.0f; }

// Moves the runner to the current section's win position and leaves the rest to the round. Between
// rounds, with no player or section, it does nothing.
void UIDebug::Finish() {
  Player* player = core->CurrentPlayer();
  Section* section = core->CurrentSection();
  if (player == nullptr || section == nullptr) return;
  const engine::Vector3 target = section->WinPosition;
  // Through the body when it has one: a teleport, with no speed carried over.
  Character* runner = player->character.Get();
  if (runner != nullptr && runner->swerve && runner->swerve->body) {
    runner->swerve->body->SetPosition(target);
  } else {
    player->transform().SetPosition(target);
  }
}

// Works on a copy of the child list, so changes made while clearing can't disturb the loop.
void UIDebug::ClearSearchResult() {
  // Switched off at once (out of the list's layout and of reach), destroyed at the frame's end.
  const std::vector<engine::Transform*> children = searchResultList->children();
  for (engine::Transform* child : children) {
    child->gameObject().SetActive(false);
    gameObject().scene().Destroy(child->gameObject());
  }
}

// Adds one entry that runs the action when tapped. The action is kept by the button, so it must
// own or guard whatever it uses.
void UIDebug::AddSearchResult(std::function<void()> action, const std::string& name) {
  engine::GameObject& entry =
      engine::Instantiate(*searchResultButtonPrefab, searchResultList.Get());
  // The template is kept switched off, and its copy has to be switched on.
  entry.SetActive(true);
  if (auto* button = entry.GetComponentInChildren<engine::Button>(true)) {
    button->onClick.AddListener(std::move(action));
  }
  if (auto* text = entry.GetComponentInChildren<engine::Text>(true)) {
    // A wrapper, when there is one, is the way to set the label; the plain text is written
    // directly only without it.
    if (auto* wrapper = text->GetComponent<TextWrapper>()) {
      wrapper->SetText(name);
    } else {
      text->SetText(name);
    }
  }
}

// Lists the default order first, then one entry per section of the round's definition. Picking a
// section forces a list of that one section; picking the default empties the list.
void UIDebug::OpenLevels() {
  ClearSearchResult();
  searchResultMenu->Show();
  // The closures hold Refs to the round and the section and test both when tapped, as the list can
  // stay open while either goes away.
  engine::Ref<CoreController> round = core;
  AddSearchResult(
      [round] {
        if (!round) return;
        // The forced list is changed before Restart, so the new round starts with it already in
        // place.
        round->debugForcedLevel.clear();
        round->Restart();
      },
      "DEFAULT LEVELS");
  const CoreDef* def = core->GetCoreDef();
  // Without a definition, the default entry is the only choice.
  if (def == nullptr) return;
  for (const engine::Ref<Section>& section : def->sections) {
    if (!section) continue;
    AddSearchResult(
        [round, section] {
          if (!round || !section) return;
          round->debugForcedLevel = {section};
          round->Restart();
        },
        section->gameObject().name());
  }
}

void UIDebug::OpenAbCohorts() {
  ClearSearchResult();
  searchResultMenu->Show();
  engine::Ref<UIDebug> self(this);
  // Makes an entry's action. The returned closure owns its copy of the cohort name, so it stays
  // valid after the lists read below are gone.
  auto pick = [self](std::string cohort) {
    return [self, cohort = std::move(cohort)] {
      if (!self) return;
      self->app->SetPlayerCohort(cohort);
      // Refreshes the info text at once, since nothing else here would show the new cohort.
      self->UpdateInfo();
    };
  };
  AddSearchResult(pick(""), "NO COHORT");
  const std::vector<std::string> running = PublisherSdk::Current().GetABTestCohorts();
  for (const std::string& cohort : running) AddSearchResult(pick(cohort), cohort);
  // A divider between the groups; tapping it does nothing.
  AddSearchResult([] {}, "========================");
  // The cohorts the feature table names but the running test does not: switched off there.
  std::vector<std::string> listed = running;
  auto features = ABFeaturesController::Instance();
  if (!features || !features->def) return;
  for (const ABFeature& feature : features->def->features) {
    for (const ABCohortDef& modifier : feature.modifierCohort) {
      // The list grows as entries are added, so a cohort named by several features appears once.
      // With A and B running and a table naming B, C and C, only one "[OFF]C" is added.
      if (std::find(listed.begin(), listed.end(), modifier.cohort) != listed.end()) continue;
      listed.push_back(modifier.cohort);
      AddSearchResult(pick(modifier.cohort), "[OFF]" + modifier.cohort);
    }
  }
}

namespace {

// One picker entry: a wide button whose label code writes.
engine::GameObject& SearchResultPrefab(engine::AssetDb& assets) {
  const char* name = "UI/DebugSearchResult";
  // A second menu reuses the prefab made by the first, so it is built once per asset database.
  if (auto* made = assets.FindPrefab(name)) return *made;
  engine::GameObject& root = assets.CreatePrefab(name);
  auto& rt = root.AddComponent<engine::RectTransform>();
  rt.SetSizeDelta({800, 92});
  ScreenBuilder ui(assets.prefabScene(), assets);
  ui.Button(rt, "Button", Place::Fill(), Plain(""), {.color = palette::kBlue, .textSize = 46},
            nullptr);
  auto& element = root.AddComponent<engine::LayoutElement>();
  // The list's layout takes an entry's height from here; it matches the 92 the root is given
  // above.
  element.preferredHeight = 92;
  // Stays off as a template; AddSearchResult switches on each copy.
  root.SetActive(false);
  return root;
}

// The title style without outline or bold, for the long info lines.
TextStyle Small(int size) {
  TextStyle style = TextStyle::Title(size).NoOutline();
  style.bold = false;
  return style;
}

}  // namespace

// Builds the menu under the given canvas and returns pointers to its two main components. The
// scene owns the objects, so the pointers last only as long as the menu does. Every callback made
// here holds a Ref and tests it before use.
DebugMenuParts BuildDebugMenu(ScreenBuilder& ui, engine::AssetDb& assets, engine::Component& canvas,
                              engine::CanvasGroup* interfaceGroup, const std::string& password) {
  engine::Scene& scene = ui.scene();
  engine::GameObject& root = scene.CreateGameObject("DebugMenu", &canvas.transform());
  root.AddComponent<engine::RectTransform>();
  root.SetActive(false);  // wakes once every reference is set
  auto& rootRect = *root.GetComponent<engine::RectTransform>();
  rootRect.SetAnchors({0, 0}, {1, 1});
  rootRect.SetSizeDelta({0, 0});
  auto& debug = root.AddComponent<UIDebug>();
  auto& toggle = root.AddComponent<UIDebugToggle>();
  toggle.password = password;
  debug.ui = interfaceGroup;
  engine::Ref<UIDebug> self(&debug);
  // Turns a method of UIDebug into a button callback, so the rows below need only name the method.
  auto act = [self](void (UIDebug::*action)()) {
    return [self, action] {
      if (self) (self.Get()->*action)();
    };
  };

  // The menu: a dark card over the game, its backdrop keeping taps from the game below.
  engine::RectTransform& menu = ui.Node(rootRect, "Menu", Place::Fill());
  engine::Image& backdrop = ui.Panel(menu, "Backdrop", Place::Fill(), "UI/White",
                                     engine::Color(0.02f, 0.03f, 0.08f, 0.5f));
  backdrop.raycastTarget = true;
  backdrop.gameObject().AddComponent<UIInputBlocker>();
  engine::RectTransform& card = ui.Column(menu, "Card", Place::Center({0, 60}, {980, 1420}),
                                          {.spacing = 18, .padding = {40, 40, 36, 36}});
  ui.Picture(card, "UI/Panel", engine::Color(0.10f, 0.12f, 0.22f, 0.96f)).raycastTarget = true;
  // As tall as what it shows: the password prompt, or the actions.
  card.gameObject().AddComponent<engine::ContentSizeFitter>().verticalFit =
      engine::ContentSizeFitter::FitMode::PreferredSize;
  ui.Label(card, "Title", Place::Tall(96), "debug_menu", TextStyle::Title(70).Fit());
  TextStyle info = Small(38);
  info.color = engine::Color(0.8f, 0.86f, 1.0f);
  debug.infos = &ui.Label(card, "Infos", Place::Tall(110), Plain(""), info);
  // The panel names need care: nonLockedPanel is the whole menu, including the prompt, while
  // lockedPanel, set further down, is only the block of action rows.
  toggle.nonLockedPanel = &menu.gameObject();

  // Locked: the password prompt.
  engine::RectTransform& prompt = ui.Row(card, "Password", Place::Tall(130), {.spacing = 20});
  engine::InputField& field =
      ui.TextField(prompt, "Input", Place::Share(1), "debug_password", 32, nullptr);
  field.contentType = engine::InputField::ContentType::Password;
  toggle.passInput = &field;
  toggle.passSumbitButton =
      &ui.Button(prompt, "Submit", Place::Wide(240), "ok", ButtonStyle::Green(), nullptr);
  engine::Ref<UIDebugToggle> toggleRef(&toggle);
  // Submitting from the field itself goes through the toggle, which also holds the field and the
  // button.
  field.onSubmit.AddListener([toggleRef](const std::string&) {
    if (toggleRef) toggleRef->SubmitPassword();
  });
  toggle.passwordPanel = &prompt.gameObject();

  // Unlocked: the actions, two to a row.
  engine::RectTransform& actions =
      ui.Column(card, "Actions", Place::Tall(5 * 128 + 4 * 18), {.spacing = 18});
  // The column's fixed height is five rows of 128 plus four gaps of 18, or 712. Adding a row below
  // means raising both counts above.
  auto row = [&](const char* name) -> engine::RectTransform& {
    return ui.Row(actions, name, Place::Tall(128), {.spacing = 20});
  };
  const ButtonStyle blue{.color = palette::kBlue, .textSize = 48};
  const ButtonStyle orange{.color = palette::kOrange, .textSize = 48};
  const ButtonStyle green{.color = palette::kGreen, .textSize = 48};
  engine::RectTransform& save = row("Save");
  ui.Button(save, "ResetData", Place::Share(1), "reset_progress", orange, act(&UIDebug::ResetData));
  ui.Button(save, "Restart", Place::Share(1), "debug_restart", blue, act(&UIDebug::RestartLevel));
  engine::RectTransform& level = row("Level");
  ui.Button(level, "LevelUp", Place::Share(1), "debug_level_up", blue, act(&UIDebug::LevelUp));
  ui.Button(level, "Finish", Place::Share(1), "debug_finish", green, act(&UIDebug::Finish));
  engine::RectTransform& coins = row("Coins");
  ui.Button(coins, "Rich", Place::Share(1), "debug_rich", green, act(&UIDebug::Rich));
  ui.Button(coins, "Poor", Place::Share(1), "debug_poor", orange, act(&UIDebug::Poor));
  engine::RectTransform& pickers = row("Pickers");
  ui.Button(pickers, "Levels", Place::Share(1), "debug_levels", blue, act(&UIDebug::OpenLevels));
  ui.Button(pickers, "Cohorts", Place::Share(1), "debug_cohorts", blue,
            act(&UIDebug::OpenAbCohorts));
  engine::RectTransform& view = row("View");
  // Starts switched on; each change sets the opacity of the interface group passed in.
  engine::Toggle& showUi =
      ui.Toggle(view, "ShowUI", Place::Share(1), "debug_show_ui", true, [self](bool on) {
        if (self) self->ToggleUI(on);
      });
  // Light on the dark card.
  if (auto* label = showUi.GetComponentInChildren<engine::Text>(true)) {
    label->color = engine::Color::white;
  }
  toggle.lockedPanel = &actions.gameObject();

  // Close goes through the toggle instead of hiding the panel directly, so the toggle's own state
  // stays in step.
  engine::Ref<UIDebugToggle> closer(&toggle);
  ui.Button(card, "Close", Place::Tall(120), "close",
            {.color = engine::Color(0.45f, 0.48f, 0.58f), .textSize = 52}, [closer] {
              if (closer) closer->SetEnabled(false);
            });

  // The pickers' result menu, over the card: a scrolling list and Close.
  auto& results = ui.Screen<UIMenu>(rootRect, "SearchResults", Place::Fill(), false);
  // The results get a backdrop of their own, so taps beside the list don't reach the actions
  // underneath.
  engine::Image& shade = ui.Panel(results, "Backdrop", Place::Fill(), "UI/White",
                                  engine::Color(0.02f, 0.03f, 0.08f, 0.5f));
  shade.raycastTarget = true;
  shade.gameObject().AddComponent<UIInputBlocker>();
  engine::Image& listCard = ui.Panel(results, "Card", Place::Center({0, 40}, {920, 1560}),
                                     "UI/Panel", engine::Color(0.10f, 0.12f, 0.22f, 0.98f));
  listCard.raycastTarget = true;
  // The inset of 200 leaves room for Close, whose top edge is 160 above the card's bottom (40 +
  // 120).
  engine::RectTransform& viewport = ui.Node(listCard, "Viewport", Place::Fill(40, 200, 40, 40));
  viewport.gameObject().AddComponent<engine::Mask>().showMaskGraphic = false;
  // Fully transparent, but it gives the mask a graphic to clip with and catches drags that start
  // in the gaps between entries.
  ui.Picture(viewport, "UI/White", engine::Color(1, 1, 1, 0.0f)).raycastTarget = true;
  engine::RectTransform& list =
      ui.Column(viewport, "List", Place::TopBar(0, 0), {.spacing = 12, .expand = false});
  // The list grows with its entries, which gives the scroll view its range; a fixed height would
  // cut off long lists.
  list.gameObject().AddComponent<engine::ContentSizeFitter>().verticalFit =
      engine::ContentSizeFitter::FitMode::PreferredSize;
  auto& scroll = viewport.gameObject().AddComponent<engine::ScrollRect>();
  scroll.content = &list;
  scroll.horizontal = false;
  engine::Ref<UIMenu> resultsRef(&results);
  ui.Button(listCard, "Close", Place::Bottom({0, 40}, {600, 120}), "close",
            {.color = engine::Color(0.45f, 0.48f, 0.58f), .textSize = 52}, [resultsRef] {
              if (resultsRef) resultsRef->Hide();
            });
  debug.searchResultMenu = &results;
  debug.searchResultList = &list;
  // AddSearchResult copies this template, so it must be set before a picker opens.
  debug.searchResultButtonPrefab = &SearchResultPrefab(assets);

  // The opener: invisible in the bottom-left corner until the menu is unlocked.
  engine::Button& opener =
      ui.Button(rootRect, "Opener", Place::BottomLeft({0, 0}, {170, 170}), "debug",
                {.color = engine::Color(0.3f, 0.32f, 0.42f), .textSize = 40}, nullptr);
  // The toggle gets a canvas group here, so it can fade the opener without switching off its
  // button.
  toggle.debugToggle = &opener.gameObject().AddComponent<engine::CanvasGroup>();
  // Keeps the opener after the menu and the results among the root's children, so neither covers
  // it.
  opener.transform().SetAsLastSibling();

  // UIDebug wakes here with its list, menu and texts in place, and looks up only the app and the
  // round controller itself.
  root.SetActive(true);
  return {&toggle, &debug};
}

}  // namespace game
