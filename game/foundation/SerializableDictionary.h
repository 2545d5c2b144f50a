#pragma once
// SerializableDictionary<TKey, TValue>: a map that a serialiser of plain records can store,
// by mirroring its pairs into two parallel lists, `keys` and `values`.
//
//   SerializableDictionary<std::string, int64_t> counts;
//   counts.Add("coins", 50);           // throws on a key that is already there
//   counts["coins"] += 25;             // inserts a default value when absent
//   engine::Json j = engine::ToJson(counts);   // {"keys":["coins"],"values":[75]}
//
// Pairs enumerate in the order their keys were first added, and that is the order of the
// stored lists. The lists are refreshed only by OnBeforeSerialize (just before writing) and
// read back by OnAfterDeserialize; between the two they may be stale. A derived record type
// must declare its own Reflect that calls f.Inherit<SerializableDictionary<...>>().

#include <cstddef>
#include <functional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/core/FieldsFwd.h"

namespace game {

template <class TKey, class TValue, class Hash = std::hash<TKey>,
          class KeyEqual = std::equal_to<TKey>>
class SerializableDictionary {
 public:
  using Pair = std::pair<TKey, TValue>;

  // Stored; mirror the map at save time. values[i] belongs to keys[i].
  std::vector<TKey> keys;
  std::vector<TValue> values;

  std::size_t Count() const { return entries_.size(); }
  bool ContainsKey(const TKey& key) const { return index_.find(key) != index_.end(); }

  // The value of `key`, or nullptr when the key is absent.
  const TValue* Find(const TKey& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  TValue* Find(const TKey& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &entries_[it->second].second;
  }
  bool TryGetValue(const TKey& key, TValue& value) const {
    const TValue* found = Find(key);
    if (found != nullptr) value = *found;
    return found != nullptr;
  }

  // Adds a new pair; a key that is already present throws std::invalid_argument.
  void Add(const TKey& key, TValue value) {
    if (ContainsKey(key)) {
      throw std::invalid_argument("An item with the same key has already been added.");
    }
    index_.emplace(key, entries_.size());
    entries_.emplace_back(key, std::move(value));
  }
  // The value of `key`, added with TValue{} first when absent.
  TValue& operator[](const TKey& key) {
    if (TValue* found = Find(key)) return *found;
    index_.emplace(key, entries_.size());
    entries_.emplace_back(key, TValue{});
    return entries_.back().second;
  }
  // Removes the pair of `key`; the others keep their order. Linear in the number of pairs.
  bool Remove(const TKey& key) {
    auto it = index_.find(key);
    if (it == index_.end()) return false;
    const std::size_t removed = it->second;
    index_.erase(it);
    entries_.erase(entries_.begin() + static_cast<std::ptrdiff_t>(removed));
    for (auto& [k, position] : index_) {
      if (position > removed) --position;
    }
    return true;
  }
  void Clear() {
    entries_.clear();
    index_.clear();
  }

  // Pairs in insertion order (read only: change values through Find or operator[]).
  auto begin() const { return entries_.cbegin(); }
  auto end() const { return entries_.cend(); }

  void OnBeforeSerialize() {
    keys.clear();
    values.clear();
    keys.reserve(entries_.size());
    values.reserve(entries_.size());
    for (const auto& [key, value] : entries_) {
      keys.push_back(key);
      values.push_back(value);
    }
  }

  // Rebuilds the map from the lists. Lists of different lengths or a repeated key throw, which
  // makes the whole read fail.
  void OnAfterDeserialize() {
    Clear();
    if (keys.size() != values.size()) {
      throw std::runtime_error("there are " + std::to_string(keys.size()) + " keys and " +
                               std::to_string(values.size()) +
                               " values after deserialization. Make sure that both key and value "
                               "types are serializable.");
    }
    entries_.reserve(keys.size());
    for (std::size_t i = 0; i < keys.size(); ++i) Add(keys[i], values[i]);
  }

  static void Reflect(engine::Fields<SerializableDictionary>& f) {
    f("keys", &SerializableDictionary::keys);
    f("values", &SerializableDictionary::values);
  }

 private:
  std::vector<Pair> entries_;
  std::unordered_map<TKey, std::size_t, Hash, KeyEqual> index_;
};

}  // namespace game
