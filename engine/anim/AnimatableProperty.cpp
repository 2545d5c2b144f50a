/*
 * Resolves a component type and property name to callbacks that find, read and write the value as
 * floats. One process-wide registry holds everything: it is created with the built-in properties
 * on first use, and modules then add exact properties or prefix rules. Find tries exact entries,
 * then properties built earlier from a prefix, then the prefix rules, and keeps what they make.
 * Entries are never removed, so the pointers it returns stay valid.
 */
#include "engine/anim/AnimatableProperty.h"

#include <deque>
#include <vector>

#include "engine/core/Transform.h"
#include "engine/math/Quat.h"
#include "engine/render/Renderer.h"

namespace engine {

namespace {

struct PrefixEntry {
  std::string type;
  std::string prefix;
  std::function<std::unique_ptr<AnimatableProperty>(std::string_view)> make;
};

struct Registry {
  std::deque<AnimatableProperty> properties;  // stable addresses: animators keep pointers
  std::vector<PrefixEntry> prefixes;
  std::deque<std::unique_ptr<AnimatableProperty>> built;
};

// Declared ahead because R() needs it to fill the registry.
void RegisterBuiltIns(Registry& r);

// Built on the first call, so registration works however early it comes. The built-ins receive the
// registry as an argument, since calling R() from inside this initialiser would re-enter it.
Registry& R() {
  static Registry registry = [] {
    Registry reg;
    RegisterBuiltIns(reg);
    return reg;
  }();
  return registry;
}

// A replacement is assigned in place, so a pointer from an earlier Find sees the new callbacks.
// Appending to a deque leaves existing elements where they are.
void Put(Registry& r, AnimatableProperty p) {
  for (auto& existing : r.properties) {
    if (existing.type == p.type && existing.name == p.name) {
      existing = std::move(p);
      return;
    }
  }
  r.properties.push_back(std::move(p));
}

void RegisterBuiltIns(Registry& r) {
  auto find = detail::FindOn<Transform>();
  Put(r, {"Transform", "localPosition", 3, find,
          [](Object& o, float* v) {
            const Vector3 p = static_cast<Transform&>(o).localPosition();
            v[0] = p.x, v[1] = p.y, v[2] = p.z;
          },
          [](Object& o, const float* v) {
            static_cast<Transform&>(o).SetLocalPosition({v[0], v[1], v[2]});
          }});
  Put(r, {"Transform", "localEulerAngles", 3, find,
          [](Object& o, float* v) {
            const Vector3 e = static_cast<Transform&>(o).localEulerAngles();
            v[0] = e.x, v[1] = e.y, v[2] = e.z;
          },
          [](Object& o, const float* v) {
            static_cast<Transform&>(o).SetLocalRotation(Quat::Euler(v[0], v[1], v[2]));
          }});
  Put(r, {"Transform", "localRotation", 4, find,
          [](Object& o, float* v) {
            const Quaternion q = static_cast<Transform&>(o).localRotation();
            v[0] = q.x, v[1] = q.y, v[2] = q.z, v[3] = q.w;
          },
          [](Object& o, const float* v) {
            // Channels run x, y, z, w but the constructor takes w first. Normalising matters
            // because channels are animated separately: halfway between (0,0,0,1) and (0,1,0,0) is
            // (0,0.5,0,0.5), of length about 0.71.
            static_cast<Transform&>(o).SetLocalRotation(
                Quat::Normalize(Quaternion(v[3], v[0], v[1], v[2])));
          }});
  Put(r, {"Transform", "localScale", 3, find,
          [](Object& o, float* v) {
            const Vector3 s = static_cast<Transform&>(o).localScale();
            v[0] = s.x, v[1] = s.y, v[2] = s.z;
          },
          [](Object& o, const float* v) {
            static_cast<Transform&>(o).SetLocalScale({v[0], v[1], v[2]});
          }});
  Put(r,
      {"GameObject", "active", 1, detail::FindOn<GameObject>(),
       [](Object& o, float* v) { v[0] = static_cast<GameObject&>(o).activeSelf() ? 1.0f : 0.0f; },
       [](Object& o, const float* v) {
         auto& go = static_cast<GameObject&>(o);
         // An interpolated value switches above the midpoint: 0.6 is on, exactly 0.5 is off.
         const bool on = v[0] > 0.5f;
         // Called on a change alone, so a clip writing the same state every frame does not repeat
         // the activation.
         if (go.activeSelf() != on) go.SetActive(on);
       }});
  Put(r, {"Renderer", "enabled", 1, detail::FindOn<Renderer>(),
          [](Object& o, float* v) { v[0] = static_cast<Renderer&>(o).enabled() ? 1.0f : 0.0f; },
          [](Object& o, const float* v) {
            auto& rd = static_cast<Renderer&>(o);
            const bool on = v[0] > 0.5f;
            if (rd.enabled() != on) rd.SetEnabled(on);
          }});
  // "material._Color": a colour of the renderer's own material copy.
  r.prefixes.push_back({"Renderer", "material.", [](std::string_view rest) {
                          auto p = std::make_unique<AnimatableProperty>();
                          p->type = "Renderer";
                          p->name = "material." + std::string(rest);
                          p->channels = 4;
                          p->find = detail::FindOn<Renderer>();
                          // Copied because rest is a view into the caller's string, while the
                          // callbacks below live as long as the registry.
                          const std::string prop(rest);
                          p->get = [prop](Object& o, float* v) {
                            // Reading goes through the shared material, so it does not ask for a
                            // copy; a renderer without one reads as clear.
                            const Material* m = static_cast<Renderer&>(o).sharedMaterial();
                            const Color c = m != nullptr ? m->GetColor(prop) : Color::clear;
                            v[0] = c.r, v[1] = c.g, v[2] = c.b, v[3] = c.a;
                          };
                          p->set = [prop](Object& o, const float* v) {
                            // Writing to the renderer's own copy keeps the colour off other
                            // renderers that share the material.
                            static_cast<Renderer&>(o).material().SetColor(
                                prop, Color(v[0], v[1], v[2], v[3]));
                          };
                          return p;
                        }});
}

}  // namespace

void AnimatableProperties::Register(AnimatableProperty property) { Put(R(), std::move(property)); }

// Unlike Register, this replaces nothing: rules are tried in the order added, and the first to
// return a property wins.
void AnimatableProperties::RegisterPrefix(
    std::string type, std::string prefix,
    std::function<std::unique_ptr<AnimatableProperty>(std::string_view rest)> make) {
  R().prefixes.push_back({std::move(type), std::move(prefix), std::move(make)});
}

// Can add to the registry, so it is not a plain read. An exact property registered later takes
// precedence over one already built from a prefix.
const AnimatableProperty* AnimatableProperties::Find(std::string_view type, std::string_view name) {
  Registry& r = R();
  for (const auto& p : r.properties) {
    if (p.type == type && p.name == name) return &p;
  }
  for (const auto& b : r.built) {
    if (b->type == type && b->name == name) return b.get();
  }
  for (const auto& pre : r.prefixes) {
    if (pre.type != type || name.substr(0, pre.prefix.size()) != pre.prefix) continue;
    auto made = pre.make(name.substr(pre.prefix.size()));
    if (made == nullptr) continue;
    // The full name is stored so the next lookup hits the built list. The type is left to the
    // maker and must equal the requested one, or every call would build another.
    made->name = std::string(name);
    r.built.push_back(std::move(made));
    return r.built.back().get();
  }
  return nullptr;
}

std::pair<std::string_view, int> AnimatableProperties::SplitChannel(std::string_view property) {
  const auto dot = property.rfind('.');
  // The last dot must be second from the end: "localPosition.y" passes, while "material._Color"
  // comes back whole with channel 0.
  if (dot == std::string_view::npos || dot + 2 != property.size()) return {property, 0};
  static const std::string_view kChannels[] = {"xyzw", "rgba"};
  const char c = property.back();
  for (std::string_view set : kChannels) {
    // The position in the set is the channel: "material._Color.b" gives ("material._Color", 2).
    // The sets share no letter, so their order is irrelevant. The returned name views the caller's
    // string.
    const auto at = set.find(c);
    if (at != std::string_view::npos) return {property.substr(0, dot), static_cast<int>(at)};
  }
  return {property, 0};
}

}  // namespace engine
