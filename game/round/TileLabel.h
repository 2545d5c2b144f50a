#pragma once
// TileLabel: a short text painted on a quad in the world, for things that carry a number (a
// multiplier tile's "x3"). It is a text target (ITextTarget): whoever writes the number just
// sets the text. Each distinct label is painted once into a texture shared by every quad that
// shows it; the texture's pixels are made only when something draws it.
//
//   auto& label = quad.AddComponent<game::TileLabel>();
//   label.renderer = quad.GetComponent<engine::MeshRenderer>();  // an unlit transparent quad
//   label.prefix = "x";
//   label.SetText("3");  // shows "x3"

#include <string>

#include "engine/core/Behaviour.h"
#include "engine/core/Ref.h"
#include "engine/math/Color.h"
#include "engine/render/Renderer.h"
#include "game/services/ITextTarget.h"

namespace engine {
template <class T>
class Fields;
}

namespace game {

class TileLabel : public engine::Behaviour, public ITextTarget {
 public:
  engine::Ref<engine::Renderer> renderer;  // the quad; its own material gets the texture
  std::string prefix;                      // written before every text
  engine::Color fill = engine::Color::white;
  engine::Color outline{0.10f, 0.10f, 0.16f, 1.0f};

  void SetText(std::string text) override;
  // What the quad shows, prefix included.
  const std::string& shown() const { return shown_; }

  static void Reflect(engine::Fields<TileLabel>& f);

 private:
  std::string shown_;
};

}  // namespace game
