/*
 * Holds the process-wide type records, found by C++ type or by name. TypeSlot creates an empty
 * record on first request, and RegisterTypeName then makes it visible to FindType and
 * RegisteredTypes.
 */
#include "engine/core/TypeInfo.h"

#include <cstdlib>
#include <cxxabi.h>
#include <map>
#include <memory>

namespace engine {
namespace {

// byType owns the records and byName only points at them. The transparent std::less lets FindType
// search with a string_view, and the ordered map makes RegisteredTypes come out sorted by name.
struct Registry {
  std::unordered_map<std::type_index, std::unique_ptr<TypeInfo>> byType;
  std::map<std::string, TypeInfo*, std::less<>> byName;
};

Registry& Types() {
  static Registry registry;
  return registry;
}

}  // namespace

const FieldInfo* TypeInfo::FindField(std::string_view field) const {
  for (const FieldInfo& f : fields) {
    if (f.name == field) return &f;
  }
  return nullptr;
}

namespace detail {

std::string DemangledShortName(const std::type_info& info) {
  int status = 0;
  std::unique_ptr<char, void (*)(void*)> demangled(
      abi::__cxa_demangle(info.name(), nullptr, nullptr, &status), std::free);
  std::string name = status == 0 && demangled ? demangled.get() : info.name();
  // Drop namespaces but keep template arguments: "game::Pool<int>" -> "Pool<int>".
  const auto angle = name.find('<');
  // Searching backwards from the angle bracket skips any "::" inside template arguments, so
  // "Pool<game::Item>" stays whole.
  const auto colons = name.rfind("::", angle);
  if (colons != std::string::npos) name = name.substr(colons + 2);
  return name;
}

TypeInfo& TypeSlot(std::type_index type, const std::type_info& /*info*/) {
  auto& slot = Types().byType[type];
  if (!slot) {
    slot = std::make_unique<TypeInfo>();
    slot->type = type;
  }
  return *slot;
}

uint32_t NextTypeQueryIndex() {
  static uint32_t next = 0;
  return next++;
}

bool LearnIsA(const TypeInfo& type, uint32_t query, bool answer) {
  // Slots added by growing hold 0, "not known yet", for queries not asked so far.
  if (type.isA.size() <= query) type.isA.resize(query + 1, 0);
  type.isA[query] = answer ? 1 : -1;
  return answer;
}

void RegisterTypeName(TypeInfo& type, std::string name) {
  auto& byName = Types().byName;
  if (!type.name.empty()) {
    auto it = byName.find(type.name);
    // The old name is dropped only if it still points here, since a later registration under the
    // same name takes the entry over.
    if (it != byName.end() && it->second == &type) byName.erase(it);
  }
  type.name = std::move(name);
  byName[type.name] = &type;
}

}  // namespace detail

const TypeInfo* FindType(std::string_view name) {
  const auto& byName = Types().byName;
  auto it = byName.find(name);
  return it != byName.end() ? it->second : nullptr;
}

std::vector<const TypeInfo*> RegisteredTypes() {
  std::vector<const TypeInfo*> result;
  for (const auto& [name, type] : Types().byName) result.push_back(type);
  return result;
}

}  // namespace engine
