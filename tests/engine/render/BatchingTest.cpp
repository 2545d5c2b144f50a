/*
 * Checks how the render world turns a scene's renderers, lights, blob shadows and particles into a
 * frame packet, and what the frame statistics count once it is drawn. Packet() builds the packet
 * so a test can inspect its lists directly, while Step() runs a frame and fills lastFrameStats().
 * Draws in the packet hold a first index and a count into one shared array of instance matrices,
 * so many checks follow that link. Quality level, sorting layers and debug lines are changed by
 * single tests on top of the common camera, meshes and materials.
 */
#include <gtest/gtest.h>

#include "engine/math/Quat.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Light.h"
#include "engine/render/ParticleSystem.h"
#include "tests/engine/render/RenderTestUtil.h"

namespace {

using engine::Material;
using engine::MeshDraw;
using engine::TransparentEntry;
using engine::Vector3;

class Batching : public sbtest::RenderTest {
 protected:
  void SetUp() override {
    RenderTest::SetUp();
    camera_ = &MakeCamera({0, 2, -10});
    plank_ = &Keep(engine::MeshFactory::Plank());
    box_ = &Keep(engine::MeshFactory::Box());
    wood_ = &Keep(std::make_unique<Material>("Wood", "Lit"));
    paint_ = &Keep(std::make_unique<Material>("Paint", "Lit"));
    glass_ = &Keep(std::make_unique<Material>("Glass", "Lit/Transparent"));
  }
  // Builds the packet for the fixture's camera at 540 x 960 without stepping the world, so
  // lastFrameStats() is not what these checks read.
  const engine::FramePacket& Packet() { return world().BuildPacket(*camera_, 540, 960); }

  // Plain pointers to objects made through the base fixture; nothing here deletes them.
  engine::Camera* camera_ = nullptr;
  engine::Mesh* plank_ = nullptr;
  engine::Mesh* box_ = nullptr;
  Material* wood_ = nullptr;
  Material* paint_ = nullptr;
  Material* glass_ = nullptr;
};

TEST_F(Batching, ThreeHundredPlanksOfOneMaterialAreOneInstancedDraw) {
  // The planks run from z = 1 to z = 150.5, one each half unit, ahead of the camera at z = -10.
  for (int i = 0; i < 300; ++i) MakeRenderer(*plank_, *wood_, {0, 0, 1.0f + 0.5f * i});
  MakeRenderer(*box_, *wood_, {2, 0, 5});      // other mesh, same material
  MakeRenderer(*plank_, *paint_, {-2, 0, 5});  // same mesh, other material
  const auto& p = Packet();
  ASSERT_EQ(p.opaque.size(), 3u);
  int planksOfWood = 0;
  uint32_t total = 0;
  for (const MeshDraw& d : p.opaque) {
    total += d.instanceCount;
    if (d.mesh == plank_ && d.material == wood_) planksOfWood = static_cast<int>(d.instanceCount);
  }
  // Some far planks fall outside the view; the rest share one call.
  EXPECT_GT(planksOfWood, 150);
  // With no transparent or shadow draws here, the opaque counts must add up to exactly the
  // matrices stored; a gap or a shared matrix would break the sum.
  EXPECT_EQ(total, p.instances.size());

  Step();
  const engine::FrameStats& s = world().lastFrameStats();
  EXPECT_EQ(s.meshDraws, 3);
  EXPECT_EQ(s.drawCalls, 3);  // no light: no shadow pass; no sky material
  EXPECT_EQ(s.instances, static_cast<int>(total));
}

// Within a render queue small things draw before large ones (the ground goes last, so what
// stands on it is not shaded twice); a later queue still draws later, however small.
TEST_F(Batching, OpaqueCallsOfAQueueGoFromSmallToLarge) {
  auto& ground = Keep(engine::MeshFactory::Box({40, 1, 40}));
  auto& late = Keep(std::make_unique<Material>("Late", "Lit"));
  // The material is placed 100 past the geometry queue, so its small box must still come after the
  // 40 x 40 ground.
  late.SetRenderQueue(engine::kRenderQueueGeometry + 100);
  MakeRenderer(ground, *wood_, {0, -1, 10});
  MakeRenderer(*box_, late, {1, 0, 4});
  MakeRenderer(*plank_, *paint_, {0, 0, 3});
  MakeRenderer(*plank_, *paint_, {0, 0, 30});
  const auto& p = Packet();
  ASSERT_EQ(p.opaque.size(), 3u);
  EXPECT_EQ(p.opaque[0].mesh, plank_);
  // The two planks stand 27 units apart yet share one draw, because depth does not split opaque
  // batches.
  EXPECT_EQ(p.opaque[0].instanceCount, 2u);
  EXPECT_EQ(p.opaque[1].mesh, &ground);
  EXPECT_EQ(p.opaque[2].material, &late);
  // Index 3 is the matrix's translation column, so this z of 10 is the ground's position and
  // proves that firstInstance points at the right matrix.
  EXPECT_EQ(p.instances[p.opaque[1].firstInstance][3].z, 10.0f);
}

TEST_F(Batching, InstancesOfABatchCarryEachRenderersMatrix) {
  auto& a = MakeRenderer(*plank_, *wood_, {1, 0, 3});
  auto& b = MakeRenderer(*plank_, *wood_, {-1, 0, 4});
  b.transform().SetRotation(engine::Quat::Euler(0, 90, 0));
  const auto& p = Packet();
  ASSERT_EQ(p.opaque.size(), 1u);
  ASSERT_EQ(p.opaque[0].instanceCount, 2u);
  const auto& first = p.instances[p.opaque[0].firstInstance];
  const auto& second = p.instances[p.opaque[0].firstInstance + 1];
  // The matrices are compared whole, so b's 90 degree turn has to survive batching as well as its
  // position.
  EXPECT_EQ(first, a.transform().localToWorldMatrix());
  EXPECT_EQ(second, b.transform().localToWorldMatrix());
}

TEST_F(Batching, MirroredRenderersBatchApartAndSayTheyWindTheOtherWay) {
  MakeRenderer(*plank_, *wood_, {1, 0, 3});
  auto& flipped = MakeRenderer(*plank_, *wood_, {-1, 0, 3});
  flipped.transform().SetLocalScale({-1, 1, 1});  // a section mirrored sideways
  auto& twice = MakeRenderer(*plank_, *wood_, {0, 0, 4});
  // What counts is the sign of the scales' product: -1 * 1 * -1 = 1, so this plank joins the plain
  // one in a batch of two, while the flipped one, at -1, needs a draw with the opposite winding.
  twice.transform().SetLocalScale({-1, 1, -1});  // two flips: not mirrored
  const auto& p = Packet();
  ASSERT_EQ(p.opaque.size(), 2u);
  EXPECT_FALSE(p.opaque[0].mirrored);
  EXPECT_EQ(p.opaque[0].instanceCount, 2u);
  EXPECT_TRUE(p.opaque[1].mirrored);
  EXPECT_EQ(p.opaque[1].instanceCount, 1u);
}

TEST_F(Batching, MaterialsWithoutInstancingDrawOnePerRenderer) {
  // Mesh and material are the same for all four boxes, so only this switch keeps them from
  // becoming a single draw.
  paint_->enableInstancing = false;
  for (int i = 0; i < 4; ++i) MakeRenderer(*box_, *paint_, {0, 0, 2.0f + i});
  EXPECT_EQ(Packet().opaque.size(), 4u);
}

TEST_F(Batching, ShadowCastersGroupByMeshWhateverTheirMaterial) {
  engine::GameObject& sun = scene().CreateGameObject("Sun");
  sun.transform().SetRotation(engine::Quat::Euler(50, 30, 0));
  sun.AddComponent<engine::Light>();
  // Odd planks get wood and even ones paint, five of each: two opaque draws, but one caster draw
  // of ten, since the caster groups ignore the material.
  for (int i = 0; i < 10; ++i) MakeRenderer(*plank_, i % 2 ? *wood_ : *paint_, {0, 0, 2.0f + i});
  auto& quiet = MakeRenderer(*box_, *wood_, {1, 0, 3});
  // The box is still drawn in the opaque list; it just adds no caster.
  quiet.shadowCastingMode = engine::ShadowCastingMode::Off;
  const auto& p = Packet();
  ASSERT_TRUE(p.light.shadows);
  EXPECT_EQ(p.opaque.size(), 3u);  // planks in two materials, and the box
  ASSERT_EQ(p.shadowCasters.size(), 1u);
  EXPECT_EQ(p.shadowCasters[0].mesh, plank_);
  EXPECT_EQ(p.shadowCasters[0].instanceCount, 10u);
  Step();
  EXPECT_EQ(world().lastFrameStats().shadowDrawCalls, 1);
  // Three opaque draws plus the one shadow draw.
  EXPECT_EQ(world().lastFrameStats().drawCalls, 4);
}

// At the low level the planks draw as their stand-in, water draws as the last opaque surface,
// the sun throws no casters into a map and the enabled blob shadows on the camera's layers
// inside the blob map's ground take its place, in one draw call.
TEST_F(Batching, TheLowLevelDrawsStandInsAndBlobShadowsInsteadOfCasters) {
  world().backend().SetQuality(engine::RenderQuality::Low);
  engine::GameObject& sun = scene().CreateGameObject("Sun");
  sun.transform().SetRotation(engine::Quat::Euler(50, 30, 0));
  sun.AddComponent<engine::Light>();
  auto& water = Keep(std::make_unique<Material>("Sea", "Lit/Water"));
  MakeRenderer(*box_, water, {0, -1, 5});
  for (int i = 0; i < 10; ++i) MakeRenderer(*plank_, *wood_, {0, 0, 2.0f + i});
  // A figure: the blob on its root, its body a renderer below.
  auto blob = [&](const Vector3& at, int layer = 0) -> engine::BlobShadow& {
    engine::GameObject& go = scene().CreateGameObject("Figure");
    go.transform().SetPosition(at);
    go.SetLayer(layer);
    // The body hangs 50 above the root on a layer the camera skips, so it adds no opaque draw. It
    // has to exist and be enabled, though, for the blob to count as a visible figure.
    auto& body = MakeRenderer(*box_, *paint_, at + Vector3(0, 50, 0), &go.transform());
    body.gameObject().SetLayer(5);  // out of the camera's sight
    body.shadowCastingMode = engine::ShadowCastingMode::Off;
    return go.AddComponent<engine::BlobShadow>();
  };
  blob({0, 0, 4});
  blob({1, 0, 6}).offset = Vector3(0, 0.1f, 0);
  blob({0, 0, 5}).SetEnabled(false);
  blob({0, 0, 400});  // far past the blob map's ground
  blob({0, 0, 3}, 5);
  // A hidden figure (its renderers switched off) casts nothing.
  engine::BlobShadow& hidden = blob({-1, 0, 4});
  hidden.gameObject().GetComponentInChildren<engine::MeshRenderer>()->SetEnabled(false);
  // All layers but 5, which hides the bodies and also drops the blob placed on layer 5.
  camera_->cullingMask = ~(1 << 5);
  const auto& p = Packet();
  ASSERT_TRUE(p.light.shadows);
  EXPECT_TRUE(p.light.blobShadows);
  EXPECT_TRUE(p.shadowCasters.empty());
  ASSERT_EQ(p.opaque.size(), 2u);
  EXPECT_EQ(p.opaque[0].mesh, &plank_->LowDetail());
  EXPECT_EQ(p.opaque[1].material, &water);
  EXPECT_TRUE(p.transparent.empty());
  // Of six blobs, the disabled one, the distant one, the one on layer 5 and the hidden figure's
  // drop out. The two left keep their order, and the second centre includes its offset: (1, 0, 6)
  // + (0, 0.1, 0).
  ASSERT_EQ(p.blobShadows.size(), 2u);
  EXPECT_EQ(p.blobShadows[1].centre, Vector3(1, 0.1f, 6));
  EXPECT_GT(p.blobArea.z, 10.0f);
  Step();
  const engine::FrameStats& s = world().lastFrameStats();
  EXPECT_EQ(s.shadowDrawCalls, 1);
  EXPECT_EQ(s.drawCalls, 3);
  EXPECT_EQ(s.triangles, 10 * 12 + 12);

  // The same scene at the high level swaps the paths back: full plank mesh, water in the
  // transparent list, and real casters in place of blobs.
  world().backend().SetQuality(engine::RenderQuality::High);
  const auto& high = Packet();
  EXPECT_EQ(high.opaque[0].mesh, plank_);
  ASSERT_EQ(high.transparent.size(), 1u);
  EXPECT_EQ(high.transparent[0].material, &water);
  EXPECT_TRUE(high.blobShadows.empty());
  EXPECT_EQ(high.shadowCasters.size(), 1u);
}

TEST_F(Batching, TransparentDrawsGoFarToNearAfterQueueAndSortingLayer) {
  engine::Renderer::SetSortingLayers({"Default", "Front"});
  auto& glass2 = Keep(std::make_unique<Material>("Glass2", "Lit/Transparent"));
  auto& near = MakeRenderer(*box_, *glass_, {0, 2, -5});
  auto& far = MakeRenderer(*box_, *glass_, {0, 2, 20});
  // A second material at the middle depth stops far and near from being neighbours, so they cannot
  // merge and hide a wrong order.
  auto& mid = MakeRenderer(*box_, glass2, {0, 2, 5});
  auto& farFront = MakeRenderer(*box_, *glass_, {0, 2, 30});
  // At z = 30 this box is the farthest and would be drawn first by depth alone; its sorting layer
  // moves it to the end.
  farFront.sortingLayerName = "Front";
  const auto& p = Packet();
  // The model matrices in the order they are drawn (a draw may hold several instances).
  std::vector<engine::Matrix4x4> order;
  for (const TransparentEntry& e : p.transparentOrder) {
    ASSERT_EQ(e.kind, TransparentEntry::Kind::Mesh);
    // Two steps lead to a matrix: the order entry indexes the transparent list, and that draw's
    // range indexes the instances.
    const MeshDraw& d = p.transparent[e.index];
    for (uint32_t i = 0; i < d.instanceCount; ++i)
      order.push_back(p.instances[d.firstInstance + i]);
  }
  ASSERT_EQ(order.size(), 4u);
  EXPECT_EQ(order[0], far.transform().localToWorldMatrix());
  EXPECT_EQ(order[1], mid.transform().localToWorldMatrix());
  EXPECT_EQ(order[2], near.transform().localToWorldMatrix());
  EXPECT_EQ(order[3], farFront.transform().localToWorldMatrix());
  // The sorting layers are static and outlive the fixture, so the default list is put back for
  // later tests.
  engine::Renderer::SetSortingLayers({"Default"});
}

TEST_F(Batching, NeighbouringTransparentDrawsOfOneMaterialMerge) {
  MakeRenderer(*box_, *glass_, {0, 2, 20});
  MakeRenderer(*box_, *glass_, {0, 2, 19});
  // Opaque, so it goes to the other list and leaves the two glass boxes as neighbours.
  MakeRenderer(*box_, *paint_, {0, 2, 10});
  const auto& p = Packet();
  ASSERT_EQ(p.transparent.size(), 1u);
  EXPECT_EQ(p.transparent[0].instanceCount, 2u);
}

TEST_F(Batching, ParticlesSortAmongTransparentMeshes) {
  auto& smoke = Keep(std::make_unique<Material>("Smoke", "Particles/Alpha Blended"));
  MakeRenderer(*box_, *glass_, {0, 2, 30});
  MakeRenderer(*box_, *glass_, {0, 2, 0});
  engine::GameObject& fx = scene().CreateGameObject("Smoke");
  // Between the glass boxes at z = 30 and z = 0, so the smoke must be drawn second. It also parts
  // the two boxes, which would otherwise merge into one draw.
  fx.transform().SetPosition({0, 2, 15});
  auto& ps = fx.AddComponent<engine::ParticleSystem>();
  ps.material = &smoke;
  ps.Emit(5);
  const auto& p = Packet();
  ASSERT_EQ(p.transparentOrder.size(), 3u);
  EXPECT_EQ(p.transparentOrder[0].kind, TransparentEntry::Kind::Mesh);
  EXPECT_EQ(p.transparentOrder[1].kind, TransparentEntry::Kind::Particles);
  EXPECT_EQ(p.transparentOrder[2].kind, TransparentEntry::Kind::Mesh);
  ASSERT_EQ(p.particles.size(), 1u);
  EXPECT_EQ(p.particles[0].quadCount, 5u);
  // Five quads of four vertices each.
  EXPECT_EQ(p.particleVertices.size(), 20u);
}

TEST_F(Batching, OnlyVisibleEnabledRenderersOnCulledLayersAreDrawn) {
  auto& seen = MakeRenderer(*box_, *wood_, {0, 2, 5});
  // Ten units behind the camera, which stands at z = -10 and looks along +z.
  auto& behind = MakeRenderer(*box_, *wood_, {0, 2, -20});
  auto& off = MakeRenderer(*box_, *wood_, {0, 2, 6});
  off.SetEnabled(false);
  auto& hiddenLayer = MakeRenderer(*box_, *wood_, {0, 2, 7});
  hiddenLayer.gameObject().SetLayer(5);
  camera_->cullingMask = ~(1 << 5);
  // Visibility is read after a full frame, together with the frame's statistics.
  Step();
  EXPECT_EQ(world().lastFrameStats().instances, 1);
  EXPECT_TRUE(seen.isVisible());
  EXPECT_FALSE(behind.isVisible());
  EXPECT_FALSE(hiddenLayer.isVisible());
}

TEST_F(Batching, SubMeshesDrawWithTheirSlotsAndExtraSlotsRedrawTheLast) {
  auto mesh = std::make_unique<engine::Mesh>("Two");
  mesh->SetVertices({{0, 0, 0}, {0, 1, 0}, {1, 1, 0}, {1, 0, 0}});
  mesh->SetTriangles({0, 1, 2}, 0);
  mesh->SetTriangles({0, 2, 3}, 1);
  auto& two = Keep(std::move(mesh));
  auto& r = MakeRenderer(two, *wood_, {0, 2, 5});
  // Three slots for two submeshes: wood draws submesh 0, paint draws submesh 1, and glass, having
  // no submesh of its own, draws submesh 1 again as a transparent layer.
  r.sharedMaterials = {wood_, paint_, glass_};
  const auto& p = Packet();
  ASSERT_EQ(p.opaque.size(), 2u);
  ASSERT_EQ(p.transparent.size(), 1u);
  EXPECT_EQ(p.transparent[0].subMesh, 1);
}

TEST_F(Batching, AFrameWithoutCamerasIsClearedAndDrawsNothing) {
  camera_->SetEnabled(false);
  MakeRenderer(*box_, *wood_, {0, 0, 0});
  Step();
  EXPECT_EQ(world().lastFrameStats().drawCalls, 0);
  EXPECT_EQ(world().lastFrameStats().cameras, 1);  // the clear
}

TEST_F(Batching, SkyAndDebugLinesAddOneCallEach) {
  auto& sky = Keep(std::make_unique<Material>("Sky", "Skybox/6 Sided"));
  engine::RenderSettings::Of(scene()).skybox = &sky;
  engine::DebugDraw::SetEnabled(true);
  engine::DebugDraw::Line({0, 0, 0}, {1, 1, 1}, engine::Color::red);
  Step();
  // The skybox and the single debug line take one call each, as the scene has no renderers.
  EXPECT_EQ(world().lastFrameStats().drawCalls, 2);
  EXPECT_EQ(world().lastFrameStats().lines, 1);
  Step();  // a line without a duration lasts one frame
  EXPECT_EQ(world().lastFrameStats().lines, 0);
  // The switch is static, so it is turned off again before other tests run.
  engine::DebugDraw::SetEnabled(false);
}

}  // namespace
