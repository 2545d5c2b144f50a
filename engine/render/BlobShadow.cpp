/*
 * Keeps the blob shadow registered with its scene's RenderWorld while it is enabled, and works out
 * on request where the disc is centred and whether the figure shows at all.
 */
#include "engine/render/BlobShadow.h"

#include "engine/core/GameObject.h"
#include "engine/core/Reflection.h"
#include "engine/core/Scene.h"
#include "engine/render/Renderer.h"
#include "engine/render/RenderWorld.h"

namespace engine {

void BlobShadow::Reflect(Fields<BlobShadow>& f) {
  f("radius", &BlobShadow::radius);
  f("strength", &BlobShadow::strength);
  f("fadeDistance", &BlobShadow::fadeDistance);
  f("offset", &BlobShadow::offset);
}

Vector3 BlobShadow::centre() const { return transform().position() + offset; }

namespace {
// Searches depth first and stops at the first enabled renderer. An inactive object ends its whole
// branch, so renderers below it do not count.
bool AnyRendererShows(const GameObject& go) {
  if (!go.activeInHierarchy()) return false;
  for (const auto& component : go.components()) {
    const auto* r = dynamic_cast<const Renderer*>(component.get());
    if (r != nullptr && r->enabled()) return true;
  }
  for (const Transform* child : go.transform().children()) {
    if (AnyRendererShows(child->gameObject())) return true;
  }
  return false;
}
}  // namespace

bool BlobShadow::figureShows() const { return AnyRendererShows(gameObject()); }

void BlobShadow::OnEnable() {
  gameObject().scene().GetOrAddSystem<RenderWorld>().AddBlobShadow(*this);
}

void BlobShadow::OnDisable() {
  // Looks the system up without adding it: with no RenderWorld there is nothing to leave.
  if (auto* world = gameObject().scene().GetSystem<RenderWorld>()) world->RemoveBlobShadow(*this);
}

}  // namespace engine
