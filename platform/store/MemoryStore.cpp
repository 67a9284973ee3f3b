/*
 * Every call acts directly on one map, so a write is visible to the next read.
 */
#include "platform/store/MemoryStore.h"

namespace dw {

bool MemoryStore::hasKey(const std::string& key) const { return values_.contains(key); }

std::optional<StoreValue> MemoryStore::get(const std::string& key) const {
  const auto it = values_.find(key);
  if (it == values_.end()) return std::nullopt;
  // Returns a copy, which stays valid after the key is overwritten or deleted.
  return it->second;
}

bool MemoryStore::set(const std::string& key, const StoreValue& value) {
  // Overwriting may change the type too: a key holding int 1 can become a string.
  values_.insert_or_assign(key, value);
  return true;
}

void MemoryStore::deleteKey(const std::string& key) { values_.erase(key); }

void MemoryStore::deleteAll() { values_.clear(); }

std::vector<std::string> MemoryStore::keys() const {
  std::vector<std::string> result;
  result.reserve(values_.size());
  // Map iteration gives the keys in ascending order without a sort.
  for (const auto& entry : values_) result.push_back(entry.first);
  return result;
}

std::unique_ptr<Store> makeMemoryStore() { return std::make_unique<MemoryStore>(); }

}  // namespace dw
