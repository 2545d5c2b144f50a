/*
 * Settles which quality level a run uses and what that level means. ChooseRenderQuality takes the
 * first answer among the flag, the stored setting and the renderer's name, and remembers which one
 * it was so that DescribeRenderQualityChoice can say why. Stored text goes through the same name
 * and parse functions, so what StoreRenderQuality writes can be read back.
 */
#include "engine/render/RenderQuality.h"

#include <algorithm>
#include <cctype>

#include "engine/platform/PlayerPrefs.h"

namespace engine {

namespace {

std::string Lower(std::string_view text) {
  std::string out(text);
  // The unsigned char parameter matters: std::tolower is undefined for negative values other than
  // EOF, which a plain char can hold.
  std::transform(out.begin(), out.end(), out.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return out;
}

}  // namespace

const char* RenderQualityName(RenderQuality quality) {
  return quality == RenderQuality::Low ? "low" : "high";
}

// The whole text has to match after lowering, so "LOW" is accepted but " low" with a space is not.
std::optional<RenderQuality> ParseRenderQuality(std::string_view text) {
  const std::string t = Lower(text);
  if (t == "low") return RenderQuality::Low;
  if (t == "high") return RenderQuality::High;
  return std::nullopt;
}

RenderQualityProfile ProfileOf(RenderQuality quality) {
  if (quality == RenderQuality::Low) {
    // Designated initialisers must follow the order in which the struct declares its members.
    // High, below, takes the struct's own defaults, so changing a default there changes High.
    return {.msaaSamples = 0,
            .shadowMapSize = 256,
            .blobShadows = true,
            .lowDetailMeshes = true,
            .opaqueWater = true,
            .nearestMip = true,
            .softShadows = false,
            .perVertexLighting = true,
            .sceneScale = 0.6f,
            .shadowDistanceScale = 0.6f};
  }
  return {};
}

bool IsSoftwareRenderer(std::string_view glRenderer) {
  // Mesa's CPU rasterisers name themselves in GL_RENDERER: "llvmpipe (LLVM 15.0.6, 256 bits)",
  // "softpipe", "Software Rasterizer" (swrast), and GLES through SwiftShader.
  const std::string r = Lower(glRenderer);
  // A substring match, since the name may sit inside a longer version string.
  for (const char* name :
       {"llvmpipe", "softpipe", "swrast", "software rasterizer", "swiftshader"}) {
    if (r.find(name) != std::string::npos) return true;
  }
  return false;
}

RenderQualityChoice ChooseRenderQuality(std::string_view glRenderer,
                                        std::optional<RenderQuality> flag,
                                        std::optional<RenderQuality> setting) {
  if (flag) return {*flag, RenderQualitySource::Flag};
  if (setting) return {*setting, RenderQualitySource::Setting};
  return {IsSoftwareRenderer(glRenderer) ? RenderQuality::Low : RenderQuality::High,
          RenderQualitySource::Renderer};
}

std::string DescribeRenderQualityChoice(const RenderQualityChoice& choice,
                                        std::string_view renderer) {
  std::string line = "Renderer: ";
  line += renderer.empty() ? std::string_view("unknown") : renderer;
  line += std::string(", quality ") + RenderQualityName(choice.level) + " (";
  switch (choice.source) {
    case RenderQualitySource::Flag: line += "--quality"; break;
    case RenderQualitySource::Setting: line += "the saved setting"; break;
    case RenderQualitySource::Renderer:
      // The reason is worked out again from the text, so pass the same renderer string that made
      // the choice.
      line += IsSoftwareRenderer(renderer) ? "a software renderer" : "a hardware renderer";
      break;
  }
  return line + ")";
}

std::optional<RenderQuality> StoredRenderQuality() {
  if (!PlayerPrefs::HasKey(kRenderQualityPref)) return std::nullopt;
  // Unreadable stored text gives nothing, which lets ChooseRenderQuality fall through to the
  // renderer.
  return ParseRenderQuality(PlayerPrefs::GetString(kRenderQualityPref));
}

void StoreRenderQuality(RenderQuality quality) {
  PlayerPrefs::SetString(kRenderQualityPref, RenderQualityName(quality));
  PlayerPrefs::Save();
}

}  // namespace engine
