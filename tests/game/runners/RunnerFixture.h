#pragma once
// Shared fixture of the runner tests: a fresh engine with the game's types and the code-built
// runner templates, a CoreDef made in code on a root object (runners find it in a parent), a
// pool manager, and helpers to lay ground slabs and drop in runners.

#include <gtest/gtest.h>

#include <memory>

#include "engine/core/AssetDb.h"
#include "engine/core/GameObject.h"
#include "engine/core/Instantiate.h"
#include "engine/math/Quat.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "game/foundation/PoolsManager.h"
#include "game/round/CoreDef.h"
#include "game/round/CoreDefProvider.h"
#include "game/runners/AI.h"
#include "game/runners/BridgeCreator.h"
#include "game/runners/Character.h"
#include "game/runners/DeathTrigger.h"
#include "game/runners/PlatformInventory.h"
#include "game/runners/SwerveRotate.h"
#include "game/scene/CourseLayout.h"
#include "game/scene/MainScene.h"
#include "support/EngineFixture.h"

namespace sbtest {

class RunnerTest : public EngineTest {
 protected:
  void SetUp() override {
    game::RegisterTypes();
    game::BuildCoursePrefabs(engine_.assets());
    auto def = std::make_unique<game::CoreDef>();
    def->player.forwardSpeed = 2.0f;  // slow: laying overshoots by at most 0.04 per plank
    def->player.maxRotationSpeed = 360.0f;
    def->player.jumpStrength = 1.0f;
    // No bridge boost and no fire unless a test asks for them.
    def->player.onBridgeMaxSpeedRatio = 1.0f;
    def->player.fireStartAtSpeedRatio = def->player.fireStopAtSpeedRatio = 1.0f;
    def->playerAbTestBoostOnBridge = def->player;
    def->respawnPlateformsCount = 2;
    coreDef = &engine_.assets().Add<game::CoreDef>("CoreDef", std::move(def));
    root = &scene().CreateGameObject("Game");
    root->AddComponent<game::CoreDefProvider>().coreDef = coreDef;
    root->AddComponent<game::PoolsManager>();
  }

  // A ground slab whose top face is the course's plane, from z0 to z1, 12 units wide.
  engine::GameObject& Ground(float z0, float z1) {
    engine::GameObject& g = scene().CreateGameObject("Ground", &root->transform());
    g.SetLayer(game::CourseLayers::Ground);
    g.transform().SetPosition(engine::Vector3(0.0f, -0.5f, (z0 + z1) * 0.5f));
    g.AddComponent<engine::BoxCollider>().size = engine::Vector3(12.0f, 1.0f, z1 - z0);
    return g;
  }

  // The volume that ends a fall, under the whole test area.
  void DeathVolume() {
    engine::GameObject& d = scene().CreateGameObject("Abyss", &root->transform());
    d.transform().SetPosition(engine::Vector3(0.0f, -4.0f, 0.0f));
    d.AddComponent<game::DeathTrigger>();
    auto& box = d.AddComponent<engine::BoxCollider>();
    box.size = engine::Vector3(100.0f, 2.0f, 200.0f);
    box.isTrigger = true;
  }

  // An AI runner template clone at z facing +z, set up and running straight ahead.
  game::Character& Runner(float z, int planks, bool run = true) {
    engine::GameObject* prefab = engine_.assets().FindPrefab("Runner_AI");
    auto& c = engine::Instantiate(*prefab->GetComponent<game::Character>(), &root->transform());
    c.transform().SetPosition(engine::Vector3(0.0f, 0.0f, z));
    c.SetColor(engine::Color::red);
    c.Setup(nullptr);
    c.Go();
    c.bridgeCreator->AddPlatforms(planks);
    if (run) {
      c.swerve->StartMoving(true);
      c.swerve->SetTargetRotation(engine::Quaternion(1.0f, 0.0f, 0.0f, 0.0f));
      c.bridgeCreator->IsActive = true;
    }
    return c;
  }

  game::CoreDef* coreDef = nullptr;
  engine::GameObject* root = nullptr;
};

}  // namespace sbtest
