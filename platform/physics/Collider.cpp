/*
 * Ties a collider to the physics world: enabling adds it, while disabling or destroying it removes
 * it. Setters only mark what is out of date and notify the world, which does the syncing later.
 * Before the collider has joined a world, the marks alone are kept.
 */
#include "platform/physics/Collider.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/PhysicsWorld.h"

namespace dw {

namespace {
uint64_t nextSerial = 1;
}  // namespace

Collider::Collider() : serial_(nextSerial++) {}

Collider::~Collider() {
  if (world_) world_->remove(*this, false);
}

void Collider::reflect(TypeBuilder& t) {
  t.field("isTrigger", &Collider::isTrigger_).field("center", &Collider::center_);
}

void Collider::setTrigger(bool trigger) {
  if (trigger == isTrigger_) return;
  isTrigger_ = trigger;
  // The trigger flag goes through the full rebuild because it changes the collider's role, not
  // just its pose.
  shapeChanged();
}

void Collider::setCenter(const glm::vec3& center) {
  if (center == center_) return;
  center_ = center;
  stamp_ = kNeverSynced;  // synced like a move: the shape stays, its pose changes
  if (world_) world_->markDirty();
}

void Collider::shapeChanged() {
  dirty_ = true;
  if (world_) world_->markDirty();
}

void Collider::onEnable() { engine().service<PhysicsWorld>().add(*this); }

void Collider::onDisable() {
  if (world_) world_->remove(*this, true);
}

glm::vec3 Collider::worldCenter() const { return transform().transformPoint(center_); }

Bounds Collider::bounds() const {
  const Transform& t = transform();
  const glm::vec3 scale = t.lossyScale();
  std::unique_ptr<btCollisionShape> temporary;
  const btCollisionShape* shape = shape_.get();
  // The stored shape may lag behind the fields or the scale, so a stale one is replaced by a
  // temporary for this call. The stored shape and its dirty mark stay untouched for the world to
  // handle.
  if (!shape || dirty_ || scale != shapeScale_) {
    temporary = makeShape(scale);
    shape = temporary.get();
  }
  btVector3 min, max;
  shape->getAabb(toBt(t.transformPoint(shapeOrigin()), t.rotation()), min, max);
  return {toGlm(min), toGlm(max)};
}

DW_REGISTER_COMPONENT(Collider);

}  // namespace dw
