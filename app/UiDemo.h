#pragma once
// `stackbridge --demo ui`: the interface module over the render demo's course: a top bar
// with a coin counter and the level, a title with an outline, a label that follows the
// player's runner in the 3D scene, a radial gauge, and a panel with a name field, two
// toggles, a scrolling list of texts in several languages (accents, Cyrillic, Chinese,
// Japanese) and two buttons. Laid out at 1080 x 1920; any portrait window shows it the same.
// F1 shows the developer overlay.

namespace engine {
class Engine;
}

namespace stackbridge {

// Builds the scene into the engine's main scene; its assets go to the engine's AssetDb.
void BuildUiDemo(engine::Engine& engine);

}  // namespace stackbridge
