/*
 * Turns the field lists of reflected types into JSON and back, and copies fields from an original
 * to its clone. ReadRecord and WriteRecord walk a type's FieldInfo list, whose type-erased
 * functions lead to the JsonTraits specialisations, some of them defined here. A read carries one
 * ReadContext, whose path gains a step per nested key or index so that Fail can name the exact
 * spot. CloneRemap supplies the look-ups that let copied Refs point into the clone.
 */
#include "engine/core/Reflection.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace engine {

const char* JsonTypeName(const Json& j) {
  switch (j.type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::object: return "an object";
    case Json::value_t::array: return "a list";
    case Json::value_t::string: return "a string";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned: return "an integer";
    case Json::value_t::number_float: return "a number";
    default: return "an unsupported value";
  }
}

// Builds a JSON pointer: steps "keys" and "2" give "/keys/2", and no steps give an empty string.
// Tilde and slash are escaped so that a key such as "a/b" stays one step, "/a~1b".
std::string ReadContext::Path() const {
  std::string path;
  for (const std::string& step : path_) {
    path += '/';
    for (char c : step) {
      if (c == '~') {
        path += "~0";
      } else if (c == '/') {
        path += "~1";
      } else {
        path += c;
      }
    }
  }
  return path;
}

namespace detail {

// An array must hold exactly n numbers, but an object may leave keys out, and those slots of out
// keep what the caller put there, so fill in the defaults first. Numbers are stored as they are
// read, so a failure can leave out partly changed.
void ReadFloats(const Json& j, ReadContext& ctx, float* out, int n, const char* const* keys,
                const char* what) {
  if (j.is_array()) {
    if (static_cast<int>(j.size()) != n) {
      ctx.Fail("expected " + std::string(what) + " of " + std::to_string(n) + " numbers, got " +
               std::to_string(j.size()));
    }
    for (int i = 0; i < n; ++i) {
      ReadContext::Scope scope(ctx, std::to_string(i));
      JsonTraits<float>::Read(out[i], j[static_cast<std::size_t>(i)], ctx);
    }
    return;
  }
  if (!j.is_object()) ctx.Fail("expected " + std::string(what) + ", got " + JsonTypeName(j));
  for (auto it = j.begin(); it != j.end(); ++it) {
    const std::string& key = it.key();
    const auto* found = std::find_if(keys, keys + n, [&key](const char* k) { return key == k; });
    if (found == keys + n) {
      if (ctx.strict) ctx.Fail("unknown key \"" + key + "\" in " + what);
      continue;
    }
    ReadContext::Scope scope(ctx, key);
    JsonTraits<float>::Read(out[found - keys], it.value(), ctx);
  }
}

void WriteFloats(Json& j, const float* in, int n, const char* const* keys) {
  j = Json::object();
  for (int i = 0; i < n; ++i) j[keys[i]] = in[i];
}

}  // namespace detail

void JsonTraits<Quaternion>::Write(const Quaternion& q, Json& j, WriteContext&) {
  j = Json::object();
  j["x"] = q.x;
  j["y"] = q.y;
  j["z"] = q.z;
  j["w"] = q.w;
}

void JsonTraits<Quaternion>::Read(Quaternion& q, const Json& j, ReadContext& ctx) {
  if (j.is_array() && j.size() == 3) {
    Vector3 euler;
    detail::ReadFloats(j, ctx, &euler[0], 3, detail::kXyzw, "Euler angles");
    q = Quat::Euler(euler);
    return;
  }
  // Omitted keys keep the identity's values: {"y":1} reads as y = 1, w = 1, length about 1.414,
  // and is scaled to about 0.707 each.
  float v[4] = {0, 0, 0, 1};
  detail::ReadFloats(j, ctx, v, 4, detail::kXyzw, "a quaternion");
  q = Quaternion(v[3], v[0], v[1], v[2]);
  const float len = glm::length(q);
  // The negated test makes a NaN length fail too.
  if (!(len > 1e-6f)) ctx.Fail("a rotation quaternion must not be zero");
  if (std::abs(len - 1.0f) > 1e-5f) q /= len;  // keeps a written unit quaternion bit for bit
}

void JsonTraits<Color>::Write(const Color& c, Json& j, WriteContext&) {
  const float v[4] = {c.r, c.g, c.b, c.a};
  detail::WriteFloats(j, v, 4, detail::kRgba);
}

void JsonTraits<Color>::Read(Color& c, const Json& j, ReadContext& ctx) {
  if (j.is_string()) {
    auto parsed = Color::FromHex(j.get<std::string>());
    if (!parsed) ctx.Fail("expected a colour \"#RRGGBB\" or \"#RRGGBBAA\", got " + j.dump());
    c = *parsed;
    return;
  }
  // A list of three, or an object without "a", keeps alpha 1.
  float v[4] = {0, 0, 0, 1};
  if (j.is_array() && j.size() == 3) {
    detail::ReadFloats(j, ctx, v, 3, detail::kRgba, "a colour");
  } else {
    detail::ReadFloats(j, ctx, v, 4, detail::kRgba, "a colour");
  }
  c = Color(v[0], v[1], v[2], v[3]);
}

void JsonTraits<AnimationCurve>::Write(const AnimationCurve& c, Json& j, WriteContext&) {
  j = Json::object();
  Json keys = Json::array();
  for (const Keyframe& k : c.keys) {
    keys.push_back({{"time", k.time},
                    {"value", k.value},
                    {"inTangent", k.inTangent},
                    {"outTangent", k.outTangent}});
  }
  j["keys"] = std::move(keys);
}

void JsonTraits<AnimationCurve>::Read(AnimationCurve& c, const Json& j, ReadContext& ctx) {
  const Json* keys = &j;
  // Optional, so that the "keys" step is on the path only for the object form, yet lasts to the
  // end of the method and covers errors in single keys.
  std::optional<ReadContext::Scope> scope;
  if (j.is_object()) {
    for (const auto& [key, value] : j.items()) {
      if (key != "keys" && ctx.strict) ctx.Fail("unknown key \"" + key + "\" in a curve");
    }
    if (!j.contains("keys")) ctx.Fail("expected a curve with \"keys\"");
    scope.emplace(ctx, "keys");
    keys = &j["keys"];
  }
  if (!keys->is_array())
    ctx.Fail(std::string("expected a list of keys, got ") + JsonTypeName(*keys));
  AnimationCurve result;
  static constexpr const char* kKeyNames[] = {"time", "value", "inTangent", "outTangent"};
  for (std::size_t i = 0; i < keys->size(); ++i) {
    ReadContext::Scope keyScope(ctx, std::to_string(i));
    float v[4] = {0, 0, 0, 0};
    const Json& k = (*keys)[i];
    // [time, value] leaves both tangents 0. A list of any other length falls through to
    // ReadFloats, which rejects it.
    if (k.is_array() && (k.size() == 2 || k.size() == 4)) {
      for (std::size_t n = 0; n < k.size(); ++n) {
        ReadContext::Scope s(ctx, std::to_string(n));
        JsonTraits<float>::Read(v[n], k[n], ctx);
      }
    } else {
      detail::ReadFloats(k, ctx, v, 4, kKeyNames, "a curve key");
    }
    result.keys.push_back(Keyframe{v[0], v[1], v[2], v[3]});
  }
  // Equal times pass; only a step back fails. As result is separate, c is still untouched then.
  for (std::size_t i = 1; i < result.keys.size(); ++i) {
    if (result.keys[i].time < result.keys[i - 1].time) {
      ReadContext::Scope s(ctx, std::to_string(i));
      ctx.Fail("curve keys must be in time order");
    }
  }
  c = std::move(result);
}

void WriteRecord(const TypeInfo& type, const void* record, Json& out, WriteContext& ctx) {
  out = Json::object();
  for (const FieldInfo& f : type.fields) {
    Json value;
    f.write(record, value, ctx);
    out[f.name] = std::move(value);
  }
}

// Fields are applied in the order of the JSON, and one missing from it keeps its current value. A
// failure part-way leaves the earlier fields written; a caller that needs all or nothing must read
// into a fresh record, as JsonTraits does for nested ones.
void ReadRecord(const TypeInfo& type, void* record, const Json& in, ReadContext& ctx,
                std::initializer_list<std::string_view> reservedKeys) {
  if (!in.is_object()) {
    ctx.Fail("expected an object (" + type.name + "), got " + JsonTypeName(in));
  }
  for (const auto& [key, value] : in.items()) {
    if (std::find(reservedKeys.begin(), reservedKeys.end(), key) != reservedKeys.end()) continue;
    const FieldInfo* field = type.FindField(key);
    if (field == nullptr) {
      if (!ctx.strict) continue;
      std::string known;
      for (const FieldInfo& f : type.fields) known += (known.empty() ? "" : ", ") + f.name;
      ReadContext::Scope scope(ctx, key);
      ctx.Fail("unknown field of " + type.name +
               (known.empty() ? " (it has no fields)" : " (expected one of: " + known + ")"));
    }
    ReadContext::Scope scope(ctx, key);
    field->read(record, value, ctx);
  }
}

void WriteFields(const TypeInfo& type, const Object& object, Json& out, WriteContext& ctx) {
  WriteRecord(type, type.fromObject(const_cast<Object*>(&object)), out, ctx);
}

void ReadFields(const TypeInfo& type, Object& object, const Json& in, ReadContext& ctx,
                std::initializer_list<std::string_view> reservedKeys) {
  ReadRecord(type, type.fromObject(&object), in, ctx, reservedKeys);
}

// std::less orders unrelated pointers, which plain < does not guarantee. The binary search in Find
// must use the same order.
void CloneRemap::Seal() {
  std::sort(pairs_.begin(), pairs_.end(),
                   [](const auto& a, const auto& b) { return std::less<>()(a.first, b.first); });
  sealed_ = true;
}

// Works before Seal too, by a linear scan from the newest pair.
Object* CloneRemap::Find(const Object* original) const {
  if (!sealed_) {
    for (auto it = pairs_.rbegin(); it != pairs_.rend(); ++it) {
      if (it->first == original) return it->second;
    }
    return nullptr;
  }
  const auto it = std::lower_bound(
      pairs_.begin(), pairs_.end(), original,
      [](const auto& p, const Object* o) { return std::less<>()(p.first, o); });
  return it != pairs_.end() && it->first == original ? it->second : nullptr;
}

// Ref fields are looked up in remap as they are copied, so add every clone of the hierarchy first:
// a Ref to an object not yet in it keeps pointing at the original.
void CopyFields(const TypeInfo& type, const Object& from, Object& to, const CloneRemap& remap) {
  const void* src = type.fromObject(const_cast<Object*>(&from));
  void* dst = type.fromObject(&to);
  for (const FieldInfo& f : type.fields) f.copy(src, dst, remap);
}

}  // namespace engine
