#pragma once
// Shared set-up for the interface tests: a fresh engine with the render and interface types
// registered, a known screen, a canvas scaled from the 1080 x 1920 reference, and helpers to
// place elements and to touch the screen.

#include <gtest/gtest.h>

#include <string>

#include "engine/input/Input.h"
#include "engine/platform/Screen.h"
#include "engine/render/RenderTypes.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/EventSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UiSystem.h"
#include "engine/ui/UiTypes.h"
#include "tests/support/EngineFixture.h"

namespace sbtest {

class UiTest : public EngineTest {
 protected:
  void SetUp() override {
    engine::RegisterRenderTypes();
    engine::RegisterUiTypes();
    engine::Screen::SetSize(1080, 1920);
    engine::Input::Reset();
  }
  void TearDown() override {
    engine::Input::Reset();
    engine::Screen::Reset();
  }

  engine::UiSystem& ui() { return scene().GetOrAddSystem<engine::UiSystem>(); }

  engine::Canvas& MakeCanvas(int sortingOrder = 0, const std::string& name = "Canvas") {
    engine::GameObject& go = scene().CreateGameObject(name);
    go.AddComponent<engine::RectTransform>();
    auto& canvas = go.AddComponent<engine::Canvas>();
    canvas.sortingOrder = sortingOrder;
    go.AddComponent<engine::CanvasScaler>();
    return canvas;
  }

  // An element under `parent`: anchors, pivot, anchored position and size delta.
  engine::RectTransform& Element(const std::string& name, engine::Component& parent,
                                 engine::Vector2 anchorMin, engine::Vector2 anchorMax,
                                 engine::Vector2 position, engine::Vector2 size,
                                 engine::Vector2 pivot = {0.5f, 0.5f}) {
    engine::GameObject& go = scene().CreateGameObject(name, &parent.transform());
    auto& rt = go.AddComponent<engine::RectTransform>();
    rt.SetAnchors(anchorMin, anchorMax);
    rt.SetPivot(pivot);
    rt.SetAnchoredPosition(position);
    rt.SetSizeDelta(size);
    return rt;
  }
  // A centred element of `size` at `position` from the parent's centre.
  engine::RectTransform& Box(const std::string& name, engine::Component& parent,
                             engine::Vector2 position, engine::Vector2 size) {
    return Element(name, parent, {0.5f, 0.5f}, {0.5f, 0.5f}, position, size);
  }

  engine::EventSystem& MakeEventSystem() {
    return scene().CreateGameObject("EventSystem").AddComponent<engine::EventSystem>();
  }

  // A press and release at a screen point, one frame each.
  void Tap(engine::Vector2 at) {
    engine::Input::Push(engine::InputEvent::Down(0, at));
    Step();
    engine::Input::Push(engine::InputEvent::Up(0, at));
    Step();
  }

  static void ExpectRect(const engine::Rect& r, float x, float y, float w, float h,
                         float tolerance = 1e-3f) {
    EXPECT_NEAR(r.x, x, tolerance);
    EXPECT_NEAR(r.y, y, tolerance);
    EXPECT_NEAR(r.width, w, tolerance);
    EXPECT_NEAR(r.height, h, tolerance);
  }
};

}  // namespace sbtest
