#pragma once
// UIRunnerLabels: the name labels over the runners of the round. Sits on a screen-overlay
// canvas under the HUD; every frame, after the runners moved, it puts one label (the name,
// with the runner's flag beside it when it has one) over each runner's label anchor
// (Character::nameText) and shows it while that anchor is active and in front of the camera.
// A farther runner's label that would cover a nearer one's moves up above it. The player's
// label stands out in the marker's yellow. Once the round is over (won or lost) the labels
// fade out over kFadeSeconds of real time, so that none shows through the end screen's
// ranking; they come back with the next warm-up. Does nothing in a scene that is not
// presented (headless simulations).
//
//   auto& labels = canvas.AddComponent<UIRunnerLabels>();
//   labels.core = &core;            // camera: Camera::main() unless set

#include <vector>

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/core/Ref.h"

namespace engine {
class Camera;
class CanvasGroup;
class GameObject;
class Image;
class RectTransform;
class Text;
}  // namespace engine

namespace game {

class CoreController;

class UIRunnerLabels : public engine::Behaviour {
 public:
  engine::Ref<CoreController> core;
  engine::Ref<engine::Camera> cam;
  int fontSize = 30;  // canvas units
  static constexpr float kFadeSeconds = 0.2f;

  void LateUpdate() override;

  static void Reflect(engine::Fields<UIRunnerLabels>& f);

 private:
  struct Label {
    engine::Ref<engine::RectTransform> root;
    engine::Ref<engine::Text> text;
    engine::Ref<engine::Image> flag;
  };
  Label& LabelAt(std::size_t index);
  void Fade();

  std::vector<Label> labels_;
  engine::Ref<engine::CanvasGroup> group_;
};

}  // namespace game
