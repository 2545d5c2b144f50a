#pragma once
// DebugOverlay: the developers' Dear ImGui panels over the game, shown and hidden with F1:
// frame time (with a graph of the last seconds), object and draw counts, the profiler's
// scopes, and a scene inspector: the hierarchy, and for the selected object its active flag,
// transform and every component's reflected fields (editable where the field kind allows).
// Never used for game screens. Draws through the scene's RenderWorld as the top-most
// overlay, so it needs no GL of its own and shows in windowed runs only as far as touch 0
// (the mouse) reaches it: pressed, dragged, released.
//
//   scene.GetOrAddSystem<engine::DebugOverlay>();    // the window driver does this

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneSystem.h"
#include "engine/render/UiBatch.h"

namespace engine {

class GameObject;
class RenderWorld;
class Scene;
class Texture2D;

class DebugOverlay : public SceneSystem, public UiOverlaySource {
 public:
  explicit DebugOverlay(Scene& scene);
  ~DebugOverlay() override;
  DebugOverlay(const DebugOverlay&) = delete;
  DebugOverlay& operator=(const DebugOverlay&) = delete;

  bool visible() const { return visible_; }
  void SetVisible(bool visible) { visible_ = visible; }
  // The object the inspector shows.
  GameObject* selection() const { return selection_.Get(); }
  void Select(GameObject* go) { selection_ = go; }

  // F1, frame timing; builds the panels when visible.
  void LateUpdate(float deltaTime) override;
  void BuildOverlay(int width, int height, UiBatch& out) override;
  void SceneClosing() override;

  // The order it draws in among overlays (over the game's interface).
  static constexpr int kOverlayOrder = 1000;

 private:
  void EnsureContext();
  void BuildPanels();
  void StatsPanel();
  void HierarchyPanel();
  void InspectorPanel();
  void HierarchyNode(GameObject& go);

  Scene& scene_;
  RenderWorld* world_ = nullptr;
  struct Context;
  std::unique_ptr<Context> context_;
  std::unique_ptr<Texture2D> fontTexture_;
  bool visible_ = false;
  bool framePending_ = false;
  Ref<GameObject> selection_;
  std::vector<float> frameTimes_;  // milliseconds, a ring
  std::size_t frameCursor_ = 0;
  std::size_t framesSeen_ = 0;  // entries of the ring filled so far
  float fontScaleBuilt_ = 0.0f;
};

}  // namespace engine
