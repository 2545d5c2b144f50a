/*
 * Runs one round: builds the level's section, puts the player and the AI runners on it, steers the
 * race and settles its end. Awake ties the states of GameStateMachine to the Enter methods, so
 * calls such as Warmup, Go and GameOver mainly switch state and the state's action does the work.
 * EnterWarmup clears the old course before it builds the next one. The course is drawn from
 * random, whose order of draws has to stay fixed for a seed to repeat it; looks and names draw
 * from generators of their own.
 */
#include "game/round/CoreController.h"

#include <fmt/core.h>

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/core/Log.h"
#include "engine/core/Reflection.h"
#include "engine/core/Time.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/ui/Sprite.h"
#include "game/foundation/PoolsManager.h"
#include "game/foundation/RandomExtensions.h"
#include "game/meta/ABFeatures.h"
#include "game/meta/ABFeaturesController.h"
#include "game/meta/AmbianceController.h"
#include "game/meta/PlayerSkinDef.h"
#include "game/round/EndZone.h"
#include "game/round/GlobalRandom.h"
#include "game/round/LevelGenerator.h"
#include "game/round/OptionalPart.h"
#include "game/round/RankingController.h"
#include "game/round/ScoreController.h"
#include "game/round/Section.h"
#include "game/round/StartZone.h"
#include "game/round/WinHandler.h"
#include "game/round/WinZone.h"
#include "game/round/WinMultiplier.h"
#include "game/runners/AI.h"
#include "game/runners/BridgeCreator.h"
#include "game/runners/CamController.h"
#include "game/runners/Character.h"
#include "game/runners/PlatformInventory.h"
#include "game/runners/Player.h"
#include "game/runners/SwerveRotate.h"
#include "game/services/VibrationManager.h"

namespace game {

namespace {
bool IsActive(const char* feature) { return ABFeaturesController::IsActive(feature); }
}  // namespace

void CoreController::Reflect(engine::Fields<CoreController>& f) {
  f.Inherit<CoreBehaviour>();
  f("def", &CoreController::def);
  f("cam", &CoreController::cam);
  f("scoreController", &CoreController::scoreController);
  f("rankingController", &CoreController::rankingController);
  f("dynamicCont", &CoreController::dynamicCont);
  f("staticContainer", &CoreController::staticContainer);
}

Section* CoreController::CurrentSection() const { return currentSection.Get(); }

Player* CoreController::CurrentPlayer() const { return currentPlayer.Get(); }

// A def set on this object wins over the CoreBehaviour lookup. The result can be null when neither
// gives a definition.
CoreDef* CoreController::Def() { return def ? def.Get() : GetCoreDef(); }

void CoreController::Awake() {
  GS_WARMUP.startAction = [this] { EnterWarmup(); };
  // The player is looked up at each call because each warm-up makes a new one. GS_WARMUP is given
  // no listener function here, so input reaches the player from the countdown on.
  GS_WARMUP_COUNTER.getInputsListenerFunc = [this]() -> IInputsListener* {
    return currentPlayer.Get();
  };
  GS_STARTED.startAction = [this] { EnterGame(); };
  GS_STARTED.updateAction = [this] { GameUpdate(); };
  GS_STARTED.getInputsListenerFunc = GS_WARMUP_COUNTER.getInputsListenerFunc;
  GS_WON.startAction = [this] { EnterWon(); };
  GS_GAME_OVER.startAction = [this] { EnterGameOver(); };
  // Warmup draws a new seed only when the level index changes, so a first warm-up on the initial
  // index needs a seed that is already there.
  CurrentSeed = random.Next();
}

void CoreController::Start() { SetupCurrencies(); }

// Called from Start and from EnterWarmup, whichever comes first. The flag is set only once a
// CoreDef is found, so a try without one is repeated at the next call.
void CoreController::SetupCurrencies() {
  if (currenciesReady) return;
  if (CoreDef* d = Def()) {
    currenciesController.Setup(d->currencies);
    currenciesReady = true;
  }
}

void CoreController::Update() {
  // The state's update goes first because GameUpdate sets the ranking values that UpdateRanking
  // works from. The ahead test inside GameUpdate therefore sees the ranks of the last ranking
  // pass, not of this frame.
  GameStateMachine.Update();
  CatchFallenRunners();
  UpdateRanking();
}

void CoreController::Go() {
  // A late Go can't bring a lost round back. Respawn sets GS_STARTED directly and so gets past
  // this check.
  if (GameStateMachine.CurrentState() == &GS_GAME_OVER) return;
  GameStateMachine.SetState(&GS_STARTED);
}

void CoreController::CatchFallenRunners() {
  // Well below the lowest collider of the section: its deepest ground and the volumes under
  // it that end a fall (the out-of-bounds one lies some 7 units under the course).
  constexpr float kFallOutDepth = 20.0f;
  Section* section = currentSection.Get();
  if (section == nullptr) return;
  // The limit is worked out once per section, since it walks all of the section's colliders. It
  // uses their positions, not their bounds: with the lowest at y = -7 the limit is -27, and a
  // runner at -27 or below is caught.
  if (section != fallLimitSection) {
    fallLimitSection = section;
    float lowest = section->transform().position().y;
    for (const auto* collider : section->gameObject().GetComponentsInChildren<engine::Collider>(true))
      lowest = std::min(lowest, collider->transform().position().y);
    fallLimitY = lowest - kFallOutDepth;
  }
  for (const auto& c : allCharacters) {
    if (!c || c->Dead() || c->transform().position().y > fallLimitY) continue;
    // Past the line only the final jump can still end: the finish counts, not the fall.
    const bool finished = c->WinHandler && (c->WinHandler->Won || c->WinHandler->WinZone);
    if (finished && !c->IsInFinalJump()) continue;
    engine::Log::Warning("Fell out of the world at y = " +
                             std::to_string(c->transform().position().y),
                         &c->gameObject());
    if (c->IsInFinalJump()) {
      c->EndFinal();
    } else {
      c->Die();
    }
  }
}

void CoreController::UpdateRanking() {
  // Ranks are refreshed before the pending wins are confirmed, because the rank decides where a
  // finisher stands.
  if (rankingController) rankingController->UpdateRanking();
  Section* section = currentSection.Get();
  for (const auto& c : allCharacters) {
    if (!c || !c->WinHandler || !c->WinHandler->PendingWin || section == nullptr ||
        !section->EndZone) {
      continue;
    }
    const auto& spots = section->EndZone->endPos;
    // Ranks count from 1 and endPos from 0, so the third runner goes to endPos[2]. at() throws for
    // a rank without a spot, so the end zone needs one for each runner that can finish.
    c->ConfirmWin(*spots.at(static_cast<std::size_t>(c->Rank->Rank - 1)));
  }
}

void CoreController::SetPlayerName(const std::string& name) {
  // Stored as well as applied: the player may not exist yet, and CreatePlayer gives the stored
  // name to each new one. SetPlayerSkin works the same way.
  _playerName = name;
  if (currentPlayer && currentPlayer->character) currentPlayer->character->SetName(name);
}

void CoreController::SetPlayerSkin(PlayerSkinDef* skin) {
  playerSkinDef = skin;
  if (currentPlayer && currentPlayer->character) currentPlayer->character->SetSkin(skin);
}

void CoreController::SetAllAvailableSkins(std::vector<engine::Ref<PlayerSkinDef>> skins) {
  allSkins = std::move(skins);
}

void CoreController::SeedCosmetics(int32_t seed) {
  GlobalRandom() = SeededRandom(seed);
  nonDeterministicRandom = SeededRandom(seed);
  // A seed of its own, derived from the same one, so the looks repeat with it too.
  lookRandom = SeededRandom(static_cast<int32_t>(static_cast<uint32_t>(seed) * 2654435761u));
}

void CoreController::ForceSeed(int64_t levelIdx, int32_t seed) {
  // The level is set together with the seed so that a following Warmup of this level sees no
  // change and keeps the seed. Warming up another level draws a new one.
  currentLevelIdx = levelIdx;
  CurrentSeed = seed;
}

void CoreController::Warmup(int64_t levelIdx, const std::string& playerName, int32_t roundNumber) {
  // Playing the same level again keeps CurrentSeed, and as random restarts from it below, the same
  // course comes out. For another level the new seed is drawn from where the last round left the
  // generator, which has to happen before the reseeding.
  if (levelIdx != currentLevelIdx) CurrentSeed = random.Next();
  random = SeededRandom(CurrentSeed);
  if (rankingController) rankingController->CurrentTournamentRound = roundNumber;
  currentLevelIdx = levelIdx;
  SetPlayerName(playerName);
  // Switching comes last because EnterWarmup and Cleanup read the level index, the generator and
  // the round number set above.
  GameStateMachine.SetState(&GS_WARMUP);
}

void CoreController::Cleanup() {
  savedPlatforms.Reset();
  if (rankingController) {
    if (rankingController->CurrentTournamentRound < 1) {
      rankingController->ResetContenders();
    } else if (currentSection && currentSection->builtPlatformsContainer && staticContainer) {
      // From the second tournament round on (round number 1 or more), the platforms built so far
      // are moved under staticContainer, out of reach of the section's Clear and of the emptying
      // of dynamicCont below. CreateSection then hangs them in the new section.
      savedPlatforms = currentSection->builtPlatformsContainer;
      savedPlatforms->SetParent(staticContainer.Get());
    }
  }
  if (currentSection) currentSection->Clear();
  currentSection.Reset();
  respawnDone = false;
  if (scoreController) scoreController->Reset();
  currenciesController.Reset();
  if (dynamicCont) {
    PoolsManager::ReleaseAllPooledChildren(*dynamicCont);
    // The children are gathered first, as releasing one may change the list being walked. They are
    // held as Refs so that one already gone by its turn is skipped.
    std::vector<engine::Ref<engine::GameObject>> children;
    for (engine::Transform* child : dynamicCont->children())
      children.emplace_back(&child->gameObject());
    // Switched off at once: the old course is destroyed at the end of the frame, and until then
    // its spawners would put new pickups (and their effects) on it.
    for (auto& child : children) {
      if (!child) continue;
      child->SetActive(false);
      PoolsManager::ReleaseObject(*child);
    }
  }
  allCharacters.clear();
  ais.clear();
  currentPlayer.Reset();
}

void CoreController::EnterWarmup() {
  SetupCurrencies();  // a warm-up may come before the first frame
  Cleanup();
  if (auto ambiance = AmbianceController::Instance())
    ambiance->SetLevelIdx(static_cast<int32_t>(currentLevelIdx), false, true);
  CoreDef* d = Def();
  if (d == nullptr) return;
  currentLevelDef = &d->GetLevel(currentLevelIdx);
  LevelGenerator::GenerateLevel(*d, currentLevelIdx, random, debugForcedLevel, currentLevelPrefabs);
  currentSectionIndex = 0;
  // A forced level holds for one warm-up; the next passes an empty value unless it is set again.
  debugForcedLevel.clear();

  const engine::Ref<Section>& prefab =
      currentLevelPrefabs.at(static_cast<std::size_t>(currentSectionIndex));
  Section* section = prefab ? CreateSection(*prefab) : nullptr;
  // Giving up here means that no runners are made, onWarmup isn't fired and the time scale is left
  // alone.
  if (section == nullptr) {
    engine::Log::Error(fmt::format("Level {} could not be built: its section {} failed to set up",
                                   currentLevelIdx, prefab ? prefab->name() : "(missing)"),
                       this);
    return;
  }
  engine::Log::Info(
      fmt::format("Section {} built for level {} (seed {}{}{}, {} AI, {:.1f} long)", prefab->name(),
                  currentLevelIdx, CurrentSeed, section->MirrorX ? ", mirrored" : "",
                  section->MirrorZ ? ", reversed" : "", section->CurrentAiCount,
                  section->TotalDistance),
      this);
  // Both hiding passes draw from random, so swapping them would change the course a seed gives.
  HideOptionals(*section);
  HideOptionalObstacles(*section);
  // The player has to come before the AIs: CreateOneAi derives its start slot from the number of
  // registered runners and hands the player's transform to the AI's inventory.
  CreatePlayer();
  CreateAis();
  if (cam) cam->Setup(currentPlayer.Get());
  if (rankingController) {
    std::vector<std::shared_ptr<RankData>> records;
    for (const auto& c : allCharacters) records.push_back(c->Rank);
    rankingController->Setup(std::move(records), currentPlayer && currentPlayer->character
                                                     ? currentPlayer->character->Rank
                                                     : nullptr);
  }
  // Last, once the course is built: the clones the race will make are built now, behind the
  // menu, rather than in play.
  if (auto pools = PoolsManager::Instance()) pools->PrepareForRound();
  onWarmup.Invoke();
  engine::Time::SetTimeScale(1.0f);
}

Section* CoreController::CreateSection(Section& prefab) {
  Section& section = engine::Instantiate(prefab, dynamicCont.Get());
  currentSection = &section;
  // Drawn in separate statements so that their order is fixed; as two arguments of one call, the
  // compiler could evaluate them either way round.
  const bool mirrorX = RandomExtensions::Bool(random);
  const bool mirrorZ = RandomExtensions::Bool(random);
  section.transform().SetLocalScale(engine::Vector3(1.0f));
  CoreDef& d = *Def();
  int32_t aiCount = d.ai.aiCount;
  // The count is drawn only while the feature is on. Switching it therefore shifts the draws that
  // follow, and the same seed then hides other optional parts.
  if (IsActive(ABFeatures::VARIABLE_AI_COUNT)) {
    aiCount = RandomExtensions::MinMax(random, static_cast<int32_t>(section.minMaxAICount.x),
                                       static_cast<int32_t>(section.minMaxAICount.y));
  }
  if (!section.Setup(d, mirrorX, mirrorZ, aiCount)) return nullptr;
  // GameUpdate does the rebuild and runs only in GS_STARTED, so when the countdown takes longer
  // than 0.1 s the first rebuild falls on the first frame of the race. After that navRebuildPeriod
  // sets the pace.
  rebuildNavMeshTime = engine::Time::time() + 0.1f;
  if (savedPlatforms && section.builtPlatformsContainer) {
    savedPlatforms->gameObject().SetName("previousRoundPlatforms");
    savedPlatforms->SetParent(section.builtPlatformsContainer.Get());
  }
  return &section;
}

void CoreController::HideOptionals(Section& section) {
  std::vector<OptionalPart*> parts = section.gameObject().GetComponentsInChildren<OptionalPart>();
  const CoreDef& d = *Def();
  const float ratio = RandomExtensions::MinMax(random, d.optionalRatioMin, d.optionalRatioMax);
  // The cast cuts the fraction off: 10 parts at a ratio of 0.55 give 5 kept and 5 hidden.
  const auto keep = static_cast<int32_t>(ratio * static_cast<float>(parts.size()));
  for (int32_t i = 0; i < keep && !parts.empty(); ++i) {
    OptionalPart* kept = RandomExtensions::ListElem(random, parts);
    // A kept part leaves the list, so it can't be drawn twice, and what remains after the loop is
    // the set to hide.
    parts.erase(std::find(parts.begin(), parts.end(), kept));
  }
  for (OptionalPart* p : parts) p->gameObject().SetActive(false);
}

void CoreController::HideOptionalObstacles(Section& section) {
  std::vector<OptionalObstacle*> obstacles =
      section.gameObject().GetComponentsInChildren<OptionalObstacle>();
  // Without the feature or a level definition nothing is taken out of the list, so all optional
  // obstacles are hidden. With it, 7 obstacles at a ratio of 0.5 leave 3 standing and hide 4.
  if (IsActive(ABFeatures::FEAT_OBSTACLES) && currentLevelDef != nullptr) {
    const auto keep = static_cast<int32_t>(currentLevelDef->obstaclesRatio *
                                           static_cast<float>(obstacles.size()));
    for (int32_t i = 0; i < keep && !obstacles.empty(); ++i) {
      OptionalObstacle* kept = RandomExtensions::ListElem(random, obstacles);
      obstacles.erase(std::find(obstacles.begin(), obstacles.end(), kept));
    }
  }
  for (OptionalObstacle* o : obstacles) o->gameObject().SetActive(false);
}

void CoreController::PlaceAtSlot(engine::Transform& runner, const engine::Transform& slot) {
  runner.SetPositionAndRotation(slot.position(), slot.rotation());
}

int32_t CoreController::GetAiCount() const {
  const int32_t qualified = rankingController ? rankingController->GetAiCount() : 0;
  // A tournament in progress knows how many AIs are still in it, and that count wins. Otherwise
  // the count chosen when the section was set up applies.
  if (qualified > 0) return qualified;
  return currentSection ? currentSection->CurrentAiCount : 0;
}

void CoreController::CreatePlayer() {
  CoreDef& d = *Def();
  const PlayerDef& tuning = d.GetPlayerDef();
  if (!tuning.prefab) {
    engine::Log::Error("CoreDef " + d.name() + " has no player template", this);
    return;
  }
  Player& player = engine::Instantiate(*tuning.prefab, dynamicCont.Get());
  currentPlayer = &player;
  Character& c = *player.character;
  if (c.bridgeCreator) c.bridgeCreator->isVibrationActive = true;
  const auto& slots = currentSection->StartZone->startPos;
  // The AIs take slots 0 to count - 1 and the player the one after them: slot 5 with 5 AIs. The
  // start zone therefore needs one slot more than there are AIs, or at() throws.
  PlaceAtSlot(player.transform(), *slots.at(static_cast<std::size_t>(GetAiCount())));
  // Straight down the course, from the start zone to the end zone (either way along z).
  if (currentSection->StartZone && currentSection->EndZone) {
    engine::Vector3 run = currentSection->EndZone->transform().position() -
                          currentSection->StartZone->transform().position();
    run.y = 0.0f;
    // The test keeps normalize from dividing by a length of about zero when the zones share a
    // spot; courseForward then stays as it was. A course from z = 0 to z = -80 gives (0, 0, -1),
    // whatever its drop in height.
    if (glm::dot(run, run) > 1e-6f) player.courseForward = glm::normalize(run);
  }

  // The listeners capture a Ref and test it, so an event that fires after this controller has gone
  // does nothing.
  engine::Ref<CoreController> self(this);
  if (c.WinHandler) {
    c.WinHandler->onReachEnd.AddListener([self] {
      if (self) self->OnPlayerReachEnd();
    });
    c.WinHandler->onWin.AddListener([self] {
      if (self) self->OnWin();
    });
  }
  c.onDie.AddListener([self] {
    if (self) self->GameOver();
  });
  c.SetColor(d.playerColor);
  c.SetName(_playerName);
  c.SetSkin(playerSkinDef.Get());
  RegisterCharacter(c);
  // With the feature on, a round outside a tournament ends with the final momentum, but within a
  // tournament only the last one does.
  if (IsActive(ABFeatures::FEAT_FINAL_MOMENTUM) &&
      (!IsActive(ABFeatures::TOURNAMENT) || IsLastTournamentRound())) {
    c.finalMomentum = true;
  }
}

void CoreController::RegisterCharacter(Character& c) {
  c.Setup(currentSection ? currentSection->builtPlatformsContainer.Get() : nullptr);
  // Read before the runner is added, so the player, registered first, gets index 0 and the AIs
  // count on from 1.
  const auto index = static_cast<int32_t>(allCharacters.size());
  if (c.bridgeCreator) {
    c.bridgeCreator->playerIndex = index;
    // Each runner's throws from a stream of its own, derived from the round's seed: apart from
    // the round's generator (whose draws must stay as they are) and from the other runners'.
    if (c.bridgeCreator->inventory) {
      // Unsigned arithmetic lets the products wrap instead of overflowing. The index term differs
      // per runner, so two runners of one round don't share a throw seed.
      const uint32_t mixed = (static_cast<uint32_t>(CurrentSeed) ^ 0x9E3779B9u) * 2654435761u +
                             static_cast<uint32_t>(index) * 40503u;
      c.bridgeCreator->inventory->SeedThrows(static_cast<int32_t>(mixed));
    }
  }
  allCharacters.emplace_back(&c);
}

// Works in two ways. When a tournament already has contenders, the AIs still qualified are made
// again from their stored looks, and only their links to the new runner are refreshed. Otherwise
// the list starts afresh with the player, and each AI is given newly drawn looks that are stored
// for the rounds to come.
void CoreController::CreateAis() {
  CoreDef& d = *Def();
  std::vector<engine::Color> colorPool = d.characColors;
  float showDelay = 1.0f;
  // Bound by reference, so the push_back calls further down work on the list as ResetContenders
  // leaves it.
  auto& contenders = rankingController->contenders;
  if (contenders && !contenders->empty()) {
    for (RankingController::Contender& contender : *contenders) {
      if (contender.is_player || !contender.is_qualified || !contender.ai) continue;
      RankingController::AIInTournament& looks = *contender.ai;
      AI* ai = CreateOneAi(looks.skin.Get(), looks.color, looks.name, looks.flag.Get(), showDelay);
      looks.currentAi = ai;
      looks.currentRank = ai != nullptr ? ai->character->Rank : nullptr;
      // The AIs show up one after another behind the menu: the first after 1 s, each later one 1
      // or 2 s after the one before. StartCounter hurries those that are still hidden.
      showDelay += static_cast<float>(RandomExtensions::MinMax(nonDeterministicRandom, 1, 2));
    }
    return;
  }
  rankingController->ResetContenders();
  contenders->push_back({true, nullptr, true});
  // The skins are dealt without repeats, the player's own last: the pool refills (with every
  // skin) only when a round has more AIs than skins.
  std::vector<PlayerSkinDef*> allSkinDefs;
  for (const auto& skin : allSkins) {
    if (skin) allSkinDefs.push_back(skin.Get());
  }
  std::vector<PlayerSkinDef*> skinPool;
  for (PlayerSkinDef* skin : allSkinDefs) {
    if (skin != playerSkinDef.Get()) skinPool.push_back(skin);
  }
  std::vector<engine::Sprite*> flags;
  for (const auto& flag : d.flags) {
    if (flag) flags.push_back(flag.Get());
  }
  // Names are dealt without repeats within a round; the pool refills only when a round has
  // more AIs than names.
  const std::vector<std::string> allNames =
      Def()->names ? Def()->names->GetNames(NameSex::Neutral) : std::vector<std::string>();
  std::vector<std::string> namePool = allNames;
  for (int32_t i = 0; i < currentSection->CurrentAiCount; ++i) {
    PlayerSkinDef* skin = nullptr;
    if (!allSkinDefs.empty()) {
      if (skinPool.empty()) skinPool = allSkinDefs;
      // Skins and flags come from lookRandom, so adding one to the catalogue moves neither the
      // draws of the course nor those of the colours and names.
      skin = RandomExtensions::ListElem(lookRandom, skinPool);
      skinPool.erase(std::find(skinPool.begin(), skinPool.end(), skin));
    }
    const engine::Color color = RandomExtensions::ListElem(nonDeterministicRandom, colorPool);
    colorPool.erase(std::find(colorPool.begin(), colorPool.end(), color));
    engine::Sprite* flag = flags.empty() ? nullptr : RandomExtensions::ListElem(lookRandom, flags);
    std::string name;
    if (!allNames.empty()) {
      if (namePool.empty()) namePool = allNames;
      // MinMax includes both ends, hence the - 1: four names give an index from 0 to 3. Drawing an
      // index rather than a name lets the erase below hit that very entry without a search.
      const auto at = static_cast<std::size_t>(RandomExtensions::MinMax(
          nonDeterministicRandom, 0, static_cast<int32_t>(namePool.size()) - 1));
      name = namePool[at];
      namePool.erase(namePool.begin() + static_cast<std::ptrdiff_t>(at));
    }
    AI* ai = CreateOneAi(skin, color, name, flag, showDelay);
    auto record = std::make_shared<RankingController::AIInTournament>();
    record->color = color;
    record->skin = skin;
    record->flag = flag;
    record->currentAi = ai;
    if (ai != nullptr) {
      // Read back from the character because an empty name is not applied in CreateOneAi; the
      // record then holds the name the runner really has, and later rounds repeat it.
      record->name = ai->character->Name();
      record->currentRank = ai->character->Rank;
    }
    contenders->push_back({false, record, true});
    showDelay += static_cast<float>(RandomExtensions::MinMax(nonDeterministicRandom, 1, 2));
  }
}

AI* CoreController::CreateOneAi(PlayerSkinDef* skin, const engine::Color& color,
                                const std::string& name, engine::Sprite* flag, float showDelay) {
  CoreDef& d = *Def();
  if (!d.ai.prefab) {
    engine::Log::Error("CoreDef " + d.name() + " has no AI template", this);
    return nullptr;
  }
  AI& ai = engine::Instantiate(*d.ai.prefab, dynamicCont.Get());
  const auto& slots = currentSection->StartZone->startPos;
  // allCharacters holds the player and the AIs made so far, so the first AI gets slot 0 and the
  // second slot 1. RegisterCharacter further down adds this runner, so calling it before this line
  // would shift the slot by one.
  PlaceAtSlot(ai.transform(), *slots.at(allCharacters.size() - 1));
  Character& c = *ai.character;
  c.SetColor(color);
  if (c.bridgeCreator && c.bridgeCreator->inventory) {
    c.bridgeCreator->inventory->SetupTransparency(
        currentPlayer ? &currentPlayer->transform() : nullptr,
        cam && cam->cam ? &cam->cam->transform() : nullptr);
  }
  if (!name.empty()) c.SetName(name);
  c.SetFlag(flag);
  c.SetSkin(skin);
  ai.Setup(currentSection->WinPosition);
  c.DelayShow(showDelay);
  ais.emplace_back(&ai);
  RegisterCharacter(c);
  return &ai;
}

void CoreController::StartCounter() {
  engine::Log::Info(fmt::format("Countdown of level {}: the player wears {}", currentLevelIdx,
                                playerSkinDef ? playerSkinDef->name() : std::string("no skin")),
                    this);
  // Fires when the countdown begins; the runners are let go later, in EnterGame.
  onGameStarted.Invoke();
  GameStateMachine.SetState(&GS_WARMUP_COUNTER);
  float delay = 0.0f;
  for (const auto& ai : ais) {
    if (!ai) continue;
    // Runners still waiting for their delayed entrance are brought in within 1.5 s. With 5 AIs the
    // step is 0.3 s, so the first appears at 0, the next at 0.3. Those already visible use up no
    // step.
    if (!ai->character->Visible()) {
      ai->character->DelayShow(delay);
      delay += 1.5f / static_cast<float>(ais.size());
    }
    ai->Prepare();
  }
  if (cam) cam->Go();
}

void CoreController::Restart() {
  // Round 0 makes Cleanup drop the contenders and the saved platforms, while the unchanged level
  // index keeps the seed, so the same course is built again.
  Warmup(currentLevelIdx, _playerName, 0);
  StartCounter();
}

void CoreController::EnterGame() {
  engine::Log::Info("Enter Game");
  // GS_STARTED is entered again after a revive. The AIs were let go the first time, so only the
  // player is started then.
  if (!respawnDone) {
    for (const auto& ai : ais) {
      if (!ai) continue;
      ai->StartRunning();
      ai->character->Go();
    }
  }
  if (currentPlayer) {
    currentPlayer->StartRunning();
    currentPlayer->character->Go();
  }
  // The course is built and every runner is in the world: what the race adds (planks thrown,
  // bridges laid) takes the memory set aside now rather than the heap's, mid-race.
  engine::Physics::ReserveMemory();
}

void CoreController::GameUpdate() {
  Section* section = currentSection.Get();
  if (section == nullptr || !currentPlayer) return;
  const float now = engine::Time::time();
  if (rebuildNavMeshTime < now) {
    section->RebuildNavMesh();
    const CoreDef* d = Def();
    rebuildNavMeshTime =
        now + (d != nullptr ? d->navRebuildPeriod : CoreDef::kDefaultNavRebuildPeriod);
  }
  // A length of 0 would make the divisions below meaningless, so 1 stands in for it.
  const float length = section->TotalDistance > 0.0f ? section->TotalDistance : 1.0f;
  Character& player = *currentPlayer->character;
  const float D = glm::distance(player.transform().position(), section->WinPosition);
  // The value grows towards the finish: on a course 100 long, a player with 25 left gets 0.75. It
  // drops below 0 when the runner is farther from the goal than the course is long.
  player.Rank->SetRankingValue(1.0f - D / length);
  const AIDef& tuning = Def()->ai;
  for (const auto& ai : ais) {
    if (!ai) continue;
    Character& c = *ai->character;
    const float d = glm::distance(c.transform().position(), section->WinPosition);
    c.Rank->SetRankingValue(1.0f - d / length);
    // A smaller rank is a better place, so rank 2 is ahead of a player at rank 4.
    const bool ahead = c.Rank->Rank < player.Rank->Rank;
    float speedRatio = ahead ? tuning.aheadSpeedRatio : 1.0f;
    if (c.bridgeCreator) {
      c.bridgeCreator->pickupRatio = ahead ? tuning.aheadPickupRatio : tuning.behindPickupRatio;
    }
    // Being near the finish overrides both other cases, so an AI ahead also takes finalSpeedRatio
    // there. Far behind compares remaining distances: with 70 left against the player's 35 the gap
    // is 35, which passes a limit of 30. The ratio is worked out anew on each update, so it goes
    // back to 1 once no case holds.
    if (d < tuning.finalDistance) {
      speedRatio = tuning.finalSpeedRatio;
    } else if (!ahead && d - D > ai->DistanceToBeFarBehind()) {
      speedRatio = tuning.farBehindSpeedRatio;
    }
    if (c.swerve) c.swerve->SpeedRatio = speedRatio;
  }
}

void CoreController::OnPlayerReachEnd() {
  Section* section = currentSection.Get();
  if (currentPlayer && currentPlayer->character->ShouldStartFinalMomentum() && section != nullptr &&
      section->FinalGenerator) {
    // Carries on with random where the warm-up left it, so the final part follows from the round's
    // seed too. These draws also move the seed the next new level will get.
    section->FinalGenerator->Generate(random);
  }
}

void CoreController::OnWin() {
  if (IsActive(ABFeatures::TOURNAMENT)) {
    const bool last = IsLastTournamentRound();
    if (rankingController) rankingController->UpdateRanking();
    // An earlier tournament round leaves here through onTournamentRoundWon, with the camera on the
    // end zone; only the last one goes on to the score and to Win().
    if (!last) {
      if (cam) {
        cam->Win(false);
        cam->SetOtherTarget(currentSection && currentSection->EndZone
                                ? currentSection->EndZone->endCamPos.Get()
                                : nullptr);
      }
      onTournamentRoundWon.Invoke();
      return;
    }
  }
  if (scoreController) {
    scoreController->IncScore(1, currentPlayer ? &currentPlayer->transform() : nullptr,
                              ScoreType::DEFAULT_SCORE);
  }
  Win();
}

void CoreController::EnterWon() {
  engine::Log::Info("VICTORY");
  VibrationManager::Vibrate(VibrationManager::VibrationType::BIG);
  Character* player = currentPlayer ? currentPlayer->character.Get() : nullptr;
  if (player != nullptr) {
    // The coins are handed out before onGameWon fires, so its listeners run after the payment.
    currenciesController.WinCurrency(player->WonCurrencies, &player->transform());
  }
  onGameWon.Invoke();
  if (!cam) return;
  // With the final momentum the camera goes to the last multiplier the player reached; when none
  // was reached it takes the end zone's camera spot, as in a plain win.
  if (player != nullptr && player->finalMomentum && player->WinHandler &&
      player->WinHandler->LastMultiplier) {
    cam->Win(true);
    cam->SetOtherTarget(player->WinHandler->LastMultiplier->camPos.Get());
  } else {
    cam->Win(false);
    cam->SetOtherTarget(currentSection && currentSection->EndZone
                            ? currentSection->EndZone->endCamPos.Get()
                            : nullptr);
  }
}

void CoreController::GameOver() {
  // A win stands: the player dying after it doesn't turn the round into a loss.
  if (GameStateMachine.CurrentState() == &GS_WON) return;
  GameStateMachine.SetState(&GS_GAME_OVER);
}

void CoreController::EnterGameOver() {
  VibrationManager::Vibrate(VibrationManager::VibrationType::BIG);
  engine::Log::Info("GAME OVER");
  onGameOver.Invoke();
  if (cam) cam->SetOtherTarget(nullptr);
}

void CoreController::Respawn() {
  // Set before the switch to GS_STARTED, because EnterGame reads it to leave the AIs alone.
  // Cleanup clears it for the next round.
  respawnDone = true;
  if (currentPlayer) currentPlayer->character->Respawn();
  onRevive.Invoke();
  GameStateMachine.SetState(&GS_STARTED);
  if (cam) {
    // The camera is set up on the player again, since EnterGameOver cleared its other target and
    // the runner has been put back on the course.
    cam->Setup(currentPlayer.Get());
    cam->Go();
  }
}

IInputsListener* CoreController::GetCurrentInputsListener() const {
  const GameStateType* state = GameStateMachine.CurrentState();
  // A state without a listener function takes no input, so callers have to expect nullptr, as
  // during the warm-up.
  if (state == nullptr || !state->getInputsListenerFunc) return nullptr;
  return state->getInputsListenerFunc();
}

int32_t CoreController::GetPlayerRank() const {
  // Ranks count from 1, so 0 tells the caller that there is no player.
  return currentPlayer && currentPlayer->character ? currentPlayer->character->Rank->Rank : 0;
}

RoundEvents CoreController::roundEvents() {
  // Filled by position, so the order has to follow the members of RoundEvents.
  return {onGameStarted, onGameWon,         onGameOver,
          onRevive,      onTournamentRoundWon, currenciesController.onWinCurrencies};
}

int32_t CoreController::CurrentTournamentRound() const {
  return rankingController ? rankingController->CurrentTournamentRound : 0;
}

int64_t CoreController::RoundScore() const {
  return scoreController ? scoreController->Score : 0;
}

std::optional<int32_t> CoreController::PlayerLastMultiplier() const {
  const Character* player = currentPlayer ? currentPlayer->character.Get() : nullptr;
  if (player == nullptr || !player->WinHandler || !player->WinHandler->LastMultiplier) {
    // An empty result means that no multiplier was reached, so callers needn't read a meaning into
    // some special number.
    return std::nullopt;
  }
  return player->WinHandler->LastMultiplier->multiplier;
}

bool CoreController::IsLastTournamentRound() const {
  // Def() isn't const because its lookup may store what it finds, so this reads the two fields
  // directly and relies on an earlier Def() call, such as EnterWarmup's, to have filled coreDef.
  const CoreDef* d = def ? def.Get() : coreDef.Get();
  if (d == nullptr || !currentSection) return true;
  const int32_t round = rankingController ? rankingController->CurrentTournamentRound : 0;
  // Rounds count from 0, so with maxRounds at 3 the last is round 2. A section with fewer AIs than
  // maxRounds, say 2 against 3, also counts as the last round.
  return currentSection->CurrentAiCount < d->maxRounds || d->maxRounds == round + 1;
}

}  // namespace game
