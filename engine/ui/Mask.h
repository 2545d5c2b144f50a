#pragma once
// Mask: clips what lies below it (its children, not itself) to its rectangle, for drawing
// and for touches: a scrolled-away list row neither shows nor takes a tap. Masks nest (the
// clip is the intersection). Rectangular: the rectangle's screen box.

#include "engine/core/Behaviour.h"
#include "engine/core/FieldsFwd.h"

namespace engine {

class Mask : public Behaviour {
 public:
  // Draw the graphic on the mask's own object (off: an invisible clipping area).
  bool showMaskGraphic = true;

  static void Reflect(Fields<Mask>& f);
};

}  // namespace engine
