/*
 * Each mesh, material or other asset goes to the engine's asset store through Keep, which returns
 * a plain reference. MakeRenderer then stores only pointers to what it is given, so the store is
 * what keeps them alive while the scene uses them.
 */
#pragma once
// Shared set-up for the render tests: a fresh engine, the render types registered, a known
// screen size, and small helpers to put meshes in the scene.

#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/platform/Screen.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshFactory.h"
#include "engine/render/RenderTypes.h"
#include "engine/render/RenderWorld.h"
#include "engine/render/Renderer.h"
#include "tests/support/EngineFixture.h"

namespace sbtest {

class RenderTest : public EngineTest {
 protected:
  void SetUp() override {
    engine::RegisterRenderTypes();
    engine::Screen::SetSize(540, 960);
  }
  // The screen size is static state, set outside the fixture's engine, so it is put back here.
  void TearDown() override { engine::Screen::Reset(); }

  engine::RenderWorld& world() { return scene().GetOrAddSystem<engine::RenderWorld>(); }

  template <class T>
  T& Keep(std::unique_ptr<T> asset) {
    // The instance ID keeps two assets of the same name apart in the store. The name must be built
    // first, because the pointer is moved away in the next statement.
    const std::string name = asset->name() + "#" + std::to_string(asset->GetInstanceID());
    return engine_.assets().Add<T>(name, std::move(asset));
  }

  engine::Camera& MakeCamera(const engine::Vector3& position,
                             const engine::Quaternion& rotation = engine::QuaternionIdentity()) {
    engine::GameObject& go = scene().CreateGameObject("Camera");
    go.transform().SetPosition(position);
    go.transform().SetRotation(rotation);
    return go.AddComponent<engine::Camera>();
  }

  engine::MeshRenderer& MakeRenderer(engine::Mesh& mesh, engine::Material& material,
                                     const engine::Vector3& position,
                                     engine::Transform* parent = nullptr) {
    engine::GameObject& go = scene().CreateGameObject("Renderer", parent);
    go.transform().SetPosition(position);
    go.AddComponent<engine::MeshFilter>().sharedMesh = &mesh;
    auto& r = go.AddComponent<engine::MeshRenderer>();
    r.sharedMaterials = {&material};
    return r;
  }
};

}  // namespace sbtest
