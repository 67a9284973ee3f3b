/*
 * Holds the settings shared by the joints and reports changes to the physics world, which builds
 * and drops the actual constraint. A changed body, anchor or axis also clears resolved_, so the
 * connected side's frame is taken anew, while other changes keep it and only rebuild the link.
 */
#include "platform/physics/Joint.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace dw {

Joint::Joint() = default;

Joint::~Joint() {
  if (world_) world_->remove(*this);
}

void Joint::reflectBase(TypeBuilder& t) {
  t.field("connectedBody", &Joint::connectedBody_)
      .field("anchor", &Joint::anchor_)
      .field("connectedAnchor", &Joint::connectedAnchor_)
      .field("autoConfigureConnectedAnchor", &Joint::autoConfigureConnectedAnchor_)
      .field("axis", &Joint::axis_)
      .field("enableCollision", &Joint::enableCollision_);
}

void Joint::onEnable() {
  // Stays true once a body was named: after that body is destroyed the reference reads null, and
  // without the flag the joint would be linked to the world instead.
  namesBody_ = namesBody_ || connectedBody_;
  engine().service<PhysicsWorld>().add(*this);
}

void Joint::onDisable() {
  if (world_) world_->remove(*this);
}

void Joint::setConnectedBody(Rigidbody* body) {
  connectedBody_ = body;
  namesBody_ = body != nullptr;
  anchorsChanged();
}

void Joint::setAnchor(const glm::vec3& anchor) {
  anchor_ = anchor;
  anchorsChanged();
}

void Joint::setConnectedAnchor(const glm::vec3& anchor) {
  connectedAnchor_ = anchor;
  autoConfigureConnectedAnchor_ = false;
  anchorsChanged();
}

void Joint::setAxis(const glm::vec3& axis) {
  axis_ = axis;
  anchorsChanged();
}

void Joint::setEnableCollision(bool enable) {
  if (enable == enableCollision_) return;
  enableCollision_ = enable;
  jointChanged();
}

void Joint::anchorsChanged() {
  resolved_ = false;
  jointChanged();
}

void Joint::jointChanged() {
  // A changed joint may log its configuration error again.
  reported_ = false;
  if (world_) world_->markDirty(*this);
}

bool Joint::isLinked() const { return constraint_ != nullptr; }

glm::vec3 Joint::worldAnchor() const { return transform().transformPoint(anchor_); }

glm::vec3 Joint::worldConnectedAnchor() const {
  // Until the first link, an automatic connectedAnchor_ holds no usable value, so the joint's own
  // anchor stands in for it.
  const bool taken = resolved_ || !autoConfigureConnectedAnchor_;
  if (Rigidbody* b = connectedBody_.get())
    return taken ? b->transform().transformPoint(connectedAnchor_) : worldAnchor();
  if (namesBody_) return worldAnchor();  // its body is gone: nothing holds it
  return taken ? connectedAnchor_ : worldAnchor();
}

}  // namespace dw
