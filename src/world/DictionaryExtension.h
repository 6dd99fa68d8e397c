#pragma once

namespace fr {

// Lookup that answers the value type's default (null for pointers) for a missing key, for
// std::map, std::unordered_map and anything shaped like them.
class DictionaryExtension {
 public:
  DictionaryExtension() = delete;

  template <class Dict>
  static typename Dict::mapped_type TryGet(const Dict& dict, const typename Dict::key_type& key) {
    auto it = dict.find(key);
    if (it == dict.end()) return typename Dict::mapped_type{};
    return it->second;
  }
};

}  // namespace fr
