#pragma once
// Run-time type records for components and assets: a name, a factory, the per-frame
// callbacks the type overrides, and (once registered, see Reflection.h) its authored fields.
// Kept free of JSON headers so GameObject.h stays light.

#include <nlohmann/json_fwd.hpp>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>
#include <vector>

namespace engine {

class Object;
class Component;
class GameObject;
class ReadContext;
class WriteContext;
class CloneRemap;

using Json = nlohmann::ordered_json;

// What the inspector shows a field as.
enum class FieldKind {
  Bool,
  Int,
  Float,
  String,
  Vector2,
  Vector3,
  Vector4,
  Quaternion,
  Color,
  Enum,
  Curve,
  Ref,
  List,
  Record,
  Other
};

struct FieldInfo {
  std::string name;
  FieldKind kind = FieldKind::Other;
  std::function<void(const void* object, Json& out, WriteContext& ctx)> write;
  std::function<void(void* object, const Json& in, ReadContext& ctx)> read;
  std::function<void(const void* from, void* to, const CloneRemap& remap)> copy;
  std::function<void*(void* object)> address;  // the field itself, for the inspector
};

// Bits of the per-frame callbacks a behaviour type overrides; only those lists get it.
enum CallbackBits : uint32_t {
  kCallsFixedUpdate = 1u << 0,
  kCallsUpdate = 1u << 1,
  kCallsLateUpdate = 1u << 2,
};

struct TypeInfo {
  std::string name;
  std::type_index type = typeid(void);
  bool isComponent = false;
  bool isTransform = false;
  bool isBehaviour = false;
  bool hasReflect = false;   // the type declares static Reflect(Fields<T>&)
  bool fieldsBuilt = false;  // RegisterType<T> has filled `fields`
  uint32_t callbacks = 0;
  std::vector<FieldInfo> fields;
  std::function<Component&(GameObject&)> addTo;     // components
  std::function<std::unique_ptr<Object>()> create;  // assets and other objects
  void* (*fromObject)(Object*) = nullptr;           // Object* -> the T* the fields expect
  bool (*isInstance)(const Object*) = nullptr;      // the object is a T (or derives from it)

  const FieldInfo* FindField(std::string_view field) const;

  // Answers to "is an object of exactly this type also a T?", indexed by the dense number of
  // each T asked about (detail::TypeQueryIndex): 0 not known yet, 1 yes, -1 no. Filled on
  // first use so component look-ups need no dynamic_cast.
  mutable std::vector<int8_t> isA;
};

namespace detail {
std::string DemangledShortName(const std::type_info& info);
TypeInfo& TypeSlot(std::type_index type, const std::type_info& info);
void RegisterTypeName(TypeInfo& type, std::string name);
void FinishComponentType(TypeInfo& info);  // fills addTo; defined where GameObject is complete

// A dense number for each type that component look-ups ask about, from 0.
uint32_t NextTypeQueryIndex();
template <class T>
uint32_t TypeQueryIndex() {
  static const uint32_t index = NextTypeQueryIndex();
  return index;
}
// Records and returns the answer for (type, query).
bool LearnIsA(const TypeInfo& type, uint32_t query, bool answer);

template <class T>
concept HasReflect = requires {
  &T::Reflect;
};
}  // namespace detail

// The type record of T, created on first use.
template <class T>
TypeInfo& TypeOf();

const TypeInfo* FindType(std::string_view name);
std::vector<const TypeInfo*> RegisteredTypes();

}  // namespace engine
