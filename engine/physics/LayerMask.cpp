/*
 * Keeps one process-wide table of 32 layer names and translates between names, indices and bit
 * masks. Lookups and changes go through Names(), so a rename affects later calls only; masks
 * already built keep their bits.
 */
#include "engine/physics/LayerMask.h"

#include <array>

#include "engine/core/Log.h"

namespace engine {
namespace {

std::array<std::string, 32> BuiltInNames() {
  std::array<std::string, 32> names;
  names[0] = "Default";
  names[1] = "TransparentFX";
  names[2] = "Ignore Raycast";
  names[4] = "Water";
  names[5] = "UI";
  return names;
}

std::array<std::string, 32>& Names() {
  // Filled with the built-in names on the first call, whichever function makes it.
  static std::array<std::string, 32> names = BuiltInNames();
  return names;
}

int MaskOf(std::string_view name) {
  const int layer = LayerMask::NameToLayer(name);
  if (layer < 0) {
    Log::Warning("LayerMask.GetMask: there is no layer named '" + std::string(name) + "'");
    return 0;
  }
  // The shift is unsigned so that layer 31 reaches the top bit; layer 8 gives 256.
  return static_cast<int>(1u << layer);
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
  // Unnamed layers hold empty strings, so without this check an empty name would match the first
  // of them.
  if (name.empty()) return -1;
  const auto& names = Names();
  for (int i = 0; i < 32; ++i) {
    // When two layers share a name, the lowest index wins.
    if (names[static_cast<std::size_t>(i)] == name) return i;
  }
  return -1;
}

std::string LayerMask::LayerToName(int layer) {
  if (layer < 0 || layer >= 32) return {};
  return Names()[static_cast<std::size_t>(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  int mask = 0;
  for (std::string_view name : names) mask |= MaskOf(name);
  return mask;
}

int LayerMask::GetMask(std::span<const std::string> names) {
  int mask = 0;
  for (const std::string& name : names) mask |= MaskOf(name);
  return mask;
}

void LayerMask::SetLayerName(int layer, std::string name) {
  if (layer < 0 || layer >= 32) {
    Log::Error("LayerMask.SetLayerName: layer " + std::to_string(layer) +
               " is out of range (0..31)");
    return;
  }
  Names()[static_cast<std::size_t>(layer)] = std::move(name);
}

void LayerMask::ResetLayerNames() { Names() = BuiltInNames(); }

}  // namespace engine
