#include "game/round/TileLabel.h"

#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>

#include "engine/core/Reflection.h"
#include "engine/render/Material.h"
#include "engine/render/Texture2D.h"
#include "engine/render/TextureFactory.h"

namespace game {

namespace {

// One texture per label and colours, for the life of the program: a run-out shows a handful.
// Looked up by a view of the text, so that asking for one already made builds no string.
struct LabelKey {
  std::string_view text;
  const engine::Color* fill;
  const engine::Color* outline;
};
struct StoredLabel {
  std::string text;
  engine::Color fill;
  engine::Color outline;
};
auto Tie(const LabelKey& k) {
  return std::make_tuple(k.text, k.fill->r, k.fill->g, k.fill->b, k.fill->a, k.outline->r,
                         k.outline->g, k.outline->b, k.outline->a);
}
auto Tie(const StoredLabel& k) { return Tie(LabelKey{k.text, &k.fill, &k.outline}); }
struct LabelOrder {
  using is_transparent = void;
  template <class A, class B>
  bool operator()(const A& a, const B& b) const {
    return Tie(a) < Tie(b);
  }
};

engine::Texture2D& LabelTexture(std::string_view text, const engine::Color& fill,
                                const engine::Color& outline) {
  static std::map<StoredLabel, std::unique_ptr<engine::Texture2D>, LabelOrder> cache;
  const LabelKey key{text, &fill, &outline};
  auto it = cache.find(key);
  if (it == cache.end()) {
    // Four texels per font cell at the least, wide enough for three characters.
    it = cache
             .emplace(StoredLabel{std::string(text), fill, outline},
                      engine::TextureFactory::Label(std::string(text), 128, 64, fill, outline))
             .first;
  }
  return *it->second;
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
