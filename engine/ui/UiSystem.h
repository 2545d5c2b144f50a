#pragma once
// UiSystem: the interface of one scene (a SceneSystem, made on demand by the first Canvas).
// Every frame, after LateUpdate: fits each root canvas to the screen, runs the layout
// controllers, and brings every rectangle up to date. At render time it draws each canvas
// (in increasing sortingOrder) as one overlay of the scene's RenderWorld: graphics in
// hierarchy order, batched by texture and clip, multiplied by their canvas groups, clipped by
// masks. It also answers the event system's ray tests with the same walk, front-most first.

#include <cstdint>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/SceneSystem.h"
#include "engine/math/Geometry.h"
#include "engine/math/Types.h"
#include "engine/render/UiBatch.h"

namespace engine {

class Canvas;
class GameObject;
class Graphic;
class RenderWorld;
class Scene;
class Texture2D;

// One interface element under a point.
struct RaycastResult {
  Ref<GameObject> gameObject;
  Ref<Graphic> graphic;
  int sortingOrder = 0;  // of its canvas
  int depth = 0;         // drawing order within the canvas (larger is in front)
  Vector2 screenPosition{0.0f};
};

class UiSystem : public SceneSystem, public UiOverlaySource {
 public:
  explicit UiSystem(Scene& scene);
  ~UiSystem() override;

  void AddCanvas(Canvas& canvas);
  void RemoveCanvas(Canvas& canvas);
  // Enabled root canvases in drawing order (increasing sortingOrder, then enabling order).
  std::vector<Canvas*> SortedCanvases() const;
  // The same into `out` (cleared first), which keeps its capacity.
  void SortedCanvases(std::vector<Canvas*>& out) const;

  // Canvas sizes from the screen, layout, rectangles. Runs every frame; call it to see the
  // effect of changes within the same frame.
  void UpdateLayout();
  // Raycast-target graphics under `screenPoint` (pixels from the bottom-left), front-most
  // first; appends to `out`.
  void Raycast(const Vector2& screenPoint, std::vector<RaycastResult>& out) const;

  void LateUpdate(float deltaTime) override;
  void BuildOverlay(int width, int height, UiBatch& out) override;
  void SceneClosing() override;

  struct Stats {
    int canvases = 0;
    int graphicsDrawn = 0;
    int meshesRebuilt = 0;
    int commands = 0;  // draw commands (GPU draw calls) of the interface
  };
  const Stats& lastStats() const { return stats_; }

 private:
  Scene& scene_;
  RenderWorld* world_ = nullptr;
  std::vector<Canvas*> canvases_;
  std::vector<Canvas*> layoutOrder_;  // UpdateLayout's, kept for its capacity
  bool inLayout_ = false;
  Stats stats_;
  int screenWidth_ = 0, screenHeight_ = 0;
  // One canvas's draws before batching (see EmitBatched); kept for their capacity.
  struct Item {
    Rect bounds;  // target pixels
    const Texture2D* texture = nullptr;
    Rect clip;
    uint32_t firstIndex = 0, indexCount = 0;  // into itemIndices_
    int order = 0;
    int key = 0;    // the first item with the same texture and clip
    int level = 0;  // drawing level after batching
  };
  void EmitBatched(UiBatch& out);
  std::vector<Item> items_;
  std::vector<uint32_t> itemIndices_;
  std::vector<uint32_t> order_;
  std::vector<UiVertex> scratch_;  // one graphic's vertices
};

}  // namespace engine
