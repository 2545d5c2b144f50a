#pragma once
// RandomPoolElement<T>: one weighted choice of a pool, authored in definition assets and drawn
// with RandomPoolUtils::DrawElementFromPool. An entry with a weight below 1 is never drawn.
//
//   struct DifficultyPoolElem : RandomPoolElement<int> {
//     static void Reflect(engine::Fields<DifficultyPoolElem>& f) {
//       f.Inherit<RandomPoolElement<int>>();
//     }
//   };

#include <cstdint>

#include "engine/core/FieldsFwd.h"

namespace game {

template <class T>
struct RandomPoolElement {
  T element{};
  int32_t weight = 1;

  static void Reflect(engine::Fields<RandomPoolElement>& f) {
    f("element", &RandomPoolElement::element);
    f("weight", &RandomPoolElement::weight);
  }
};

}  // namespace game
