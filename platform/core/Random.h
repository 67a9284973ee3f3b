#pragma once
// The one seedable random source: a run with the same seed and inputs is the same run.

#include <cstdint>
#include <random>

namespace dw {

class Random {
public:
  explicit Random(uint64_t seed = 1) { setSeed(seed); }
  void setSeed(uint64_t seed) { engine_.seed(seed); }

  /// Uniform in [0, 1).
  double value() { return double(engine_() >> 11) * (1.0 / 9007199254740992.0); }
  /// Uniform float in [min, max].
  float range(float min, float max) { return min + float(value()) * (max - min); }
  /// Uniform int in [min, max) (max exclusive); min when the range is empty.
  int range(int min, int max) { return max <= min ? min : min + int(value() * double(max - min)); }
  uint64_t bits() { return engine_(); }

private:
  std::mt19937_64 engine_;
};

}  // namespace dw
