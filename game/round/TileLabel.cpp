#include "game/round/TileLabel.h"

#include <fmt/core.h>

#include <map>
#include <memory>

#include "engine/core/Reflection.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureFactory.h"

namespace game {

namespace {

// One texture per label and colours, for the life of the program: a run-out shows a handful.
engine::Texture2D& LabelTexture(const std::string& text, const engine::Color& fill,
                                const engine::Color& outline) {
  static std::map<std::string, std::unique_ptr<engine::Texture2D>> cache;
  const std::string key = fmt::format("{}|{},{},{},{}|{},{},{},{}", text, fill.r, fill.g, fill.b,
                                      fill.a, outline.r, outline.g, outline.b, outline.a);
  auto& slot = cache[key];
  if (!slot) {
    // Four texels per font cell at the least, wide enough for three characters.
    slot = engine::TextureFactory::Label(text, 128, 64, fill, outline);
  }
  return *slot;
}

}  // namespace

void TileLabel::Reflect(engine::Fields<TileLabel>& f) {
  f("renderer", &TileLabel::renderer);
  f("prefix", &TileLabel::prefix);
  f("fill", &TileLabel::fill);
  f("outline", &TileLabel::outline);
}

void TileLabel::SetText(std::string text) {
  shown_ = prefix + text;
  if (renderer) renderer->material().SetMainTexture(&LabelTexture(shown_, fill, outline));
}

}  // namespace game
