/*
 * Holds a body's settings, velocities and queued forces, and leaves the simulating to
 * PhysicsWorld. Enabling registers the component with the world; disabling or destroying takes it
 * out. While registered, a changed setting marks the body for a rebuild, whereas a new velocity
 * goes straight to an existing dynamic Bullet body. Forces and torques only add up in pending_
 * until the world applies them.
 */
#include "platform/physics/Rigidbody.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"

namespace dw {

Rigidbody::Rigidbody() = default;

Rigidbody::~Rigidbody() {
  if (world_) world_->remove(*this);
}

void Rigidbody::reflect(TypeBuilder& t) {
  t.field("mass", &Rigidbody::mass_)
      .field("isKinematic", &Rigidbody::isKinematic_)
      .field("useGravity", &Rigidbody::useGravity_)
      .field("drag", &Rigidbody::drag_)
      .field("angularDrag", &Rigidbody::angularDrag_);
}

void Rigidbody::onEnable() { engine().service<PhysicsWorld>().add(*this); }

void Rigidbody::onDisable() {
  if (world_) world_->remove(*this);
}

void Rigidbody::setMass(float mass) {
  // An unchanged value returns early, so setting the same mass repeatedly costs no rebuild.
  if (mass == mass_) return;
  mass_ = mass;
  if (world_) world_->markDirty(*this);
}

void Rigidbody::setKinematic(bool kinematic) {
  if (kinematic == isKinematic_) return;
  isKinematic_ = kinematic;
  if (world_) world_->markDirty(*this);
}

void Rigidbody::setUseGravity(bool use) {
  if (use == useGravity_) return;
  useGravity_ = use;
  if (world_) world_->markDirty(*this);
}

void Rigidbody::setDrag(float drag) {
  if (drag == drag_) return;
  drag_ = drag;
  if (world_) world_->markDirty(*this);
}

void Rigidbody::setAngularDrag(float drag) {
  if (drag == angularDrag_) return;
  angularDrag_ = drag;
  if (world_) world_->markDirty(*this);
}

glm::vec3 Rigidbody::velocity() const { return body_ ? toGlm(body_->getLinearVelocity()) : velocity_; }

void Rigidbody::setVelocity(const glm::vec3& velocity) {
  // Stored even when a Bullet body exists, because velocity() falls back to this copy once body_
  // is gone.
  velocity_ = velocity;
  if (body_ && !isKinematic_) body_->setLinearVelocity(toBt(velocity));
}

glm::vec3 Rigidbody::angularVelocity() const {
  return body_ ? toGlm(body_->getAngularVelocity()) : angularVelocity_;
}

void Rigidbody::setAngularVelocity(const glm::vec3& velocity) {
  angularVelocity_ = velocity;
  if (body_ && !isKinematic_) body_->setAngularVelocity(toBt(velocity));
}

void Rigidbody::addForce(const glm::vec3& force, ForceMode mode) {
  // Dropped rather than queued, so a later switch to dynamic releases no stored push.
  if (isKinematic_) return;
  // The floor keeps the impulse division finite at zero mass. With mass 2, a vector of 10 queues
  // force 10, force 20 as Acceleration, or velocity change 5 as Impulse.
  const float mass = std::max(mass_, 1e-4f);
  switch (mode) {
    case ForceMode::Force: pending_.force += force; break;
    case ForceMode::Acceleration: pending_.force += force * mass; break;
    case ForceMode::Impulse: pending_.velocityChange += force / mass; break;
    case ForceMode::VelocityChange: pending_.velocityChange += force; break;
  }
}

void Rigidbody::addTorque(const glm::vec3& torque, ForceMode mode) {
  if (isKinematic_) return;
  // Turning depends on inertia, not mass alone, so each mode keeps its own unconverted sum.
  switch (mode) {
    case ForceMode::Force: pending_.torque += torque; break;
    case ForceMode::Acceleration: pending_.angularAcceleration += torque; break;
    case ForceMode::Impulse: pending_.torqueImpulse += torque; break;
    case ForceMode::VelocityChange: pending_.angularVelocityChange += torque; break;
  }
}

DW_REGISTER_COMPONENT(Rigidbody);

}  // namespace dw
