#pragma once
// Shared by the store tests: a scratch folder and a table of values covering every type's edges.

#include <gtest/gtest.h>
#include <stdlib.h>

#include <bit>
#include <cmath>
#include <filesystem>
#include <limits>
#include <string>
#include <vector>

#include "platform/store/Store.h"

namespace dw::testing_store {

/// A fresh folder under the test temp dir, removed with its contents at the end of the scope.
class TempFolder {
public:
  TempFolder() {
    std::string pattern = (std::filesystem::path(testing::TempDir()) / "dw-store-XXXXXX").string();
    if (mkdtemp(pattern.data())) path_ = pattern;
  }
  ~TempFolder() {
    std::error_code ignored;
    if (!path_.empty()) std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::string& path() const { return path_; }
  std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
  std::string path_;
};

struct ValueCase {
  std::string key;
  StoreValue value;
};

/// Keys and values at the edges of each type; keys include ones that would break string-built SQL.
inline std::vector<ValueCase> valueCases() {
  constexpr float inf = std::numeric_limits<float>::infinity();
  return {
      {"int.zero", 0},
      {"int.negative", -17},
      {"int.min", std::numeric_limits<int>::min()},
      {"int.max", std::numeric_limits<int>::max()},
      {"float.half", 0.5f},
      {"float.negativeZero", -0.0f},
      {"float.max", std::numeric_limits<float>::max()},
      {"float.denormal", std::numeric_limits<float>::denorm_min()},
      {"float.pi", 3.14159274f},
      {"float.inf", inf},
      {"float.minusInf", -inf},
      {"float.nan", std::numeric_limits<float>::quiet_NaN()},
      {"string.empty", std::string()},
      {"string.plain", std::string("Driftwood")},
      {"string.utf8", std::string("Ærøskøbing \xE2\x98\x83")},
      {"string.nul", std::string("a\0b", 3)},
      {"string.long", std::string(100000, 'x')},
      {"", 5},
      {"key with spaces and 'quotes'", 6},
      {"'); DROP TABLE store; --", std::string("still here")},
      {"InventoryItemFirst_Wood", 1},
  };
}

/// Same type and same bits (so -0.0 differs from 0.0 and NaN equals NaN).
inline ::testing::AssertionResult sameValue(const StoreValue& expected,
                                            const std::optional<StoreValue>& actual) {
  if (!actual) return ::testing::AssertionFailure() << "no value";
  if (actual->index() != expected.index())
    return ::testing::AssertionFailure() << "type " << actual->index() << " instead of " << expected.index();
  if (const float* want = std::get_if<float>(&expected)) {
    const float got = std::get<float>(*actual);
    if ((std::isnan(*want) && std::isnan(got)) ||
        std::bit_cast<uint32_t>(*want) == std::bit_cast<uint32_t>(got))
      return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "float " << got << " instead of " << *want;
  }
  if (*actual != expected) return ::testing::AssertionFailure() << "different value";
  return ::testing::AssertionSuccess();
}

}  // namespace dw::testing_store
