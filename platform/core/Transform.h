#pragma once
// Position, rotation and scale of a GameObject relative to its parent, and the world view of them.
// Rotations follow the engine's convention: forward is +z, up is +y, right is +x, and Euler angles
// (degrees) apply z, then x, then y.

#include <atomic>
#include <cstdint>
#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

namespace dw {

class GameObject;

glm::quat eulerToQuat(const glm::vec3& degrees);
/// Euler angles in degrees, each in [0, 360).
glm::vec3 quatToEuler(const glm::quat& q);

class Transform {
public:
  explicit Transform(GameObject& owner) : owner_(owner) {}

  GameObject& gameObject() const { return owner_; }
  Transform* parent() const;
  int childCount() const;
  Transform& child(int index) const;
  /// Finds a descendant by a slash-separated path of names ("Arm/Hand").
  Transform* find(const std::string& path) const;
  void setParent(Transform* parent, bool worldPositionStays = true);
  int siblingIndex() const;
  void setSiblingIndex(int index);

  const glm::vec3& localPosition() const { return localPosition_; }
  const glm::quat& localRotation() const { return localRotation_; }
  const glm::vec3& localScale() const { return localScale_; }
  void setLocalPosition(const glm::vec3& p) { assign(localPosition_, p); }
  void setLocalRotation(const glm::quat& q) {
    if (q != localRotation_) assign(localRotation_, glm::normalize(q));  // normalizing again may move the last bit
  }
  /// For a rotation already of unit length, such as a blend along the sphere between two: stored as
  /// given, without normalizing it again.
  void setUnitLocalRotation(const glm::quat& unit) { assign(localRotation_, unit); }
  void setLocalScale(const glm::vec3& s) { assign(localScale_, s); }
  glm::vec3 localEulerAngles() const { return quatToEuler(localRotation_); }
  void setLocalEulerAngles(const glm::vec3& degrees) { setLocalRotation(eulerToQuat(degrees)); }

  glm::vec3 position() const;
  void setPosition(const glm::vec3& world);
  glm::quat rotation() const;
  void setRotation(const glm::quat& world);
  glm::vec3 eulerAngles() const { return quatToEuler(rotation()); }
  void setEulerAngles(const glm::vec3& degrees) { setRotation(eulerToQuat(degrees)); }
  /// World scale, ignoring any skew from rotated parents.
  glm::vec3 lossyScale() const;

  glm::vec3 forward() const { return rotation() * glm::vec3(0, 0, 1); }
  glm::vec3 up() const { return rotation() * glm::vec3(0, 1, 0); }
  glm::vec3 right() const { return rotation() * glm::vec3(1, 0, 0); }

  /// Kept between calls while this transform and its parents stay unchanged (see worldChangeStamp), so
  /// a still scene does not walk parent chains for it every frame.
  glm::mat4 localToWorldMatrix() const;
  glm::mat4 worldToLocalMatrix() const { return glm::inverse(localToWorldMatrix()); }
  glm::vec3 transformPoint(const glm::vec3& local) const;
  glm::vec3 inverseTransformPoint(const glm::vec3& world) const;
  glm::vec3 transformDirection(const glm::vec3& local) const { return rotation() * local; }
  glm::vec3 inverseTransformDirection(const glm::vec3& world) const {
    return glm::inverse(rotation()) * world;
  }

  void translate(const glm::vec3& worldDelta) { setPosition(position() + worldDelta); }
  /// Rotates by Euler degrees about the object's own axes.
  void rotate(const glm::vec3& degrees) { setLocalRotation(localRotation_ * eulerToQuat(degrees)); }
  /// Turns forward towards a world point, keeping up as close to world up as possible.
  void lookAt(const glm::vec3& worldTarget, const glm::vec3& worldUp = {0, 1, 0});

  /// Changes to local values or to the parent stamp the transform with a new, process-wide unique
  /// number. Writing the value a transform already holds is no change.
  uint64_t changeStamp() const { return stamp_; }
  /// The newest stamp of this transform and its parents, passed down to the children at each change:
  /// it changes whenever the world pose may have, so caches of world state (physics) can skip what did
  /// not move without walking the parent chain.
  uint64_t worldChangeStamp() const { return worldStamp_; }
  /// The newest stamp handed out; while it stays the same, no transform anywhere changed.
  static uint64_t latestChangeStamp();

  /// While one is open on a thread, the transforms that thread changes take their stamps from blocks
  /// reserved from the shared counter some hundreds at a time, rather than one by one: for loops that
  /// write many transforms (the tween runner). Stamps stay unique. Reading latestChangeStamp on that
  /// thread, and closing the block, move the newest stamp past every stamp used so far, so a cache that
  /// compared it meanwhile (a physics query from a tween's callback) still sees the later changes.
  class StampBlock {
  public:
    StampBlock();
    ~StampBlock();
    StampBlock(const StampBlock&) = delete;
    StampBlock& operator=(const StampBlock&) = delete;
  };

private:
  friend class GameObject;
  friend class Scene;
  void touch();
  void passWorldStamp(uint64_t stamp);
  [[gnu::noinline]] void passWorldStampToChildren(uint64_t stamp);
  template <class T>
  void assign(T& field, const T& value) {
    if (field == value) return;
    field = value;
    touch();
  }

  static inline std::atomic<uint64_t> latestStamp_{0};
  GameObject& owner_;
  glm::vec3 localPosition_{0.0f};
  glm::quat localRotation_{1, 0, 0, 0};
  glm::vec3 localScale_{1.0f};
  uint64_t stamp_ = 0;
  uint64_t worldStamp_ = 0;
  /// localToWorldMatrix as of a world stamp; a copy starts without one, since it may get another parent.
  struct KeptWorld {
    glm::mat4 matrix{1.0f};
    uint64_t stamp = 0;
    bool valid = false;
    KeptWorld() = default;
    KeptWorld(const KeptWorld&) {}
    KeptWorld& operator=(const KeptWorld&) {
      valid = false;
      return *this;
    }
  };
  mutable KeptWorld keptWorld_;
};

/// A rotation looking along `forward` with `up` as close as possible to the given up.
glm::quat lookRotation(const glm::vec3& forward, const glm::vec3& up = {0, 1, 0});
/// Normalised linear interpolation between two orientations, the short way round: a cheap slerp for
/// per-frame easing.
glm::quat nlerp(const glm::quat& from, glm::quat to, float t);
/// The distance over the ground (x and z), heights left out.
inline float flatDistance(const glm::vec3& a, const glm::vec3& b) {
  return glm::length(glm::vec2(a.x - b.x, a.z - b.z));
}

}  // namespace dw
