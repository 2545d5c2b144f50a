#pragma once
// Render quality levels. High is the full look; Low keeps everything the player reads (every
// object, its colours, the sun's shadows, fog, water, the interface) and drops what costs most
// when the "GPU" is the CPU (Mesa's llvmpipe, softpipe, swrast): no multisampling, blob
// shadows under the figures that carry a BlobShadow instead of the sun's shadow map (whose
// pass draws every caster's triangles once more), cheaper stand-ins of the meshes that have
// them (Mesh::LowDetail: plain boxes for bevelled ones, fewer facets on round ones), lighting
// and fog worked out per vertex, water drawn opaque with one ripple layer and a per-vertex
// highlight.
//
// Which level a run draws at: the --quality flag of the run, else the player's stored
// setting, else low on a software rasteriser and high on anything else.
//
//   engine::RenderQualityChoice c = engine::ChooseRenderQuality(
//       renderer, flag, engine::StoredRenderQuality());
//   backend.SetQuality(c.level);
//   engine::Log::Info(engine::DescribeRenderQualityChoice(c, renderer));

#include <optional>
#include <string>
#include <string_view>

namespace engine {

enum class RenderQuality { Low, High };

// "low", "high".
const char* RenderQualityName(RenderQuality quality);
// The level a name stands for ("low", "high"; any case), or nothing.
std::optional<RenderQuality> ParseRenderQuality(std::string_view text);

// What a level asks of a back end.
struct RenderQualityProfile {
  int msaaSamples = 4;             // 0: no multisampling
  int shadowMapSize = 2048;        // texels per side (of the blob map, with blob shadows)
  // Discs under the objects with a BlobShadow instead of the casters' shadow map.
  bool blobShadows = false;
  // Meshes drawn as their low-detail stand-ins (Mesh::LowDetail).
  bool lowDetailMeshes = false;
  // Water drawn as the last of the opaque surfaces, writing depth, with what would show
  // through it taken as the fog's colour: nothing behind it (the sky) is drawn where it lies,
  // and nothing blends.
  bool opaqueWater = false;
  // Mip-mapped textures read from the nearest mip level (no blend between two levels).
  bool nearestMip = false;
  bool softShadows = true;         // 3x3 taps where the light asks for soft shadows; else one
  bool perVertexLighting = false;  // light and fog per vertex, shadows still per pixel
  // Side of the 3D view against the frame's (1: full size); a smaller view is scaled up
  // smoothly, and the interface still draws at full size over it.
  float sceneScale = 1.0f;
  // Of the sun's shadow distance: nearer shadows need fewer casters drawn into the map (or
  // spread the blob map over less ground).
  float shadowDistanceScale = 1.0f;
};
RenderQualityProfile ProfileOf(RenderQuality quality);

// True when a GL_RENDERER string names a rasteriser that runs on the CPU.
bool IsSoftwareRenderer(std::string_view glRenderer);

enum class RenderQualitySource { Flag, Setting, Renderer };

struct RenderQualityChoice {
  RenderQuality level = RenderQuality::High;
  RenderQualitySource source = RenderQualitySource::Renderer;
};

// The flag wins over the stored setting, which wins over the renderer's default.
RenderQualityChoice ChooseRenderQuality(std::string_view glRenderer,
                                        std::optional<RenderQuality> flag,
                                        std::optional<RenderQuality> setting);

// The log line of a choice, naming the renderer (a GL_RENDERER string, or any text holding
// one) and the level: "Renderer: 4.5 (Core Profile) Mesa 22.3.6, llvmpipe (LLVM 15.0.6, 256
// bits), quality low (a software renderer)"; "..., quality high (--quality)"; "..., quality
// low (the saved setting)".
std::string DescribeRenderQualityChoice(const RenderQualityChoice& choice,
                                        std::string_view renderer);

// The player's setting, kept in the preferences under "render_quality" ("low" or "high").
// Nothing when none was stored or the stored text is not a level.
inline constexpr const char* kRenderQualityPref = "render_quality";
std::optional<RenderQuality> StoredRenderQuality();
// Stores the setting and saves the preferences.
void StoreRenderQuality(RenderQuality quality);

}  // namespace engine
