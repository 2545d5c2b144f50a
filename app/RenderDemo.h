#pragma once
// `stackbridge --demo render`: a small course that shows what the renderer and the animation
// module do: a tiled island, animated water, a bridge of 300 instanced planks, two runners
// (one running over the bridge on fire with planks on its back, one dancing among confetti),
// a bobbing marker over the player, soft shadows, fog and a gradient sky.

namespace engine {
class Engine;
}

namespace stackbridge {

inline constexpr int kRenderDemoPlanks = 300;

// Builds the scene into the engine's main scene; its assets go to the engine's AssetDb.
void BuildRenderDemo(engine::Engine& engine);

}  // namespace stackbridge
