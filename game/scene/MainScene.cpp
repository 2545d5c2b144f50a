#include "game/scene/MainScene.h"

#include "engine/app/Engine.h"
#include "game/foundation/FoundationTypes.h"

namespace game {

void RegisterTypes() { RegisterFoundationTypes(); }

void BuildMainScene(engine::Engine& engine) { engine.scene().CreateGameObject("Game"); }

}  // namespace game
