/*
 * Checks how a round dresses its runners with skins, flags, names and colours, and how those show
 * on meshes and labels. Tests put skins and flags in the asset store, call Build to make the skin
 * meshes and the scene and to hand over the skin pool, then call Warmup, which creates the runners
 * and deals their looks. SeedCosmetics has to come before the Warmup it is meant to fix. Several
 * tests call Warmup again on the same controller to compare two deals, or to see that a changed
 * definition or skin is picked up.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/render/Renderer.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Image.h"
#include "engine/ui/Sprite.h"
#include "engine/ui/Text.h"
#include "game/meta/ABFeatures.h"
#include "game/meta/PlayerSkinDef.h"
#include "game/round/RankingController.h"
#include "game/round/RoundTestFixture.h"
#include "game/round/WinHandler.h"
#include "game/round/WinZone.h"
#include "game/runners/Character.h"
#include "game/scene/SkinLooks.h"
#include "game/ui/UIRunnerLabels.h"

namespace {

using game::CoreController;
using game::PlayerSkinDef;

// The round dressing its runners: the AIs' skins dealt from the catalogue, their flags, and
// the looks a tournament keeps from round to round.
class SkinRoundTest : public sbtest::RoundTest {
 protected:
  void SetUp() override {
    RoundTest::SetUp();
    game::BuildSkinMaterials(assets());
    AddSection("Flat", 1, 40.0f, {Piece("ground", 0, 40.0f)});
  }

  // Makes a skin with a single cone part. The asset store takes ownership, while skins keeps a
  // reference in the order of the calls, so skins[0] is the first one added.
  PlayerSkinDef& AddSkin(const std::string& name) {
    auto skin = std::make_unique<PlayerSkinDef>();
    game::SkinPart hat;
    hat.shape = game::SkinShape::Cone;
    hat.position = engine::Vector3(0.0f, 0.25f, 0.0f);
    hat.size = engine::Vector3(0.3f);
    skin->parts = {hat};
    PlayerSkinDef& added = assets().Add<PlayerSkinDef>(name, std::move(skin));
    skins.emplace_back(&added);
    return added;
  }
  // Every flag is the same plain red, so tests tell flags apart by the sprite's address and not by
  // its looks.
  engine::Sprite& AddFlag(const std::string& name) {
    auto& texture = assets().Add(name + ".png", engine::Texture2D::Solid(engine::Color::red));
    return assets().Add(name, engine::Sprite::Create(texture));
  }
  // Meshes are built only for skins already added, so a test that looks at a skin's meshes must
  // call AddSkin first.
  CoreController& Build() {
    game::BuildSkinMeshes(assets());
    CoreController& c = BuildScene();
    c.SetAllAvailableSkins(skins);
    return c;
  }
  std::vector<std::string> AiSkins(CoreController& c) {
    std::vector<std::string> names;
    for (const auto& ai : c.AIs()) {
      // A runner without a skin is listed as "-", which keeps the list as long as the AIs and lets
      // two deals be compared position by position.
      PlayerSkinDef* s = ai->character->Skin();
      names.push_back(s != nullptr ? s->name() : "-");
    }
    return names;
  }
  // Name and colour of each AI, in creation order.
  std::vector<std::string> AiLooks(CoreController& c) {
    // std::to_string writes six decimals per channel, so pure red on Ann reads
    // "Ann/1.0000000.0000000.000000". The text serves only for comparing two deals.
    std::vector<std::string> looks;
    for (const auto& ai : c.AIs()) {
      const engine::Color& k = ai->character->Color();
      looks.push_back(ai->character->Name() + "/" + std::to_string(k.r) + std::to_string(k.g) +
                      std::to_string(k.b));
    }
    return looks;
  }

  std::vector<engine::Ref<PlayerSkinDef>> skins;
};

TEST_F(SkinRoundTest, AiSkinsAreDealtFromThePoolLeavingThePlayersForLast) {
  for (const char* name : {"A", "B", "C"}) AddSkin(name);
  coreDef->ai.aiCount = 5;
  CoreController& c = Build();
  c.SetPlayerSkin(skins[0].Get());
  // The player's skin and the seed are both set before Warmup, because the deal made there depends
  // on them.
  c.SeedCosmetics(11);
  c.Warmup(0, "Ada", 0);
  const std::vector<std::string> dealt = AiSkins(c);
  ASSERT_EQ(dealt.size(), 5u);
  // B and C first (the player wears A), then the refilled pool deals all three once more.
  EXPECT_EQ(std::set<std::string>(dealt.begin(), dealt.begin() + 2),
            (std::set<std::string>{"B", "C"}));
  EXPECT_EQ(std::set<std::string>(dealt.begin() + 2, dealt.end()),
            (std::set<std::string>{"A", "B", "C"}));
  EXPECT_EQ(c.CurrentPlayer()->character->Skin(), skins[0].Get());

  // The same cosmetic seed deals the same skins.
  c.SeedCosmetics(11);
  c.Warmup(0, "Ada", 0);
  // Compares the whole list, so the order must repeat and not just the set of skins.
  EXPECT_EQ(AiSkins(c), dealt);
}

TEST_F(SkinRoundTest, DressingTheRunnersLeavesTheirNamesAndColoursAsDealt) {
  auto names = std::make_unique<game::NamesDef>();
  // Six names for three AIs leave the draw a real choice, so a disturbed random sequence would
  // show up as different names.
  for (const char* n : {"Ann", "Bo", "Cy", "Di", "Ed", "Flo"}) names->names.push_back({n});
  coreDef->names = &assets().Add<game::NamesDef>("Names", std::move(names));
  CoreController& bare = Build();
  bare.SeedCosmetics(5);
  bare.Warmup(0, "Ada", 0);
  // The baseline, taken with no skins or flags to deal. The second Warmup uses the same seed, so
  // any difference would mean that dressing the runners had used up random draws meant for names
  // or colours.
  const std::vector<std::string> plain = AiLooks(bare);
  EXPECT_EQ(AiSkins(bare), (std::vector<std::string>{"-", "-", "-"}));

  // These skins arrive after Build has made its meshes; the test looks only at which skin is
  // dealt, never at its shape.
  for (const char* name : {"A", "B", "C", "D"}) AddSkin(name);
  coreDef->flags = {&AddFlag("Flag/A"), &AddFlag("Flag/B")};
  bare.SetAllAvailableSkins(skins);
  bare.SeedCosmetics(5);
  bare.Warmup(0, "Ada", 0);
  EXPECT_EQ(AiLooks(bare), plain);
  const std::vector<std::string> dealt = AiSkins(bare);
  // Four skins cover three AIs and the player wears none of them, so the pool never has to refill
  // and a repeat would be an error.
  EXPECT_EQ(std::set<std::string>(dealt.begin(), dealt.end()).size(), 3u);  // no repeats
}

TEST_F(SkinRoundTest, EveryAiWearsAFlagWhenThereAreFlags) {
  AddSkin("A");
  CoreController& c = Build();
  c.Warmup(0, "Ada", 0);
  for (const auto& ai : c.AIs()) {
    EXPECT_EQ(ai->character->Flag(), nullptr);
    EXPECT_FALSE(ai->character->flag->activeSelf());
  }
  engine::Sprite& a = AddFlag("Flag/A");
  engine::Sprite& b = AddFlag("Flag/B");
  // The flags are put into the definition without a rebuild; the next Warmup must read them from
  // there.
  coreDef->flags = {&a, &b};
  c.Warmup(0, "Ada", 0);
  for (const auto& ai : c.AIs()) {
    engine::Sprite* flag = ai->character->Flag();
    EXPECT_TRUE(flag == &a || flag == &b);
    EXPECT_TRUE(ai->character->flag->activeSelf());
  }
  EXPECT_EQ(c.CurrentPlayer()->character->Flag(), nullptr);
}

TEST_F(SkinRoundTest, ATournamentBringsEachQualifiedAiBackInItsLooks) {
  for (const char* name : {"A", "B", "C", "D"}) AddSkin(name);
  coreDef->flags = {&AddFlag("Flag/A"), &AddFlag("Flag/B"), &AddFlag("Flag/C")};
  // More than one round and the feature flag are both needed for a tournament, and they are set
  // before the scene is built.
  coreDef->maxRounds = 3;
  SetFeature(game::ABFeatures::TOURNAMENT, true);
  CoreController& c = Build();
  c.Warmup(0, "Ada", 0);
  // Each contender's looks as its runner wore them in the first round.
  std::map<const game::RankingController::AIInTournament*,
           std::pair<PlayerSkinDef*, engine::Sprite*>>
      looks;
  for (const auto& contender : *c.rankingController->contenders) {
    if (!contender.ai) continue;
    const game::Character& runner = *contender.ai->currentAi->character;
    looks[contender.ai.get()] = {runner.Skin(), runner.Flag()};
    EXPECT_NE(runner.Skin(), nullptr);
    EXPECT_NE(runner.Flag(), nullptr);
  }
  ASSERT_EQ(looks.size(), 3u);
  c.StartCounter();
  c.Go();
  auto* zone = c.CurrentSection()->gameObject().GetComponentInChildren<game::WinZone>();
  // Reports the player at the finish directly, without running the 40 units; the step after it
  // lets the round act on that before the next Warmup.
  c.CurrentPlayer()->character->WinHandler->DidReachEnd(*zone);
  Step();
  c.Warmup(0, "Ada", 1);
  int back = 0;
  for (const auto& contender : *c.rankingController->contenders) {
    // Entries without an AI and contenders that did not qualify have no runner to compare in this
    // round.
    if (!contender.ai || !contender.is_qualified) continue;
    const game::Character& runner = *contender.ai->currentAi->character;
    EXPECT_EQ(runner.Skin(), looks.at(contender.ai.get()).first);
    EXPECT_EQ(runner.Flag(), looks.at(contender.ai.get()).second);
    ++back;
  }
  // Each AI on the course must be a returning contender, with no extra runners. The check below
  // keeps 0 == 0 from passing.
  EXPECT_EQ(back, static_cast<int>(c.AIs().size()));
  EXPECT_GT(back, 0);
}

TEST_F(SkinRoundTest, TheSkinReshapesBodyAndHeadWithOneMaterialPerSubMesh) {
  PlayerSkinDef& hat = AddSkin("Hat");
  CoreController& c = Build();
  c.Warmup(0, "Ada", 0);
  game::Character& player = *c.CurrentPlayer()->character;
  // Taken before the skin goes on, so that the check further down can show slot 0 was left alone.
  engine::Material* colour = player.renderer->sharedMaterial();
  c.SetPlayerSkin(&hat);  // applies to the runner already there
  EXPECT_EQ(player.renderer->mesh(), hat.mesh.Get());
  EXPECT_EQ(player.headRenderer->mesh(), hat.headMesh.Get());
  ASSERT_EQ(hat.headMesh->subMeshCount(), 3);
  EXPECT_GT(hat.headMesh->GetTriangles(1).size(), 0u);  // the cone rides on the head
  // The body still has sub-mesh 1, but empty: the cone belongs to the head, and both meshes keep
  // the same slot numbering.
  EXPECT_EQ(hat.mesh->GetTriangles(1).size(), 0u);
  ASSERT_EQ(player.headRenderer->sharedMaterials.size(), 3u);
  // Slot 0 is the runner's colour, so part material 0 goes into slot 1.
  EXPECT_EQ(player.headRenderer->sharedMaterials[1].Get(), hat.partMaterials[0].Get());
  EXPECT_EQ(player.renderer->sharedMaterial(), colour);  // slot 0 keeps the runner's colour
  // The next round's player wears it from the start.
  c.Warmup(0, "Ada", 0);
  EXPECT_EQ(c.CurrentPlayer()->character->renderer->mesh(), hat.mesh.Get());
}

}  // namespace

namespace {

// The labels over the runners: one per runner shown, with its name, the player's in yellow,
// the flag beside it only for a runner that has one.
TEST_F(SkinRoundTest, EveryRunnerShownHasItsNameLabelAndFlag) {
  engine::Sprite& flag = AddFlag("Flag/A");
  coreDef->flags = {&flag};
  auto names = std::make_unique<game::NamesDef>();
  // The names must differ, because the labels are collected in a map by their text and two equal
  // names would count as one.
  for (const char* n : {"Bo", "Cy", "Di"}) names->names.push_back({n});
  coreDef->names = &assets().Add<game::NamesDef>("Names", std::move(names));
  CoreController& c = Build();
  c.Warmup(0, "Ada", 0);
  c.StartCounter();                              // the AIs appear within 1.5 s
  c.AIs().front()->character->DelayShow(60.0f);  // but this one stays hidden: no label
  // The steps must outlast the 1.5 s in which the AIs appear, yet stay well short of the 60 s
  // delay of the hidden one.
  Step(100);
  auto* labels = scene().FindObjectOfType<game::UIRunnerLabels>(true);
  ASSERT_NE(labels, nullptr);
  std::map<std::string, const engine::Text*> shown;
  int flags = 0;
  // Passing false leaves out inactive objects, so only labels on show are counted.
  for (auto* text : labels->gameObject().GetComponentsInChildren<engine::Text>(false)) {
    shown[text->text()] = text;
  }
  for (auto* image : labels->gameObject().GetComponentsInChildren<engine::Image>(false)) {
    EXPECT_EQ(image->sprite.Get(), &flag);
    ++flags;
  }
  ASSERT_EQ(shown.size(), c.AllCharacters().size() - 1);
  ASSERT_TRUE(shown.count("Ada"));
  EXPECT_EQ(shown["Ada"]->color, engine::Color(1.0f, 0.85f, 0.1f));
  // With three AIs and one of them hidden, two flags remain beside three labels.
  EXPECT_EQ(flags, static_cast<int>(c.AIs().size()) - 1);  // the player has none
  EXPECT_FALSE(shown.count(c.AIs().front()->character->Name()));
}

}  // namespace
