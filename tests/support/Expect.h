#pragma once
// Comparisons the tests share: vectors component by component, and vectors written as scene data.

#include <gtest/gtest.h>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>
#include <string_view>

namespace dw {

/// Each component of `actual` within `tolerance` of `expected`; `what` names the value on failure.
inline void expectNear(const glm::vec2& actual, const glm::vec2& expected, float tolerance = 1e-4f,
                       std::string_view what = {}) {
  for (int i = 0; i < 2; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " axis " << i;
}
inline void expectNear(const glm::vec3& actual, const glm::vec3& expected, float tolerance = 1e-4f,
                       std::string_view what = {}) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(actual[i], expected[i], tolerance) << what << " axis " << i;
}
inline void expectNear(const glm::vec2& actual, const glm::vec2& expected, std::string_view what,
                       float tolerance = 1e-4f) {
  expectNear(actual, expected, tolerance, what);
}
inline void expectNear(const glm::vec3& actual, const glm::vec3& expected, std::string_view what,
                       float tolerance = 1e-4f) {
  expectNear(actual, expected, tolerance, what);
}

/// A vector as scene data writes it: {"x": .., "y": .., "z": ..}.
inline nlohmann::ordered_json vec(float x, float y, float z) { return {{"x", x}, {"y", y}, {"z", z}}; }
inline nlohmann::ordered_json vec(const glm::vec3& v) { return vec(v.x, v.y, v.z); }

}  // namespace dw
