// The developer overlay: F1 shows and hides it, it draws after the game's interface, and the
// inspector lays out the selected object's components.

#include <gtest/gtest.h>

#include "engine/render/RenderWorld.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/debug/DebugOverlay.h"
#include "tests/engine/ui/UiTestUtil.h"

namespace {

class DebugOverlayTest : public sbtest::UiTest {
 protected:
  const engine::UiBatch& Frame() {
    Step();
    return scene().GetSystem<engine::RenderWorld>()->lastOverlay();
  }
  void PressF1() {
    engine::Input::Push(engine::InputEvent::Key(engine::KeyCode::F1, true));
    Step();
    engine::Input::Push(engine::InputEvent::Key(engine::KeyCode::F1, false));
  }
};

TEST_F(DebugOverlayTest, F1ShowsThePanelsOverTheInterfaceAndHidesThemAgain) {
  engine::Canvas& canvas = MakeCanvas();
  auto& image =
      Box("Image", canvas, {0, 0}, {1080, 1920}).gameObject().AddComponent<engine::Image>();
  auto& overlay = scene().GetOrAddSystem<engine::DebugOverlay>();
  const engine::UiBatch& hidden = Frame();
  ASSERT_EQ(hidden.commands.size(), 1u);
  EXPECT_FALSE(overlay.visible());

  PressF1();
  EXPECT_TRUE(overlay.visible());
  const engine::UiBatch& shown = Frame();
  ASSERT_GT(shown.commands.size(), 1u);
  // The interface first, then the panels, drawn with the overlay's own font texture.
  EXPECT_EQ(shown.commands.front().texture, nullptr);
  EXPECT_NE(shown.commands.back().texture, nullptr);
  const std::size_t plain = shown.triangleCount();

  // The inspector lists the selected object's components and their fields.
  image.gameObject().AddComponent<engine::Text>().SetText("inspect me");
  overlay.Select(&image.gameObject());
  EXPECT_GT(Frame().triangleCount(), plain + 200);

  PressF1();
  EXPECT_FALSE(overlay.visible());
  EXPECT_EQ(Frame().commands.size(), 2u);  // the image and the text
}

}  // namespace
