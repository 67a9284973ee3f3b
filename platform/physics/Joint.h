#pragma once
// Base of the links between rigid bodies: the connected body, the anchors on both sides and the axis.

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>
#include <memory>

#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

class btRigidBody;
class btTransform;
class btTypedConstraint;

namespace dw {

class PhysicsWorld;
class Rigidbody;

/// Holds the Rigidbody on its own object to `connectedBody` (or, without one, to its place in the
/// world) at a shared anchor point, so a ragdoll's limbs stay together. `anchor` and `axis` are in the
/// object's local space; `connectedAnchor` is in the connected body's local space (in world space
/// without a connected body) and, with `autoConfigureConnectedAnchor`, is taken from where the anchor
/// sits when the link is first made. The link holds while the joint, its own body and the connected
/// body are all active and enabled; it is made again (at the same anchors) when one of them comes
/// back or is rebuilt, and is gone for good once a connected body it named is destroyed.
class Joint : public Component {
public:
  /// How much of a link's stretch each step takes back (Bullet's default 0.2 lets a whipping chain
  /// gape).
  static constexpr float kLinkErp = 0.8f;

  ~Joint() override;

  Rigidbody* connectedBody() const { return connectedBody_.get(); }
  /// Null links the body to the world.
  void setConnectedBody(Rigidbody* body);
  const glm::vec3& anchor() const { return anchor_; }
  void setAnchor(const glm::vec3& anchor);
  const glm::vec3& connectedAnchor() const { return connectedAnchor_; }
  /// Sets the connected body's anchor and stops taking it from the anchor's place.
  void setConnectedAnchor(const glm::vec3& anchor);
  bool autoConfigureConnectedAnchor() const { return autoConfigureConnectedAnchor_; }
  const glm::vec3& axis() const { return axis_; }
  void setAxis(const glm::vec3& axis);
  /// Whether the two linked bodies still collide with each other (off by default: limbs overlap).
  bool enableCollision() const { return enableCollision_; }
  void setEnableCollision(bool enable);

  /// The link currently holds in the simulation.
  bool isLinked() const;
  /// The anchor in world space, and where the connected side's anchor is now; apart only as far as
  /// the simulation lets the link stretch.
  glm::vec3 worldAnchor() const;
  glm::vec3 worldConnectedAnchor() const;

  /// Joins the physics world (creating it on first use).
  void onEnable() override;
  /// Leaves the physics world; the link lets go at once.
  void onDisable() override;

protected:
  Joint();
  /// The Bullet constraint for the two bodies. Each frame is in its body's space, with its x axis
  /// along the joint's axis; `b` is Bullet's fixed body (frame in world space) for a link to the world.
  virtual std::unique_ptr<btTypedConstraint> makeConstraint(btRigidBody& a, const btTransform& frameA,
                                                            btRigidBody& b,
                                                            const btTransform& frameB) const = 0;
  /// Limits or kind changed: the world makes the link again before its next use.
  void jointChanged();
  /// Registers the fields every joint shares: connectedBody, anchor, connectedAnchor,
  /// autoConfigureConnectedAnchor, axis, enableCollision.
  static void reflectBase(TypeBuilder& t);

private:
  friend class PhysicsWorld;

  /// The anchors and frames are taken again from the current poses at the next link.
  void anchorsChanged();

  Ref<Rigidbody> connectedBody_;
  glm::vec3 anchor_{0.0f};
  glm::vec3 connectedAnchor_{0.0f};
  bool autoConfigureConnectedAnchor_ = true;
  glm::vec3 axis_{1.0f, 0.0f, 0.0f};
  bool enableCollision_ = false;

  // Kept by the physics world while registered.
  PhysicsWorld* world_ = nullptr;
  size_t worldIndex_ = 0;
  bool namesBody_ = false;  // a connected body was named when the joint joined or was set
  bool resolved_ = false;   // connectedAnchor_ and connectedRotation_ are set for this layout
  glm::quat connectedRotation_{1, 0, 0, 0};  // the joint frame in the connected side's space
  std::unique_ptr<btTypedConstraint> constraint_;
  Rigidbody* linkedA_ = nullptr;  // the bodies constraint_ holds (B null: the world)
  Rigidbody* linkedB_ = nullptr;
  bool dirty_ = true;      // the link must be made before the next step
  bool reported_ = false;  // a configuration error was logged
};

}  // namespace dw
