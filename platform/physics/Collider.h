#pragma once
// Base of the collision shapes attached to objects: the trigger flag, the centre, the body the shape
// moves with, and the world-space bounds.

#include <cstdint>
#include <glm/glm.hpp>
#include <memory>

#include "platform/core/TypeRegistry.h"
#include "platform/core/Bounds.h"

class btCollisionObject;
class btCollisionShape;

namespace dw {

class PhysicsWorld;
class Rigidbody;

/// A collision shape on an object. It takes part in the physics world while it is active and enabled:
/// a shape of a Rigidbody (on the body's object or a child of it) moves with the body; any other shape
/// is static and follows its transform. Triggers report contacts (onTriggerEnter/Stay/Exit) instead of
/// colliding. The transform's position, rotation and scale apply; `center` is in local space.
class Collider : public Component {
public:
  ~Collider() override;

  bool isTrigger() const { return isTrigger_; }
  void setTrigger(bool trigger);
  /// A centre far from anything: how a volume is switched off without deactivating its object.
  static constexpr glm::vec3 kParkedCenter{0.0f, 1000.0f, 0.0f};

  const glm::vec3& center() const { return center_; }
  /// The next physics step and the next query see the shape at its new place.
  void setCenter(const glm::vec3& center);

  /// The body this shape moves with (the nearest active Rigidbody on this object or a parent), or null.
  Rigidbody* attachedRigidbody() const { return body_; }
  /// The shape's box in world space at the transform's current pose.
  Bounds bounds() const;
  /// World position of `center`.
  glm::vec3 worldCenter() const;
  /// Order of creation; overlap results and trigger callbacks follow it.
  uint64_t serial() const { return serial_; }

  /// Joins the physics world (creating it on first use).
  void onEnable() override;
  /// Leaves the physics world; open trigger contacts receive their exit at once.
  void onDisable() override;

  /// The fields every collider shares: isTrigger, center.
  static void reflect(TypeBuilder& t);

protected:
  Collider();
  /// The Bullet shape, sized for the given world scale. Its origin is the collider's centre.
  virtual std::unique_ptr<btCollisionShape> makeShape(const glm::vec3& scale) const = 0;
  /// Where the Bullet shape's origin sits in the object's local space; most shapes centre on `center`.
  virtual glm::vec3 shapeOrigin() const { return center_; }
  /// Static-only shapes (meshes, terrain) never join a body's compound.
  virtual bool canMoveWithBody() const { return true; }
  /// Shape parameters changed: the world rebuilds the shape before its next use.
  void shapeChanged();

private:
  friend class PhysicsWorld;

  bool isTrigger_ = false;
  glm::vec3 center_{0.0f};
  const uint64_t serial_;

  /// No transform carries this stamp (one never written carries 0), so the next sync re-poses the shape.
  static constexpr uint64_t kNeverSynced = ~uint64_t(0);

  // Kept by the physics world while registered.
  PhysicsWorld* world_ = nullptr;
  size_t worldIndex_ = 0;
  Rigidbody* body_ = nullptr;
  bool inCompound_ = false;  // a solid child of body_'s compound shape
  std::unique_ptr<btCollisionShape> shape_;
  glm::vec3 shapeScale_{1.0f};                 // the world scale shape_ was built for
  std::unique_ptr<btCollisionObject> object_;  // own Bullet object when not in a compound
  uint64_t stamp_ = kNeverSynced;              // transform stamp last synced
  int layer_ = -1;                             // object layer last synced
  bool dirty_ = true;                          // shape, role or membership must be rebuilt
};

}  // namespace dw
