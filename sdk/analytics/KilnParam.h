#pragma once
// One analytics event parameter.

#include <cstdint>
#include <optional>
#include <string>

namespace kiln {

/// A parameter value: exactly one of a 64-bit integer, a double or a string is set.
struct KilnParam {
  std::optional<int64_t> longVal;
  std::optional<double> doubleVal;
  std::optional<std::string> stringVal;

  KilnParam(int64_t v) : longVal(v) {}
  KilnParam(int v) : longVal(v) {}
  KilnParam(double v) : doubleVal(v) {}
  KilnParam(float v) : doubleVal(v) {}
  KilnParam(std::string v) : stringVal(std::move(v)) {}
  KilnParam(const char* v) : stringVal(std::string(v)) {}

  /// The held value as text: decimal digits, the shortest round-trip decimal form, or the string.
  std::string text() const;
};

}  // namespace kiln
