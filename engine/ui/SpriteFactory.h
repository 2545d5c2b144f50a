#pragma once
// SpriteFactory: the interface's sprites, drawn at start-up from simple vector shapes
// (signed distances, anti-aliased over one texel): rounded panels and buttons with a darker
// bottom edge for nine-slicing, circles and rings for gauges, and icons. White shapes take
// their Image's colour; the coin and the plank are drawn in their own colours. Sizes suit the
// 1080 x 1920 reference layout (one texel per canvas unit).
//
//   engine::SpriteFactory::AddDefaultSprites(engine.assets());
//   image.sprite = engine.assets().Find<engine::Sprite>("UI/Button");

#include <memory>
#include <string>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Types.h"

namespace engine {

class AssetDb;
class Sprite;
class Texture2D;

namespace SpriteFactory {

// A white rounded rectangle; with bottomEdge > 0 texels a darker band (edgeShade x white)
// shows under the face, like the thickness of a button.
std::unique_ptr<Texture2D> RoundedRect(int width, int height, float radius, float bottomEdge = 0.0f,
                                       float edgeShade = 0.72f);
std::unique_ptr<Texture2D> Circle(int size);
std::unique_ptr<Texture2D> Ring(int size, float thickness);

enum class Icon { Check, Cross, Gear, Coin, Plank, Star, Arrow, Crown, Lock };
std::unique_ptr<Texture2D> DrawIcon(Icon icon, int size);

// The names AddDefaultSprites registers, and their nine-slice borders where they have one.
struct SpriteInfo {
  std::string name;
  Vector4 border;
};
std::vector<SpriteInfo> DefaultSpriteNames();

// Adds the textures ("UI/<name>.png" style names without the extension) and sprites
// "UI/Panel", "UI/PanelSmall", "UI/Button", "UI/Field", "UI/Circle", "UI/Ring", "UI/White"
// and the icons "UI/Check", "UI/Cross", "UI/Gear", "UI/Coin", "UI/Plank", "UI/Star",
// "UI/Arrow", "UI/Crown", "UI/Lock" to the asset database. Safe to call again: existing
// sprites are kept.
void AddDefaultSprites(AssetDb& assets);

}  // namespace SpriteFactory
}  // namespace engine
