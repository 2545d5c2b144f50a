#pragma once
// TUTypeStrId<EnumType>: a kind of thing an inventory counts, as a category plus an optional
// string id ("" for a category with a single unit). Equal by value, so a unit type read back
// from a save file finds the same inventory entry as the built-in one it was written from.
//
//   enum class Category { CURRENCY = 0, SKIN = 1 };
//   TUTypeStrId<Category> coins(Category::CURRENCY, "");
//   coins == TUTypeStrId<Category>(Category::CURRENCY, "");   // true

#include <cstddef>
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include "engine/core/FieldsFwd.h"

namespace game {

template <class EnumType>
struct TUTypeStrId {
  static_assert(std::is_enum_v<EnumType>, "a unit type's category is an enumeration");

  EnumType type{};
  std::string id;

  TUTypeStrId() = default;
  TUTypeStrId(EnumType category, std::string unitId) : type(category), id(std::move(unitId)) {}

  // Same category and the same id (ordinal comparison).
  bool Equals(const TUTypeStrId& other) const { return type == other.type && id == other.id; }
  std::size_t GetHashCode() const {
    const std::size_t h1 = std::hash<std::underlying_type_t<EnumType>>{}(
        static_cast<std::underlying_type_t<EnumType>>(type));
    const std::size_t h2 = std::hash<std::string>{}(id);
    return h1 ^ (h2 + 0x9E3779B97F4A7C15ull + (h1 << 6) + (h1 >> 2));
  }
  friend bool operator==(const TUTypeStrId& a, const TUTypeStrId& b) { return a.Equals(b); }

  static void Reflect(engine::Fields<TUTypeStrId>& f) {
    f("type", &TUTypeStrId::type);
    f("id", &TUTypeStrId::id);
  }
};

// Hashes any unit type by its GetHashCode (the key hash of Inventory).
struct TUTypeHash {
  template <class TUType>
  std::size_t operator()(const TUType& t) const {
    return t.GetHashCode();
  }
};

}  // namespace game
