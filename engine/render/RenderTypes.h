#pragma once
// Registers the render module's components and assets for content and cloning: Camera,
// Light, MeshFilter, MeshRenderer, SkinnedMeshRenderer, ParticleSystem, Material, Mesh,
// Texture2D, and the names of their enums. Call once at start-up.

namespace engine {

void RegisterRenderTypes();

}  // namespace engine
