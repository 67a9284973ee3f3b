#pragma once
// A simulated body: mass, kinematic and gravity flags, velocities, forces and torques.

#include <glm/glm.hpp>
#include <memory>
#include <vector>

#include "platform/core/TypeRegistry.h"

class btCompoundShape;
class btRigidBody;

namespace dw {

class Collider;
class PhysicsWorld;

/// How addForce and addTorque apply their vector.
enum class ForceMode {
  Force,          // mass-scaled, spread over the next physics step
  Impulse,        // mass-scaled, at once
  Acceleration,   // ignores mass, spread over the next physics step
  VelocityChange  // ignores mass, at once
};

/// Makes its object a rigid body. Colliders on the object and its children (up to a child with its own
/// Rigidbody) form the body's shape. A dynamic body moves its object after each physics step; a
/// kinematic body follows its transform and pushes dynamic bodies. Bodies never sleep. Removing the
/// component leaves the object where it is and its colliders static.
class Rigidbody : public Component {
public:
  Rigidbody();
  ~Rigidbody() override;

  float mass() const { return mass_; }
  void setMass(float mass);
  bool isKinematic() const { return isKinematic_; }
  void setKinematic(bool kinematic);
  bool useGravity() const { return useGravity_; }
  void setUseGravity(bool use);
  /// Linear and angular drag per second (0 = none).
  float drag() const { return drag_; }
  void setDrag(float drag);
  float angularDrag() const { return angularDrag_; }
  void setAngularDrag(float drag);

  /// World-space velocity in units per second.
  glm::vec3 velocity() const;
  void setVelocity(const glm::vec3& velocity);
  /// World-space angular velocity in radians per second.
  glm::vec3 angularVelocity() const;
  void setAngularVelocity(const glm::vec3& velocity);
  /// Applies a world-space force at the centre of mass (the object's origin) at the next physics step;
  /// ignored by kinematic bodies.
  void addForce(const glm::vec3& force, ForceMode mode = ForceMode::Force);
  /// Applies a world-space torque at the next physics step; ignored by kinematic bodies.
  void addTorque(const glm::vec3& torque, ForceMode mode = ForceMode::Force);

  /// The colliders that move with this body, in creation order.
  const std::vector<Collider*>& colliders() const { return members_; }

  /// Joins the physics world and takes over the colliders below it.
  void onEnable() override;
  /// Leaves the physics world; the object keeps its last pose and its colliders turn static.
  void onDisable() override;

  static void reflect(TypeBuilder& t);

private:
  friend class PhysicsWorld;

  float mass_ = 1.0f;
  bool isKinematic_ = false;
  bool useGravity_ = true;
  float drag_ = 0.0f;
  float angularDrag_ = 0.05f;
  glm::vec3 velocity_{0.0f};  // used while the body is not simulated
  glm::vec3 angularVelocity_{0.0f};
  /// What addForce and addTorque asked for since the last step; applied at the next one.
  struct PendingForces {
    glm::vec3 force{0.0f}, torque{0.0f}, angularAcceleration{0.0f};
    glm::vec3 velocityChange{0.0f}, torqueImpulse{0.0f}, angularVelocityChange{0.0f};
  } pending_;

  // Kept by the physics world while registered.
  PhysicsWorld* world_ = nullptr;
  size_t worldIndex_ = 0;
  std::vector<Collider*> members_;   // every attached collider, by serial
  std::vector<Collider*> compound_;  // the solid ones, in compound child order
  std::unique_ptr<btCompoundShape> shape_;
  std::unique_ptr<btRigidBody> body_;
  bool inWorld_ = false;          // body_ is in the Bullet world
  uint64_t stamp_ = 0;            // transform stamp last synced
  bool dirty_ = true;             // must be rebuilt before the next use
  bool childPosesDirty_ = false;  // a compound child moved relative to the body
};

}  // namespace dw
