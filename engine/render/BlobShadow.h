#pragma once
// BlobShadow: a soft dark disc on whatever lies under the object, cast straight down. The low
// render quality level draws no shadow map; it draws these instead, for the scene's sun when
// that casts shadows, so a moving figure still sits on the ground. The disc is darkest on a
// surface at the object's height and fades as the drop below the object grows (a jumping or
// falling figure leaves a lighter disc far below it); nothing above the object's height is
// darkened, so the figure itself stays lit. At the high level it draws nothing: the object's
// renderers cast the sun's shadows there. A figure that shows nothing casts no disc either: the
// disc is drawn only while a renderer on the object or below it is enabled and active.
//
//   auto& blob = runner.AddComponent<engine::BlobShadow>();
//   blob.radius = 0.45f;

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"
#include "engine/math/Types.h"

namespace engine {

class BlobShadow : public Behaviour {
 public:
  float radius = 0.5f;    // world units
  float strength = 0.6f;  // darkening at the centre, 0..1 (as a light's shadowStrength)
  // The drop below the object over which the disc fades out, in world units.
  float fadeDistance = 4.0f;
  // From the object's position to the disc's centre, in world units (not rotated with it).
  Vector3 offset{0.0f};

  // The disc's centre this frame.
  Vector3 centre() const;
  // Some renderer on the object or below it draws (enabled, in an active object).
  bool figureShows() const;

  void OnEnable() override;
  void OnDisable() override;

  static void Reflect(Fields<BlobShadow>& f);
};

}  // namespace engine
