#pragma once
// The ambiances' generated art: the ground textures and decorations that content/defs
// names, and the sky faces and thumbnails made from each ambiance's "sky" colours.
//
//   BuildAmbianceAssets(assets);   // before content loads: the ambiances name these
//   assets.LoadContent(contentDir);
//   BuildAmbianceSkies(assets);    // after: faces and thumbnails the ambiances leave out
//
// Every texture is generated lazily: a run that draws nothing (a headless round) never makes
// their pixels.

namespace engine {
class AssetDb;
}

namespace game {

// Textures "Ambiance/Tex/<name>", the ambient particles "AmbientMotes" (a template) and the
// decoration templates "Decor_<name>" (no colliders: decorations never touch a round).
void BuildAmbianceAssets(engine::AssetDb& assets);
// For every AmbianceDef: the sky faces "Ambiance/<ambiance>/Sky<Face>" and the thumbnail
// sprite "Ambiance/<ambiance>/Thumb" that it does not name. Returns the number of skies made.
int BuildAmbianceSkies(engine::AssetDb& assets);

}  // namespace game
