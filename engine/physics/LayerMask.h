#pragma once
// LayerMask: the 32 object layers by name, and masks of them for physics queries.
// Layer names are project settings: set them once at start-up. The built-in names are
// 0 "Default", 1 "TransparentFX", 2 "Ignore Raycast", 4 "Water", 5 "UI".
//
//   engine::LayerMask::SetLayerName(8, "Ground");
//   int ground = engine::LayerMask::GetMask({"Ground", "Bridge"});
//   if (engine::Physics::CheckSphere(feet, 0.2f, ground)) ...

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>

namespace engine {

struct LayerMask {
  int value = 0;

  constexpr LayerMask() = default;
  constexpr LayerMask(int mask) : value(mask) {}    // NOLINT(google-explicit-constructor)
  constexpr operator int() const { return value; }  // NOLINT(google-explicit-constructor)

  // The layer with that name, or -1.
  static int NameToLayer(std::string_view name);
  // The name of a layer, or "" when it has none (or the index is not 0..31).
  static std::string LayerToName(int layer);
  // The mask of the named layers. Unknown names add nothing and are logged as warnings.
  static int GetMask(std::initializer_list<std::string_view> names);
  static int GetMask(std::span<const std::string> names);

  // Names layer 0..31 (an empty name clears it). Logs an error for an index out of range.
  static void SetLayerName(int layer, std::string name);
  // Back to the built-in names only.
  static void ResetLayerNames();
};

}  // namespace engine
