/*
 * Builds a texture through Texture2D's render-target constructor, passing no pixels.
 */
#include "engine/render/RenderTexture.h"

#include <utility>

namespace engine {

RenderTexture::RenderTexture(int width, int height, std::string name)
    : Texture2D(width, height, std::move(name), RenderTargetTag{}) {}

}  // namespace engine
