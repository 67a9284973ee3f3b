#pragma once
// How the autopilot walks: the stick direction towards a goal, turned aside when something stands in
// the way ahead or when the character has stopped making headway.

#include <glm/glm.hpp>

namespace dw {

class Engine;
class GameObject;

class Steering {
public:
  explicit Steering(Engine& engine) : engine_(engine) {}

  /// The stick direction (x right, y up on the screen) that takes the character at `from` towards
  /// `to`; zero once within `radius` on the ground plane, or once pressed against `goal` itself.
  /// `now` is the run's time in seconds.
  glm::vec2 toward(const glm::vec3& from, const glm::vec3& to, float radius, const GameObject* goal, double now);
  /// Whether the last call found the character there.
  bool arrived() const { return arrived_; }
  /// Forgets the headway checks, for a new goal.
  void reset();

  /// The stick direction that walks the character along world direction `d` (x, z): the camera looks
  /// down from +z, so screen up is world −z and screen right is world −x.
  static glm::vec2 stickFor(const glm::vec2& d) { return {-d.x, -d.y}; }

private:
  /// Whether a step along `d` from `from` is free of solid things (other than `goal`) for `distance`.
  bool clear(const glm::vec3& from, const glm::vec2& d, float distance, const GameObject* goal) const;

  Engine& engine_;
  bool arrived_ = false;
  glm::vec3 goal_{1e9f};
  // Headway: where the character was at the last check, and when.
  glm::vec3 checkFrom_{0.0f};
  double checkAt_ = -1;
  int stalls_ = 0;
  // A detour after a stall: turned by `detourAngle_` until `detourUntil_`.
  double detourUntil_ = -1;
  float detourAngle_ = 0;
  // The side obstacles were last passed on, kept so the walk does not swing from side to side.
  int side_ = 1;
};

}  // namespace dw
