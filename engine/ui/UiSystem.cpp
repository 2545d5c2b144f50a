/*
 * Lays out, draws and hit-tests the canvases of one scene. UpdateLayout fits and lays out the
 * sorted root canvases and records the screen size that BuildOverlay scales from. Drawing and ray
 * tests share Walk, which hands each enabled graphic to a visitor with the opacity, ray blocking
 * and clip gathered from its ancestors, so both see the same order. BuildOverlay turns the visited
 * graphics of one canvas into items, and EmitBatched sorts these into few draw commands before the
 * next canvas starts.
 */
#include "engine/ui/UiSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Assert.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderWorld.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasGroup.h"
#include "engine/ui/Font.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutElement.h"
#include "engine/ui/Mask.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiCasts.h"

namespace engine {

namespace {

// Passed by value down the walk, so a group or mask affects its own subtree and not its siblings.
// clip counts only while clipped is true.
struct WalkState {
  float alpha = 1.0f;
  bool blocksRaycasts = true;
  bool clipped = false;
  Rect clip;
};

// Rectangles that do not meet give one of zero size, never a negative one: x ranges 0..10 and
// 20..30 give x0 = 20, x1 = 10, and the result is 20..20.
Rect Intersect(const Rect& a, const Rect& b) {
  const float x0 = std::max(a.xMin(), b.xMin()), y0 = std::max(a.yMin(), b.yMin());
  const float x1 = std::min(a.xMax(), b.xMax()), y1 = std::min(a.yMax(), b.yMax());
  return Rect::MinMaxRect(x0, y0, std::max(x0, x1), std::max(y0, y1));
}

// Strict comparisons: ranges 0..10 and 10..20 only touch and do not overlap, so neighbours side by
// side need no extra batching level.
bool Overlaps(const Rect& a, const Rect& b) {
  return a.xMin() < b.xMax() && b.xMin() < a.xMax() && a.yMin() < b.yMax() && b.yMin() < a.yMax();
}

// Depth-first over the active objects of a canvas, parents before children, siblings in
// order: the drawing order. visit(graphic, state, depth, drawn) for each enabled graphic;
// `drawn` is false for the graphic of a mask that hides it.
template <class Visit>
void Walk(const GameObject& go, WalkState s, int& depth, Visit& visit) {
  if (!go.activeInHierarchy()) return;
  const Mask* mask = nullptr;
  // Groups and masks are gathered in a pass of their own, so they apply to a graphic on the same
  // object whatever the order of the components.
  for (const auto& c : go.components()) {
    const uint32_t kinds = detail::UiFacts(*c).kinds;
    if ((kinds & detail::kUiCanvasGroup) != 0) {
      const auto* g = static_cast<const CanvasGroup*>(c.get());
      if (!g->enabled()) continue;
      // Starts afresh instead of multiplying: under a parent at 0.5, a group with alpha 0.8 gives
      // 0.8 here and 0.4 in the other branch.
      if (g->ignoreParentGroups) {
        s.alpha = g->alpha;
        s.blocksRaycasts = g->blocksRaycasts;
      } else {
        s.alpha *= g->alpha;
        s.blocksRaycasts = s.blocksRaycasts && g->blocksRaycasts;
      }
    } else if ((kinds & detail::kUiMask) != 0) {
      const auto* m = static_cast<const Mask*>(c.get());
      if (m->enabled()) mask = m;
    }
  }
  for (const auto& c : go.components()) {
    if (!detail::Is(*c, detail::kUiGraphic)) continue;
    auto* g = static_cast<Graphic*>(c.get());
    // The hidden graphic of a mask is still visited and still takes a depth number, so ray tests
    // can hit it; only drawing looks at the last argument.
    if (g->isActiveAndEnabled()) visit(*g, s, depth++, mask == nullptr || mask->showMaskGraphic);
  }
  // Set after the object's own graphics were visited, so a mask clips its children and not its own
  // graphic. Nested masks narrow the clip to the area they share.
  if (mask != nullptr) {
    if (const RectTransform* rt = detail::AsRect(&go.transform())) {
      const Rect r = rt->worldRect();
      s.clip = s.clipped ? Intersect(s.clip, r) : r;
      s.clipped = true;
    }
  }
  for (const Transform* child : go.transform().children()) {
    Walk(child->gameObject(), s, depth, visit);
  }
}

// Rectangles without area count as the same clip wherever they lie; otherwise all four values must
// match exactly.
bool SameClip(const Rect& a, const Rect& b) {
  const bool noneA = a.width <= 0.0f || a.height <= 0.0f;
  const bool noneB = b.width <= 0.0f || b.height <= 0.0f;
  if (noneA || noneB) return noneA == noneB;
  return a.x == b.x && a.y == b.y && a.width == b.width && a.height == b.height;
}

// Grows the last command when texture and clip match and the new indices follow directly: a
// command over 0..5 and a run starting at 6 with 6 indices become one of 12. The last command may
// come from an earlier canvas.
void AppendCommand(UiBatch& out, const Texture2D* texture, const Rect& clip, uint32_t first,
                   uint32_t count) {
  if (!out.commands.empty()) {
    UiDrawCommand& last = out.commands.back();
    if (last.texture == texture && SameClip(last.clip, clip) &&
        last.firstIndex + last.indexCount == first) {
      last.indexCount += count;
      return;
    }
  }
  out.commands.push_back({texture, clip, first, count});
}

}  // namespace

UiSystem::UiSystem(Scene& scene) : scene_(scene) {
  world_ = &scene.GetOrAddSystem<RenderWorld>();
  world_->AddOverlay(*this, 0);
}

UiSystem::~UiSystem() = default;

// Undoes the constructor's AddOverlay. Clearing world_ makes a second call do nothing.
void UiSystem::SceneClosing() {
  if (world_ != nullptr) world_->RemoveOverlay(*this);
  world_ = nullptr;
}

void UiSystem::AddCanvas(Canvas& canvas) {
  if (std::find(canvases_.begin(), canvases_.end(), &canvas) == canvases_.end()) {
    canvases_.push_back(&canvas);
  }
}

void UiSystem::RemoveCanvas(Canvas& canvas) { std::erase(canvases_, &canvas); }

std::vector<Canvas*> UiSystem::SortedCanvases() const {
  std::vector<Canvas*> roots;
  SortedCanvases(roots);
  return roots;
}

void UiSystem::SortedCanvases(std::vector<Canvas*>& out) const {
  out.clear();
  for (Canvas* c : canvases_) {
    if (c->isActiveAndEnabled() && c->isRootCanvas()) out.push_back(c);
  }
  // A stable insertion sort: a handful of canvases, and no buffer to allocate every frame.
  for (std::size_t i = 1; i < out.size(); ++i) {
    Canvas* c = out[i];
    std::size_t j = i;
    // Strictly greater, so equal orders never pass each other: orders 1, 0, 1 become 0, 1, 1 with
    // the two 1s still in list order.
    for (; j > 0 && out[j - 1]->sortingOrder > c->sortingOrder; --j) out[j] = out[j - 1];
    out[j] = c;
  }
}

void UiSystem::UpdateLayout() {
  SB_PROFILE_SCOPE("UiSystem::UpdateLayout");
  GlyphAtlas::Instance().BeginFrame();
  // At least 1, since BuildOverlay divides by both sizes and takes 0 to mean that no layout has
  // run yet.
  screenWidth_ = std::max(1, Screen::width());
  screenHeight_ = std::max(1, Screen::height());
  // A layout that asks for another one (a rebuild calling back in) gets its own list.
  std::vector<Canvas*> nested;
  std::vector<Canvas*>& order = inLayout_ ? nested : layoutOrder_;
  SortedCanvases(order);
  // Read before the flag is set: only the outermost call clears it. If a nested call did, a
  // further one would refill layoutOrder_ while the outer loop is still walking it.
  const bool outer = !inLayout_;
  inLayout_ = true;
  for (Canvas* canvas : order) {
    canvas->FitToScreen(screenWidth_, screenHeight_);
    if (RectTransform* rt = canvas->rectTransform()) LayoutUtility::RebuildLayout(*rt);
  }
  if (outer) inLayout_ = false;
}

void UiSystem::LateUpdate(float /*deltaTime*/) { UpdateLayout(); }

// Walks the canvases from the last drawn to the first and reverses the hits of each. With canvases
// of order 0 and 5, and hits at depths 0 and 3 in the latter, depth 3 comes first, then 0, then
// the hits of canvas 0.
void UiSystem::Raycast(const Vector2& screenPoint, std::vector<RaycastResult>& out) const {
  const std::vector<Canvas*> canvases = SortedCanvases();
  std::vector<RaycastResult> hits;
  for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
    Canvas& canvas = **it;
    // Touches may come before the first layout of a new canvas: fit it to the screen first.
    canvas.FitToScreen(std::max(1, Screen::width()), std::max(1, Screen::height()));
    if (RectTransform* root = canvas.rectTransform()) root->UpdateHierarchy();
    hits.clear();
    int depth = 0;
    auto visit = [&](Graphic& g, const WalkState& s, int d, bool) {
      if (!g.raycastTarget || !s.blocksRaycasts) return;
      if (s.clipped && !s.clip.Contains(screenPoint)) return;
      const RectTransform* rt = g.rectTransform();
      if (rt == nullptr) return;
      // The canvas lives in screen pixels, so the point serves as a world position with z = 0.
      // Testing it in local space also works for rotated and scaled rectangles.
      const Vector3 local = rt->InverseTransformPoint(Vector3(screenPoint, 0.0f));
      if (!rt->rect().Contains(Vector2(local))) return;
      // The graphic's own test comes last, after the flags, the clip and the rectangle have let
      // the point through.
      if (!g.Raycast(screenPoint)) return;
      hits.push_back({&g.gameObject(), &g, canvas.sortingOrder, d, screenPoint});
    };
    Walk(canvas.gameObject(), WalkState{}, depth, visit);
    // Later in the walk is drawn later, so in front.
    out.insert(out.end(), hits.rbegin(), hits.rend());
  }
}

void UiSystem::EmitBatched(UiBatch& out) {
  // Reorders a canvas's draws into as few texture switches as the picture allows: an item
  // goes one level above every earlier item it overlaps that draws with another texture or
  // clip (and at least on the level of those sharing both), so whatever covers something is
  // still drawn after it; then the items are emitted level by level, grouped by texture and
  // clip. Equal levels and keys keep the hierarchy order.
  const std::size_t n = items_.size();
  // Items A (texture 1), B (texture 2, over A) and C (texture 1, apart from both) get keys 0, 1, 0
  // and levels 0, 1, 0. They are emitted as A, C, B: two commands instead of three. Had C covered
  // B, its level would be 2 and it would stay last. Both inner loops look at every earlier item,
  // so the cost grows with the square of the item count.
  for (std::size_t i = 0; i < n; ++i) {
    Item& item = items_[i];
    item.key = static_cast<int>(i);
    for (std::size_t j = 0; j < i; ++j) {
      const Item& other = items_[j];
      if (other.texture == item.texture && SameClip(other.clip, item.clip)) {
        item.key = std::min(item.key, other.key);
      }
    }
    int level = 0;
    for (std::size_t j = 0; j < i; ++j) {
      const Item& other = items_[j];
      if (!Overlaps(other.bounds, item.bounds)) continue;
      level = std::max(level, other.level + (other.key == item.key ? 0 : 1));
    }
    item.level = level;
  }
  order_.resize(n);
  for (std::size_t i = 0; i < n; ++i) order_[i] = static_cast<uint32_t>(i);
  std::stable_sort(order_.begin(), order_.end(), [&](uint32_t a, uint32_t b) {
    const Item& x = items_[a];
    const Item& y = items_[b];
    return x.level != y.level ? x.level < y.level : x.key < y.key;
  });
  // Only indices are copied in the new order; vertices stay where they are. Each run is appended
  // right behind the one before, which is what lets AppendCommand join them.
  for (uint32_t i : order_) {
    const Item& item = items_[i];
    const auto first = static_cast<uint32_t>(out.indices.size());
    out.indices.insert(out.indices.end(), itemIndices_.begin() + item.firstIndex,
                       itemIndices_.begin() + item.firstIndex + item.indexCount);
    AppendCommand(out, item.texture, item.clip, first, item.indexCount);
  }
}

void UiSystem::BuildOverlay(int width, int height, UiBatch& out) {
  SB_PROFILE_SCOPE("UiSystem::BuildOverlay");
  stats_ = Stats{};
  // The batch may already hold commands, so only those added here are counted.
  const std::size_t commandsBefore = out.commands.size();
  if (screenWidth_ <= 0) UpdateLayout();
  // The canvases live in screen pixels; the target may be another size (an offscreen shot).
  const float sx = static_cast<float>(width) / static_cast<float>(screenWidth_);
  const float sy = static_cast<float>(height) / static_cast<float>(screenHeight_);
  const Rect screen{0.0f, 0.0f, static_cast<float>(screenWidth_),
                    static_cast<float>(screenHeight_)};
  std::vector<UiVertex>& scratch = scratch_;
  for (Canvas* canvas : SortedCanvases()) {
    ++stats_.canvases;
    const float scale = canvas->pixelScale();
    int depth = 0;
    auto visit = [&](Graphic& g, const WalkState& s, int, bool drawn) {
      if (!drawn) return;
      const Color dc = g.drawColor();
      // Fully transparent graphics leave here, before their mesh is brought up to date.
      const float alpha = dc.a * s.alpha;
      if (alpha <= 0.0f) return;
      const RectTransform* rt = g.rectTransform();
      if (rt == nullptr) return;
      const Rect bounds = rt->worldRect();
      // A rectangle without width or height is not rejected here; its mesh decides whether there
      // is anything to draw.
      if (!Overlaps(bounds, s.clipped ? Intersect(s.clip, screen) : screen) &&
          bounds.width > 0.0f && bounds.height > 0.0f) {
        return;  // off screen or scrolled out of its mask
      }
      const uint64_t before = g.rebuildCount();
      const UiMesh& mesh = g.UpdateMesh(scale);
      if (g.rebuildCount() != before) ++stats_.meshesRebuilt;
      if (mesh.empty()) return;
      ++stats_.graphicsDrawn;

      const Matrix4x4& m = rt->localToWorldMatrix();
      // Glyph quads land on whole pixels when nothing rotates or scales them beyond the
      // canvas's own scale: the atlas holds them at exactly that size.
      const bool snap = g.snapToPixels() && std::abs(m[0][1]) < 1e-5f &&
                        std::abs(m[1][0]) < 1e-5f && std::abs(m[0][0] - scale) < 1e-4f * scale &&
                        std::abs(m[1][1] - scale) < 1e-4f * scale && sx == 1.0f && sy == 1.0f;
      scratch.resize(mesh.vertices.size());
      for (std::size_t i = 0; i < mesh.vertices.size(); ++i) {
        const UiMesh::Vertex& v = mesh.vertices[i];
        // Local to screen pixels by the matrix, then to target pixels by sx and sy: a screen 800
        // wide drawn into a target 1600 wide has sx = 2.
        const Vector4 p = m * Vector4(v.position, 0.0f, 1.0f);
        Color c = v.color;
        if (v.tinted) {
          c = {c.r * dc.r, c.g * dc.g, c.b * dc.b, c.a * alpha};
        } else {
          c.a *= alpha;
        }
        scratch[i] = {{p.x * sx, p.y * sy}, v.uv, c};
      }
      if (snap) {
        // Moves each group of four vertices by the rounding of its first corner, which keeps the
        // quad's size: corners at 10.3 and 18.3 both shift by -0.3, to 10 and 18. This needs a
        // mesh made only of quads with four vertices each.
        for (std::size_t q = 0; q + 3 < scratch.size(); q += 4) {
          const Vector2 o = scratch[q].position;
          const Vector2 d(std::round(o.x) - o.x, std::round(o.y) - o.y);
          for (std::size_t k = 0; k < 4; ++k) scratch[q + k].position += d;
        }
      }
      Rect clip;
      if (s.clipped) clip = {s.clip.x * sx, s.clip.y * sy, s.clip.width * sx, s.clip.height * sy};
      // An empty clip shows nothing, so no item is made. SameClip could not tell it from any other
      // clip without area.
      if (s.clipped && (clip.width <= 0.0f || clip.height <= 0.0f)) return;
      const auto base = static_cast<uint32_t>(out.vertices.size());
      out.vertices.insert(out.vertices.end(), scratch.begin(), scratch.end());
      // Bounds come from the final vertices, not from the rectangle, because a mesh may reach
      // beyond it and the overlap test decides the drawing order. All parts of the mesh share this
      // box.
      Vector2 lo(1e30f), hi(-1e30f);
      for (const UiVertex& v : scratch) {
        lo = glm::min(lo, v.position);
        hi = glm::max(hi, v.position);
      }
      const Rect box = Rect::MinMaxRect(lo.x, lo.y, hi.x, hi.y);
      for (const UiMesh::Part& part : mesh.parts) {
        Item item;
        item.bounds = box;
        item.texture = part.texture;
        item.clip = clip;
        item.firstIndex = static_cast<uint32_t>(itemIndices_.size());
        item.indexCount = part.indexCount;
        item.order = static_cast<int>(items_.size());
        for (uint32_t k = 0; k < part.indexCount; ++k) {
          // Mesh indices start at 0 for each graphic: with 8 vertices already in the batch, index
          // 2 becomes 10.
          itemIndices_.push_back(base + mesh.indices[part.firstIndex + k]);
        }
        items_.push_back(item);
      }
    };
    // Emptied for each canvas, so sorting never moves a draw from one canvas past another.
    items_.clear();
    itemIndices_.clear();
    Walk(canvas->gameObject(), WalkState{}, depth, visit);
    EmitBatched(out);
  }
  stats_.commands = static_cast<int>(out.commands.size() - commandsBefore);
  GlyphAtlas::Instance().Flush();
}

}  // namespace engine
