/*
 * Loads the real content folder into an engine and checks the player skins it defines, the
 * translated names they need and the flag textures. Each test registers the types first and then
 * loads the content, since the assets it looks up exist only after that. The failure case works on
 * a temporary copy of the content, so the shipped files are never edited.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <tuple>

#include "engine/app/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/render/Texture2D.h"
#include "game/meta/MetaDef.h"
#include "game/scene/MainScene.h"
#include "game/services/LocaleDef.h"
#include "game/services/LocaleFiles.h"
#include "game/services/LocalesList.h"
#include "tests/engine/platform/TempFolder.h"

namespace {

namespace fs = std::filesystem;
using game::PlayerSkinDef;
using game::PlayerSkinRarity;

// A mirrored part counts twice: three parts of which one is mirrored make 4. The rarity averages
// below rest on this count and not on the length of the list.
int PartCount(const PlayerSkinDef& skin) {
  int count = 0;
  for (const auto& part : skin.parts) count += part.mirror ? 2 : 1;
  return count;
}

// The shipped catalogue: 24 skins over the three rarities, each dressed, each its own shape,
// each named in every language; rarer skins carry more parts and glow.
TEST(ShippedSkinsTest, EverySkinIsDressedNamedAndItsOwnShape) {
  engine::LogCapture log;
  engine::Engine engine;
  game::RegisterTypes();
  ASSERT_EQ(game::LoadGameContent(engine, SB_CONTENT_DIR), 0);
  const auto* meta = engine.assets().Find<game::MetaDef>("MetaDef");
  ASSERT_NE(meta, nullptr);
  EXPECT_TRUE(meta->Validate().empty());
  ASSERT_EQ(meta->playerSkins.size(), 24u);
  EXPECT_EQ(meta->playerSkins.front()->purchaseCost, 0);  // the default skin is free

  std::map<PlayerSkinRarity, std::pair<int, int>> parts;  // rarity -> (skins, parts)
  std::set<std::tuple<float, float, float, float, float, float>> shapes;
  for (const auto& skin : meta->playerSkins) {
    ASSERT_TRUE(skin->mesh && skin->headMesh) << skin->name();
    EXPECT_EQ(skin->partMaterials.size(), 2u) << skin->name();
    // The first skin of a rarity creates its entry as (0, 0). The binding is a reference, so the
    // two additions below change the map itself.
    auto& [skins, count] = parts[skin->rarity];
    ++skins;
    count += PartCount(*skin);
    const bool glows =
        std::any_of(skin->parts.begin(), skin->parts.end(), [](const auto& p) { return p.glow; });
    // An equality, so it works both ways: a legendary skin without a glowing part fails, and so
    // does a common or rare one that has one.
    EXPECT_EQ(glows, skin->rarity == PlayerSkinRarity::LEGENDARY) << skin->name();
    const engine::Vector3 body = skin->mesh->bounds().size(),
                          head = skin->headMesh->bounds().size();
    // A shape is reduced to the box sizes of its body and head, compared exactly. Two different
    // meshes with the same two boxes would count as one outline, so a new skin has to differ in at
    // least one dimension.
    shapes.insert({body.x, body.y, body.z, head.x, head.y, head.z});
  }
  EXPECT_EQ(shapes.size(), 24u) << "two skins share one outline";
  // Stops here unless all three rarities occur: the average below would otherwise create a missing
  // entry as (0, 0) and divide zero by zero.
  ASSERT_EQ(parts.size(), 3u);
  auto average = [&](PlayerSkinRarity r) {
    return static_cast<float>(parts[r].second) / static_cast<float>(parts[r].first);
  };
  EXPECT_LT(average(PlayerSkinRarity::COMMON), average(PlayerSkinRarity::RARE));
  EXPECT_LT(average(PlayerSkinRarity::RARE), average(PlayerSkinRarity::LEGENDARY));

  const game::LocaleLoadResult locales =
      game::LoadLocales(fs::path(SB_CONTENT_DIR) / "locales", engine.assets());
  ASSERT_NE(locales.list, nullptr);
  ASSERT_EQ(locales.list->locales.size(), 10u);
  for (const auto& locale : locales.list->locales) {
    // A fresh set for each language: two skins may not share a name within one, while the same
    // name in two languages is fine.
    std::set<std::string> names;
    for (const auto& skin : meta->playerSkins) {
      const std::string* text = locale->keys.Find(PlayerSkinDef::LocalizationKey(skin->name()));
      ASSERT_NE(text, nullptr) << locale->languageCode << " " << skin->name();
      EXPECT_FALSE(text->empty());
      names.insert(*text);
    }
    EXPECT_EQ(names.size(), meta->playerSkins.size()) << locale->languageCode << " repeats a name";
  }
}

// A catalogue the game can't sell soundly is a content error at load, named.
// The opponents' flags are painted when first drawn: loading makes none, a read paints the
// design (France: blue at the hoist, red at the fly).
TEST(ShippedSkinsTest, FlagsArePaintedAtTheirFirstRead) {
  engine::LogCapture log;
  engine::Engine engine;
  game::RegisterTypes();
  ASSERT_EQ(game::LoadGameContent(engine, SB_CONTENT_DIR), 0);
  const auto* flag = engine.assets().Find<engine::Texture2D>("Flag/FR.png");
  ASSERT_NE(flag, nullptr);
  // Has to come before the first GetPixel, because that read is what paints the flag.
  EXPECT_FALSE(flag->pixelsMade());
  // Columns 2 and 45 lie in the outer stripes and column 24, read below, in the white middle one,
  // all on the same row.
  const engine::Color hoist = flag->GetPixel(2, 16), fly = flag->GetPixel(45, 16);
  EXPECT_GT(hoist.b, 0.5f);
  EXPECT_LT(hoist.r, 0.1f);
  EXPECT_GT(fly.r, 0.8f);
  EXPECT_LT(fly.b, 0.4f);
  EXPECT_EQ(flag->GetPixel(24, 16), engine::Color(1.0f, 1.0f, 1.0f, 1.0f));
}

// Adds a skin with a price of -50 to a copy of the content, both as a file and as an entry of the
// catalogue, and expects the load to report exactly one error that names the skin and the price.
TEST(ShippedSkinsTest, ANegativePriceIsALoadError) {
  sbtest::TempFolder folder;
  fs::copy(SB_CONTENT_DIR, folder.path() / "content", fs::copy_options::recursive);
  // The stream is a temporary, so the file is flushed and closed at the end of this statement,
  // before the content is loaded.
  std::ofstream(folder.path() / "content/defs/skins/Broken.json")
      << R"({"asset": "PlayerSkinDef", "name": "Broken", "purchaseCost": -50, "rarity": "RARE"})";
  // Listed last in the catalogue.
  const fs::path metaFile = folder.path() / "content/defs/MetaDef.json";
  std::ifstream in(metaFile);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The same file is opened for writing below, which empties it, so the reading has to be over by
  // then.
  in.close();
  const std::size_t at = text.find("\"Robot\"");
  ASSERT_NE(at, std::string::npos);
  // The search text is 7 characters long with its quotes, so the new entry lands right behind it:
  // "Robot", "Broken".
  text.insert(at + 7, ", \"Broken\"");
  std::ofstream(metaFile) << text;

  engine::LogCapture log;
  engine::Engine engine;
  game::RegisterTypes();
  EXPECT_EQ(game::LoadGameContent(engine, folder.path() / "content"), 1);
  EXPECT_TRUE(log.ContainsSubstring(engine::LogLevel::Error,
                                    "skin Broken has a negative purchaseCost -50"));
}

}  // namespace
