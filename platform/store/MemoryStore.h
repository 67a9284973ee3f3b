#pragma once
// The in-memory backend of the store: same contract as the file, gone when the store goes.

#include <map>

#include "platform/store/Store.h"

namespace dw {

/// Store kept in a sorted map; for tests and runs that must not touch the save file.
class MemoryStore : public Store {
public:
  bool hasKey(const std::string& key) const override;
  std::optional<StoreValue> get(const std::string& key) const override;
  bool set(const std::string& key, const StoreValue& value) override;
  void deleteKey(const std::string& key) override;
  void deleteAll() override;
  std::vector<std::string> keys() const override;

private:
  std::map<std::string, StoreValue> values_;
};

}  // namespace dw
