#pragma once
// Reflection of authored fields: a type lists its fields once, and that list serves JSON
// reading and writing, cloning (Instantiate) and the debug inspector.
//
//   struct Jumper : engine::Behaviour {
//     float jumpVelocity = 5;
//     engine::Ref<engine::Transform> target;
//     static void Reflect(engine::Fields<Jumper>& f);  // engine/core/FieldsFwd.h is enough here
//   };
//   void Jumper::Reflect(engine::Fields<Jumper>& f) {  // in the .cpp, one statement per field
//     f("jumpVelocity", &Jumper::jumpVelocity);
//     f("target", &Jumper::target);
//   }
//   engine::RegisterType<Jumper>("Jumper");       // once, at start-up
//   engine::Json j = engine::ToJson(record);      // keys in declaration order
//   engine::FromJson(j, record, ctx);             // throws JsonError with the JSON path
//
// Supported field types: bool, integers, floats, strings, Vector2/3/4, Quaternion, Color,
// enums (written as integers; read from integers or registered names), AnimationCurve, Ref<T>,
// std::vector of these, and nested records with their own Reflect. Records may define
// OnBeforeSerialize() and OnAfterDeserialize(), called around writing and after reading.
// Vectors are written {"x":..}, colours {"r":..}; readers also take arrays, and colours
// "#RRGGBB[AA]"; a quaternion may be given as three Euler angles in degrees.

#include <nlohmann/json.hpp>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>
#include <string>
#include <string_view>
#include <type_traits>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/FieldsFwd.h"
#include "engine/core/GameObject.h"
#include "engine/core/Ref.h"
#include "engine/core/TypeInfo.h"
#include "engine/math/AnimationCurve.h"
#include "engine/math/Color.h"
#include "engine/math/Quat.h"
#include "engine/math/Types.h"

namespace engine {

// A JSON value that does not fit the field: where (JSON pointer) and what was expected.
class JsonError : public std::runtime_error {
 public:
  JsonError(std::string path, std::string message)
      : std::runtime_error((path.empty() ? std::string("/") : path) + ": " + message),
        path_(std::move(path)),
        message_(std::move(message)) {}
  const std::string& path() const { return path_; }
  const std::string& message() const { return message_; }

 private:
  std::string path_;
  std::string message_;
};

class ReadContext {
 public:
  // Unknown keys are errors when strict (authored content), skipped otherwise (saved files
  // written by another version of the game).
  bool strict = true;
  // Finds the object a Ref field names; nullptr when there is none. Unset: Refs can't be read.
  std::function<Object*(const Json& value, const TypeInfo& target)> resolve;

  std::string Path() const;
  void Push(std::string step) { path_.push_back(std::move(step)); }
  void Pop() { path_.pop_back(); }
  [[noreturn]] void Fail(const std::string& message) const { throw JsonError(Path(), message); }

  // Pushes one step of the JSON path for the lifetime of the scope.
  class Scope {
   public:
    Scope(ReadContext& ctx, std::string step) : ctx_(ctx) { ctx_.path_.push_back(std::move(step)); }
    ~Scope() { ctx_.path_.pop_back(); }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;

   private:
    ReadContext& ctx_;
  };

 private:
  std::vector<std::string> path_;
};

class WriteContext {
 public:
  // How a Ref is written; by default the object's name (null when empty or dead).
  std::function<Json(const Object& object)> refToJson;
};

// Original -> clone, for Ref fields while cloning a hierarchy. Unmapped objects stay as they are.
// A flat list sorted once the clone is built (Seal), so one kept for reuse never goes back to
// the heap for a hierarchy no larger than the ones before.
class CloneRemap {
 public:
  // Each original once.
  void Add(const Object* original, Object* clone) {
    pairs_.push_back({original, clone});
    sealed_ = false;
  }
  // Sorts for the look-ups.
  void Seal();
  void Clear() {
    pairs_.clear();
    sealed_ = false;
  }
  // The clone of `original`, or nullptr when it was not cloned.
  Object* Find(const Object* original) const;
  Object* Map(Object* object) const {
    Object* clone = Find(object);
    return clone != nullptr ? clone : object;
  }

 private:
  std::vector<std::pair<const Object*, Object*>> pairs_;
  bool sealed_ = false;
};

const char* JsonTypeName(const Json& j);

template <class T, class Enable = void>
struct JsonTraits;

namespace detail {
template <class T>
concept HasBeforeSerialize = requires(T& t) {
  t.OnBeforeSerialize();
};
template <class T>
concept HasAfterDeserialize = requires(T& t) {
  t.OnAfterDeserialize();
};
template <class T>
struct IsVector : std::false_type {};
template <class T, class A>
struct IsVector<std::vector<T, A>> : std::true_type {};
template <class T>
struct IsRef : std::false_type {};
template <class T>
struct IsRef<Ref<T>> : std::true_type {};
}  // namespace detail

// The type record of T with its fields built (T must have Reflect).
template <class T>
const TypeInfo& ReflectedType();

// Registers T under `name` for JSON content (prefab components, definition assets) and builds
// its fields. Call once at start-up for every reflected component and asset type.
template <class T>
const TypeInfo& RegisterType(std::string name);

// Names for an enum's values, accepted when reading (integers are always accepted).
template <class E>
struct EnumNames {
  static inline std::vector<std::pair<std::string, E>> values;
};
template <class E>
void RegisterEnum(std::initializer_list<std::pair<const char*, E>> values) {
  EnumNames<E>::values.clear();
  for (const auto& [name, value] : values) EnumNames<E>::values.emplace_back(name, value);
}

// Type-erased field access on an Object of a registered type.
void WriteFields(const TypeInfo& type, const Object& object, Json& out, WriteContext& ctx);
void ReadFields(const TypeInfo& type, Object& object, const Json& in, ReadContext& ctx,
                std::initializer_list<std::string_view> reservedKeys = {});
void CopyFields(const TypeInfo& type, const Object& from, Object& to, const CloneRemap& remap);
// Same on raw record storage (void* is the T* of `type`).
void ReadRecord(const TypeInfo& type, void* record, const Json& in, ReadContext& ctx,
                std::initializer_list<std::string_view> reservedKeys = {});
void WriteRecord(const TypeInfo& type, const void* record, Json& out, WriteContext& ctx);

template <class T>
Json ToJson(const T& value, WriteContext ctx = {}) {
  Json j;
  JsonTraits<T>::Write(value, j, ctx);
  return j;
}

template <class T>
void FromJson(const Json& j, T& value, ReadContext& ctx) {
  JsonTraits<T>::Read(value, j, ctx);
}

template <class T>
void FromJson(const Json& j, T& value) {
  ReadContext ctx;
  JsonTraits<T>::Read(value, j, ctx);
}

// ---- Fields ----

template <class T>
class Fields {
 public:
  explicit Fields(std::vector<FieldInfo>& out) : out_(out) {}

  // `member` may belong to T or to one of its bases.
  template <class M, class C>
  requires std::is_base_of_v<C, T> Fields& operator()(const char* name, M C::*member) {
    FieldInfo f;
    f.name = name;
    f.kind = JsonTraits<M>::kKind;
    f.write = [member](const void* o, Json& j, WriteContext& ctx) {
      JsonTraits<M>::Write(Self(o)->*member, j, ctx);
    };
    f.read = [member](void* o, const Json& j, ReadContext& ctx) {
      JsonTraits<M>::Read(Self(o)->*member, j, ctx);
    };
    f.copy = [member](const void* from, void* to, const CloneRemap& remap) {
      JsonTraits<M>::Copy(Self(from)->*member, Self(to)->*member, remap);
    };
    f.address = [member](void* o) -> void* { return &(Self(o)->*member); };
    out_.push_back(std::move(f));
    return *this;
  }

  // All fields of a reflected base, first.
  template <class Base>
  requires std::is_base_of_v<Base, T> Fields& Inherit() {
    std::vector<FieldInfo> base;
    Fields<Base> baseFields(base);
    Base::Reflect(baseFields);
    for (FieldInfo& f : base) {
      auto up = [](const void* o) {
        return static_cast<const void*>(static_cast<const Base*>(Self(o)));
      };
      auto upMut = [](void* o) { return static_cast<void*>(static_cast<Base*>(Self(o))); };
      FieldInfo g;
      g.name = f.name;
      g.kind = f.kind;
      g.write = [w = f.write, up](const void* o, Json& j, WriteContext& c) { w(up(o), j, c); };
      g.read = [r = f.read, upMut](void* o, const Json& j, ReadContext& c) { r(upMut(o), j, c); };
      g.copy = [cp = f.copy, up, upMut](const void* a, void* b, const CloneRemap& m) {
        cp(up(a), upMut(b), m);
      };
      g.address = [ad = f.address, upMut](void* o) { return ad(upMut(o)); };
      out_.push_back(std::move(g));
    }
    return *this;
  }

 private:
  static const T* Self(const void* o) { return static_cast<const T*>(o); }
  static T* Self(void* o) { return static_cast<T*>(o); }
  std::vector<FieldInfo>& out_;
};

template <class T>
const TypeInfo& ReflectedType() {
  TypeInfo& type = TypeOf<T>();
  if (!type.fieldsBuilt) {
    type.fieldsBuilt = true;
    Fields<T> fields(type.fields);
    T::Reflect(fields);
  }
  return type;
}

template <class T>
const TypeInfo& RegisterType(std::string name) {
  TypeInfo& type = TypeOf<T>();
  if constexpr (detail::HasReflect<T>) ReflectedType<T>();
  detail::RegisterTypeName(type, std::move(name));
  return type;
}

// ---- traits ----

template <>
struct JsonTraits<bool> {
  static constexpr FieldKind kKind = FieldKind::Bool;
  static void Write(bool v, Json& j, WriteContext&) { j = v; }
  static void Read(bool& v, const Json& j, ReadContext& ctx) {
    if (!j.is_boolean()) ctx.Fail(std::string("expected a boolean, got ") + JsonTypeName(j));
    v = j.get<bool>();
  }
  static void Copy(bool from, bool& to, const CloneRemap&) { to = from; }
};

template <class T>
struct JsonTraits<T, std::enable_if_t<std::is_integral_v<T> && !std::is_same_v<T, bool>>> {
  static constexpr FieldKind kKind = FieldKind::Int;
  static void Write(T v, Json& j, WriteContext&) { j = v; }
  static void Read(T& v, const Json& j, ReadContext& ctx) {
    if (j.is_number_float()) {
      const double d = j.get<double>();
      if (std::floor(d) != d) ctx.Fail("expected an integer, got " + j.dump());
    } else if (!j.is_number()) {
      ctx.Fail(std::string("expected an integer, got ") + JsonTypeName(j));
    }
    const bool inRange =
        j.is_number_unsigned()
            ? j.get<uint64_t>() <= static_cast<uint64_t>(std::numeric_limits<T>::max())
            : (j.get<double>() >= static_cast<double>(std::numeric_limits<T>::min()) &&
               j.get<double>() <= static_cast<double>(std::numeric_limits<T>::max()));
    if (!inRange) ctx.Fail("integer " + j.dump() + " is out of range");
    v = j.is_number_unsigned() ? static_cast<T>(j.get<uint64_t>())
                               : static_cast<T>(j.get<int64_t>());
  }
  static void Copy(T from, T& to, const CloneRemap&) { to = from; }
};

template <class T>
struct JsonTraits<T, std::enable_if_t<std::is_floating_point_v<T>>> {
  static constexpr FieldKind kKind = FieldKind::Float;
  static void Write(T v, Json& j, WriteContext&) { j = v; }
  static void Read(T& v, const Json& j, ReadContext& ctx) {
    if (!j.is_number()) ctx.Fail(std::string("expected a number, got ") + JsonTypeName(j));
    v = j.get<T>();
  }
  static void Copy(T from, T& to, const CloneRemap&) { to = from; }
};

template <>
struct JsonTraits<std::string> {
  static constexpr FieldKind kKind = FieldKind::String;
  static void Write(const std::string& v, Json& j, WriteContext&) { j = v; }
  static void Read(std::string& v, const Json& j, ReadContext& ctx) {
    if (!j.is_string()) ctx.Fail(std::string("expected a string, got ") + JsonTypeName(j));
    v = j.get<std::string>();
  }
  static void Copy(const std::string& from, std::string& to, const CloneRemap&) { to = from; }
};

template <class E>
struct JsonTraits<E, std::enable_if_t<std::is_enum_v<E>>> {
  using U = std::underlying_type_t<E>;
  static constexpr FieldKind kKind = FieldKind::Enum;
  static void Write(E v, Json& j, WriteContext&) { j = static_cast<U>(v); }
  static void Read(E& v, const Json& j, ReadContext& ctx) {
    if (j.is_string()) {
      for (const auto& [name, value] : EnumNames<E>::values) {
        if (name == j.get<std::string>()) {
          v = value;
          return;
        }
      }
      std::string known;
      for (const auto& [name, value] : EnumNames<E>::values)
        known += (known.empty() ? "" : ", ") + name;
      ctx.Fail("unknown value " + j.dump() +
               (known.empty() ? "" : " (expected one of " + known + ")"));
    }
    U raw{};
    JsonTraits<U>::Read(raw, j, ctx);
    v = static_cast<E>(raw);
  }
  static void Copy(E from, E& to, const CloneRemap&) { to = from; }
};

namespace detail {
// Reads N floats from an array, or from an object with the given keys.
void ReadFloats(const Json& j, ReadContext& ctx, float* out, int n, const char* const* keys,
                const char* what);
void WriteFloats(Json& j, const float* in, int n, const char* const* keys);
inline constexpr const char* kXyzw[] = {"x", "y", "z", "w"};
inline constexpr const char* kRgba[] = {"r", "g", "b", "a"};
}  // namespace detail

template <int N>
struct JsonTraits<glm::vec<N, float, glm::defaultp>> {
  using V = glm::vec<N, float, glm::defaultp>;
  static constexpr FieldKind kKind =
      N == 2 ? FieldKind::Vector2 : (N == 3 ? FieldKind::Vector3 : FieldKind::Vector4);
  static void Write(const V& v, Json& j, WriteContext&) {
    detail::WriteFloats(j, &v[0], N, detail::kXyzw);
  }
  static void Read(V& v, const Json& j, ReadContext& ctx) {
    detail::ReadFloats(j, ctx, &v[0], N, detail::kXyzw, "a vector");
  }
  static void Copy(const V& from, V& to, const CloneRemap&) { to = from; }
};

template <>
struct JsonTraits<Quaternion> {
  static constexpr FieldKind kKind = FieldKind::Quaternion;
  static void Write(const Quaternion& q, Json& j, WriteContext&);
  static void Read(Quaternion& q, const Json& j, ReadContext& ctx);
  static void Copy(const Quaternion& from, Quaternion& to, const CloneRemap&) { to = from; }
};

template <>
struct JsonTraits<Color> {
  static constexpr FieldKind kKind = FieldKind::Color;
  static void Write(const Color& c, Json& j, WriteContext&);
  static void Read(Color& c, const Json& j, ReadContext& ctx);
  static void Copy(const Color& from, Color& to, const CloneRemap&) { to = from; }
};

template <>
struct JsonTraits<AnimationCurve> {
  static constexpr FieldKind kKind = FieldKind::Curve;
  static void Write(const AnimationCurve& c, Json& j, WriteContext&);
  static void Read(AnimationCurve& c, const Json& j, ReadContext& ctx);
  static void Copy(const AnimationCurve& from, AnimationCurve& to, const CloneRemap&) { to = from; }
};

template <class T>
struct JsonTraits<Ref<T>> {
  static constexpr FieldKind kKind = FieldKind::Ref;
  static void Write(const Ref<T>& r, Json& j, WriteContext& ctx) {
    const T* object = r.Get();
    if (object == nullptr) {
      j = nullptr;
    } else {
      j = ctx.refToJson ? ctx.refToJson(*object) : Json(object->name());
    }
  }
  static void Read(Ref<T>& r, const Json& j, ReadContext& ctx) {
    if (j.is_null()) {
      r.Reset();
      return;
    }
    if (!ctx.resolve) ctx.Fail("references to objects can't be read here");
    const TypeInfo& target = TypeOf<T>();
    Object* object = ctx.resolve(j, target);
    T* typed = dynamic_cast<T*>(object);
    if (typed == nullptr) ctx.Fail("no " + target.name + " named " + j.dump());
    r = Ref<T>(typed);
  }
  static void Copy(const Ref<T>& from, Ref<T>& to, const CloneRemap& remap) {
    T* object = from.Get();
    to = object != nullptr ? Ref<T>(static_cast<T*>(remap.Map(object))) : from;
  }
};

template <class T, class A>
struct JsonTraits<std::vector<T, A>> {
  static constexpr FieldKind kKind = FieldKind::List;
  static void Write(const std::vector<T, A>& v, Json& j, WriteContext& ctx) {
    j = Json::array();
    for (const auto& item : v) {
      Json e;
      JsonTraits<T>::Write(item, e, ctx);
      j.push_back(std::move(e));
    }
  }
  static void Read(std::vector<T, A>& v, const Json& j, ReadContext& ctx) {
    if (!j.is_array()) ctx.Fail(std::string("expected a list, got ") + JsonTypeName(j));
    std::vector<T, A> result(j.size());
    for (std::size_t i = 0; i < j.size(); ++i) {
      ReadContext::Scope scope(ctx, std::to_string(i));
      JsonTraits<T>::Read(result[i], j[i], ctx);
    }
    v = std::move(result);
  }
  static void Copy(const std::vector<T, A>& from, std::vector<T, A>& to, const CloneRemap& remap) {
    to.resize(from.size());
    for (std::size_t i = 0; i < from.size(); ++i) JsonTraits<T>::Copy(from[i], to[i], remap);
  }
};

// std::vector<bool> has proxy elements: handled on its own.
template <class A>
struct JsonTraits<std::vector<bool, A>> {
  static constexpr FieldKind kKind = FieldKind::List;
  static void Write(const std::vector<bool, A>& v, Json& j, WriteContext&) {
    j = Json::array();
    for (bool b : v) j.push_back(b);
  }
  static void Read(std::vector<bool, A>& v, const Json& j, ReadContext& ctx) {
    if (!j.is_array()) ctx.Fail(std::string("expected a list, got ") + JsonTypeName(j));
    std::vector<bool, A> result;
    for (std::size_t i = 0; i < j.size(); ++i) {
      ReadContext::Scope scope(ctx, std::to_string(i));
      bool b = false;
      JsonTraits<bool>::Read(b, j[i], ctx);
      result.push_back(b);
    }
    v = std::move(result);
  }
  static void Copy(const std::vector<bool, A>& from, std::vector<bool, A>& to, const CloneRemap&) {
    to = from;
  }
};

// Nested records with their own Reflect (plain structs; Objects are referenced, not nested).
template <class T>
struct JsonTraits<T, std::enable_if_t<detail::HasReflect<T> && !std::is_base_of_v<Object, T>>> {
  static constexpr FieldKind kKind = FieldKind::Record;
  static void Write(const T& v, Json& j, WriteContext& ctx) {
    if constexpr (detail::HasBeforeSerialize<T>) const_cast<T&>(v).OnBeforeSerialize();
    WriteRecord(ReflectedType<T>(), &v, j, ctx);
  }
  static void Read(T& v, const Json& j, ReadContext& ctx) {
    T fresh{};  // a read starts from the record's defaults, as a new record
    ReadRecord(ReflectedType<T>(), &fresh, j, ctx);
    if constexpr (detail::HasAfterDeserialize<T>) fresh.OnAfterDeserialize();
    v = std::move(fresh);
  }
  static void Copy(const T& from, T& to, const CloneRemap& remap) {
    for (const FieldInfo& f : ReflectedType<T>().fields) f.copy(&from, &to, remap);
  }
};

}  // namespace engine
