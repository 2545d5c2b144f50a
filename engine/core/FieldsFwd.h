#pragma once
// The forward declaration of engine::Fields<T>, the field list a reflected type fills in its
// Reflect. Headers declare Reflect with this alone:
//
//   #include "engine/core/FieldsFwd.h"
//   struct Jumper : engine::Behaviour {
//     float jumpVelocity = 5;
//     static void Reflect(engine::Fields<Jumper>& f);
//   };
//
// and the .cpp that defines Reflect includes engine/core/Reflection.h.

namespace engine {

template <class T>
class Fields;

}  // namespace engine
