#pragma once
#include <cstddef>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace fr {

// A map that remembers the order in which its keys were first added. The lookup tables and the
// profile's per-car, per-stage and per-quest maps are walked in the order of the configuration
// files, so iteration follows insertion; lookups are hashed.
//
// Setting an existing key keeps its place. Values live in a vector: a pointer to a value stays
// good only until the next insertion (hold shared pointers in the value for longer references).
template <class K, class V, class Hash = std::hash<K>>
class OrderedMap {
 public:
  using key_type = K;
  using mapped_type = V;
  using value_type = std::pair<K, V>;
  using iterator = typename std::vector<value_type>::iterator;
  using const_iterator = typename std::vector<value_type>::const_iterator;

  std::size_t size() const { return items_.size(); }
  bool empty() const { return items_.empty(); }
  void clear() {
    items_.clear();
    index_.clear();
  }

  iterator begin() { return items_.begin(); }
  iterator end() { return items_.end(); }
  const_iterator begin() const { return items_.begin(); }
  const_iterator end() const { return items_.end(); }

  bool contains(const K& key) const { return index_.find(key) != index_.end(); }
  iterator find(const K& key) {
    auto it = index_.find(key);
    return it == index_.end() ? items_.end() : items_.begin() + static_cast<std::ptrdiff_t>(it->second);
  }
  const_iterator find(const K& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? items_.end() : items_.begin() + static_cast<std::ptrdiff_t>(it->second);
  }
  // The value under `key`, or null.
  V* Get(const K& key) {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &items_[it->second].second;
  }
  const V* Get(const K& key) const {
    auto it = index_.find(key);
    return it == index_.end() ? nullptr : &items_[it->second].second;
  }
  // The value under `key`, or `fallback` when there is none.
  V GetOr(const K& key, V fallback) const {
    const V* v = Get(key);
    return v ? *v : std::move(fallback);
  }

  // Adds `key` at the end unless it is already there; false (and nothing changed) when it is.
  bool TryAdd(const K& key, V value) {
    if (contains(key)) return false;
    index_.emplace(key, items_.size());
    items_.emplace_back(key, std::move(value));
    return true;
  }
  // Sets the value of `key`, adding it at the end when new.
  void Set(const K& key, V value) {
    if (V* v = Get(key)) {
      *v = std::move(value);
      return;
    }
    TryAdd(key, std::move(value));
  }
  // The value under `key`, added default-made at the end when new.
  V& operator[](const K& key) {
    if (V* v = Get(key)) return *v;
    TryAdd(key, V{});
    return items_.back().second;
  }

  // The key at a position (0 = first added).
  const K& KeyAt(std::size_t i) const { return items_[i].first; }
  const V& ValueAt(std::size_t i) const { return items_[i].second; }

 private:
  std::vector<value_type> items_;
  std::unordered_map<K, std::size_t, Hash> index_;
};

}  // namespace fr
