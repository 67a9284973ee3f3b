#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/log/Log.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Joint.h"
#include "platform/physics/PhysicsSettings.h"
#include "platform/physics/PhysicsWorldBullet.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeOverlap.h"

namespace dw {

namespace {

int depthOf(const GameObject& o) {
  int depth = 0;
  for (const GameObject* g = o.parent(); g; g = g->parent()) ++depth;
  return depth;
}

btTransform poseOf(const Transform& t) { return toBt(t.position(), t.rotation()); }

// Origins may differ by less than 1e-6 units. The same rotation stored with the opposite sign has
// a dot product of -1 and counts as different, which costs the caller only a needless update.
bool samePose(const btTransform& a, const btTransform& b) {
  return (a.getOrigin() - b.getOrigin()).length2() < 1e-12f &&
         a.getRotation().dot(b.getRotation()) > 1.0f - 1e-7f;
}

/// Bullet's damping is the fraction of velocity lost per second.
float dampingOf(float drag) { return drag > 0 ? 1.0f - std::exp(-drag) : 0.0f; }

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine), bt_(std::make_unique<Bullet>(*this)), triggers_(*this) {
  // Set here because ensureSettings returns early when no scene has a physics block, and would
  // leave the table unset.
  collides_.fill(kAllLayers);
  bt_->world.setGravity(toBt(gravity_));
  ensureSettings();
}

PhysicsWorld::~PhysicsWorld() {
  // Components normally leave first; anything still here is let go without callbacks.
  while (!joints_.empty()) remove(*joints_.back());
  while (!colliders_.empty()) remove(*colliders_.back(), false);
  while (!bodies_.empty()) remove(*bodies_.back());
}

void PhysicsWorld::onPhase(FramePhase phase) {
  if (phase == FramePhase::PhysicsStep) step(float(engine_.time().fixedDeltaTime));
}

// --- settings ---

void PhysicsWorld::setGravity(const glm::vec3& gravity) {
  gravity_ = gravity;
  bt_->world.setGravity(toBt(gravity));
}

bool PhysicsWorld::layersCollide(int a, int b) const {
  if (a < 0 || a >= Layers::kCount || b < 0 || b >= Layers::kCount) return false;
  return (collides_[size_t(a)] & Layers::bit(b)) != 0;
}

void PhysicsWorld::setLayersCollide(int a, int b, bool collide) {
  // Both directions are written together, so the table stays symmetric and testing one direction
  // is enough here. An unchanged pair returns early and spares refilterAll, which takes every body
  // out of Bullet.
  if (a < 0 || a >= Layers::kCount || b < 0 || b >= Layers::kCount || layersCollide(a, b) == collide) return;
  if (collide) {
    collides_[size_t(a)] |= Layers::bit(b);
    collides_[size_t(b)] |= Layers::bit(a);
  } else {
    collides_[size_t(a)] &= ~Layers::bit(b);
    collides_[size_t(b)] &= ~Layers::bit(a);
  }
  refilterAll();
}

// Starts from the gravity in force, so components the block leaves out keep it. Pairs are only
// switched off here; switching them back on is left to the reset in ensureSettings.
void PhysicsWorld::applySettings(const Json& block, const std::string& file) {
  PhysicsSettings base;
  base.gravity = gravity_;
  const PhysicsSettings settings = PhysicsSettings::read(block, file, engine_, base);
  setGravity(settings.gravity);
  for (auto [a, b] : settings.ignore) setLayersCollide(a, b, false);
}

void PhysicsWorld::ensureSettings() {
  const Json* block = nullptr;
  const Scene* from = nullptr;
  auto& scenes = engine_.scenes();
  for (auto it = scenes.rbegin(); it != scenes.rend() && !block; ++it)
    if ((block = (*it)->settings("physics"))) from = it->get();
  // Nothing to do when the block equals the stored copy, or when there is none now and none
  // before. Losing the block goes on, so the defaults come back.
  if (block ? settings_ && *settings_ == *block : !settings_) return;
  settings_ = block ? std::optional<Json>(*block) : std::nullopt;
  collides_.fill(kAllLayers);
  setGravity({0.0f, -9.81f, 0.0f});
  if (block) applySettings(*block, from->path().empty() ? from->name() : from->path());
  // Needed even when no pair was ignored: filling the table may have allowed pairs that an earlier
  // block had switched off.
  refilterAll();
}

void PhysicsWorld::refilterAll() {
  // Bullet asks the filter only when a pair first appears; re-adding every object asks again.
  for (Collider* c : colliders_) c->dirty_ = true;
  for (Rigidbody* b : bodies_) markDirty(*b);
  dirty_ = true;
}

// --- registration ---

template <class T>
void PhysicsWorld::enlist(std::vector<T*>& list, T& item) {
  item.world_ = this;
  item.worldIndex_ = list.size();
  item.dirty_ = true;
  list.push_back(&item);
  dirty_ = true;
}

// Fills the gap with the last entry instead of shifting: removing A from [A, B, C] gives [C, B]
// with C's index set to 0. The order of the list is thus not kept, and an item that is itself last
// just overwrites itself.
template <class T>
void PhysicsWorld::delist(std::vector<T*>& list, T& item) {
  T* last = list.back();
  list[item.worldIndex_] = last;
  last->worldIndex_ = item.worldIndex_;
  list.pop_back();
  item.world_ = nullptr;
  dirty_ = true;
}

void PhysicsWorld::add(Collider& c) {
  ensureSettings();  // a newly loaded scene's colliders wake before its first step
  c.stamp_ = Collider::kNeverSynced;
  enlist(colliders_, c);
  attach(c, findBody(c));
}

void PhysicsWorld::remove(Collider& c, bool notify) {
  if (c.world_ != this) return;
  attach(c, nullptr);
  releaseObject(c);
  delist(colliders_, c);
  c.dirty_ = true;

  triggers_.remove(c.serial_, notify);
}

// findBody picks the nearest body, so colliders below another registered body further down stay
// with that one.
void PhysicsWorld::add(Rigidbody& b) {
  enlist(bodies_, b);
  // Colliders below the body may now move with it.
  for (Collider* c : b.gameObject().getComponentsInChildren<Collider>())
    if (c->world_ == this) attach(*c, findBody(*c));
}

void PhysicsWorld::remove(Rigidbody& b) {
  if (b.world_ != this) return;
  // Kept so that rebuildBody can give the velocities back when the body is added again.
  if (b.body_) {
    b.velocity_ = toGlm(b.body_->getLinearVelocity());
    b.angularVelocity_ = toGlm(b.body_->getAngularVelocity());
  }
  releaseBody(b);
  // Clears world_, so the findBody calls below pass over this body.
  delist(bodies_, b);
  // Its colliders go to a body further up, or turn static.
  const std::vector<Collider*> members = std::move(b.members_);
  b.members_.clear();
  b.compound_.clear();
  b.body_.reset();
  b.shape_.reset();
  for (Collider* c : members) {
    c->body_ = nullptr;
    c->inCompound_ = false;
    c->dirty_ = true;
    attach(*c, findBody(*c));
  }
  dirty_ = true;
}

void PhysicsWorld::markDirty(Rigidbody& b) {
  // Out of the Bullet world at once: its compound may point at shapes that are about to change.
  releaseBody(b);
  // body_ itself lives on, so rebuildBody can still read its velocities.
  b.dirty_ = true;
  dirty_ = true;
}

Rigidbody* PhysicsWorld::findBody(const Collider& c) const {
  if (!c.canMoveWithBody()) return nullptr;
  for (const GameObject* o = &c.gameObject(); o; o = o->parent())
    for (auto& component : o->components())
      if (auto* body = dynamic_cast<Rigidbody*>(component.get()); body && body->world_ == this) return body;
  return nullptr;
}

void PhysicsWorld::attach(Collider& c, Rigidbody* body) {
  if (c.body_ == body) return;
  if (Rigidbody* old = c.body_) {
    std::erase(old->members_, &c);
    // The compound still points at this collider's shape, so the body must leave Bullet now. A
    // trigger was never in it and needs no rebuild.
    if (c.inCompound_) markDirty(*old);
    c.inCompound_ = false;
  }
  c.body_ = body;
  if (body) {  // the body itself is rebuilt once the shape knows whether it joins the compound
    // Ordered by serial, so the compound's child order does not hang on the order of joining: 5
    // goes between 3 and 8.
    auto at = std::lower_bound(body->members_.begin(), body->members_.end(), &c,
                               [](const Collider* x, const Collider* y) { return x->serial_ < y->serial_; });
    body->members_.insert(at, &c);
  }
  c.dirty_ = true;
}

void PhysicsWorld::releaseObject(Collider& c) {
  if (!c.object_) return;
  bt_->world.removeCollisionObject(c.object_.get());
  c.object_.reset();
}

void PhysicsWorld::releaseBody(Rigidbody& b) {
  // Links go first: Bullet's constraints refer to the body they hold.
  for (Joint* j : joints_)
    if (j->linkedA_ == &b || j->linkedB_ == &b) unlink(*j);
  if (!b.inWorld_) return;
  bt_->world.removeRigidBody(b.body_.get());
  b.inWorld_ = false;
}

void PhysicsWorld::add(Joint& j) { enlist(joints_, j); }

void PhysicsWorld::remove(Joint& j) {
  if (j.world_ != this) return;
  unlink(j);
  delist(joints_, j);
}

void PhysicsWorld::markDirty(Joint& j) {
  unlink(j);
  dirty_ = true;
}

void PhysicsWorld::unlink(Joint& j) {
  j.dirty_ = true;
  dirty_ = true;
  if (!j.constraint_) return;
  bt_->world.removeConstraint(j.constraint_.get());
  j.constraint_.reset();
  j.linkedA_ = j.linkedB_ = nullptr;
}

void PhysicsWorld::link(Joint& j) {
  auto ready = [this](const Rigidbody* b) { return b && b->world_ == this && b->inWorld_; };
  // Logs once until jointChanged clears the flag; the joint stays dirty and is tried again at each
  // step.
  auto report = [&j](const std::string& what) {
    if (!j.reported_) logError(j.typeName() + " on '" + j.gameObject().path() + "': " + what);
    j.reported_ = true;
  };
  Rigidbody* a = j.getComponent<Rigidbody>();
  Rigidbody* b = j.connectedBody_.get();
  if (!a) return report("no Rigidbody on the object; the joint holds nothing");
  if (a == b) return report("connected to its own body; the joint holds nothing");
  // Waits for both bodies; a named body that is gone holds nothing any more.
  if (!ready(a) || (b ? !ready(b) : j.namesBody_)) return;
  // Cleared only past the waiting checks above, so a joint whose bodies are not ready is tried
  // again.
  j.dirty_ = false;

  const Transform& t = j.transform();
  const glm::vec3 anchor = t.transformPoint(j.anchor_);
  const glm::vec3 axis =
      glm::length(j.axis_) > 1e-6f ? glm::normalize(t.rotation() * j.axis_) : glm::vec3(1, 0, 0);
  btVector3 x(1, 0, 0), worldAxis = toBt(axis);
  // Bullet's function normalizes its arguments in place, hence the two local copies. An axis of
  // (1, 0, 0) gives the identity.
  const btQuaternion along = shortestArcQuatNormalize2(x, worldAxis);
  const btTransform poseA = a->body_->getWorldTransform();
  const btTransform poseB = b ? b->body_->getWorldTransform() : btTransform::getIdentity();
  if (!j.resolved_) {
    // The connected side's frame, taken once so that a link made again holds the same pose.
    if (j.autoConfigureConnectedAnchor_)
      j.connectedAnchor_ = b ? b->transform().inverseTransformPoint(anchor) : anchor;
    // Stored relative to the connected body: if that body later turns 90 degrees, a link made
    // again has its frame turned along with it.
    j.connectedRotation_ = toGlm(poseB.getRotation().inverse() * along);
    j.resolved_ = true;
  }
  const glm::vec3 connected = b ? b->transform().transformPoint(j.connectedAnchor_) : j.connectedAnchor_;
  const btTransform frameA = poseA.inverse() * btTransform(along, toBt(anchor));
  // frameA comes from the joint's own object, frameB from the stored connected side. At the first
  // automatic link both name the same place and axis; if the bodies have drifted apart since, a
  // new link pulls them together again.
  const btTransform frameB(toBt(j.connectedRotation_), poseB.inverse() * toBt(connected));
  j.constraint_ =
      j.makeConstraint(*a->body_, frameA, b ? *b->body_ : btTypedConstraint::getFixedBody(), frameB);
  j.linkedA_ = a;
  j.linkedB_ = b;
  bt_->world.addConstraint(j.constraint_.get(), !j.enableCollision_);
}

// --- synchronisation ---

void PhysicsWorld::syncTransforms() { sync(false); }

void PhysicsWorld::sync(bool full) {
  // Read before the work and stored after it, so a transform changed meanwhile is still noticed by
  // the next sync.
  const uint64_t latest = Transform::latestChangeStamp();
  if (!full && !dirty_ && latest == syncedStamp_) return;
  // Cleared before the loops because they can set it again: rebuildShape marks bodies dirty.
  dirty_ = false;
  // Colliders come first: a rebuilt shape marks its body dirty, the body's compound needs finished
  // shapes, and a joint links only bodies already in Bullet.
  for (size_t i = 0; i < colliders_.size(); ++i) syncCollider(*colliders_[i]);
  for (size_t i = 0; i < bodies_.size(); ++i) syncBody(*bodies_[i]);
  for (Joint* j : joints_)
    if (j->dirty_) link(*j);
  syncedStamp_ = latest;
}

namespace {
btTransform colliderPose(const Collider& c, const glm::vec3& origin) {
  const Transform& t = c.transform();
  return toBt(t.transformPoint(origin), t.rotation());
}
}  // namespace

void PhysicsWorld::syncCollider(Collider& c) {
  const GameObject& o = c.gameObject();
  const uint64_t stamp = o.transform().worldChangeStamp();
  const bool moved = stamp != c.stamp_;
  c.stamp_ = stamp;
  if (moved || c.dirty_) attach(c, findBody(c));  // re-parenting can change the body
  if (o.layer() != c.layer_) c.dirty_ = true;
  glm::vec3 scale = c.shapeScale_;
  if (moved || c.dirty_) {
    scale = o.transform().lossyScale();
    if (scale != c.shapeScale_ || !c.shape_) c.dirty_ = true;
  }
  if (c.dirty_) {
    rebuildShape(c, scale);
    return;
  }
  if (!moved) return;
  if (c.inCompound_) {
    c.body_->childPosesDirty_ = true;
    return;
  }
  c.object_->setWorldTransform(colliderPose(c, c.shapeOrigin()));
  bt_->world.updateSingleAabb(c.object_.get());
}

void PhysicsWorld::rebuildShape(Collider& c, const glm::vec3& scale) {
  c.dirty_ = false;
  c.layer_ = c.gameObject().layer();
  if (c.inCompound_) markDirty(*c.body_);  // before its old shape goes
  releaseObject(c);
  c.shape_ = c.makeShape(scale);
  c.shape_->setUserPointer(&c);
  c.shapeScale_ = scale;
  // Triggers stay out of the compound even under a body, as they must not push anything; they keep
  // an object of their own that follows the transform.
  c.inCompound_ = c.body_ && !c.isTrigger_;
  if (c.inCompound_) {
    markDirty(*c.body_);
    return;
  }
  c.object_ = std::make_unique<btCollisionObject>();
  btCollisionObject& obj = *c.object_;
  obj.setCollisionShape(c.shape_.get());
  obj.setUserPointer(&c);
  obj.setUserIndex(kColliderObject);
  int flags = btCollisionObject::CF_STATIC_OBJECT;
  if (c.isTrigger_) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
  obj.setCollisionFlags(flags);
  obj.setWorldTransform(colliderPose(c, c.shapeOrigin()));
  // A shape carried by a body is checked every step; a static one only when something comes near it.
  obj.forceActivationState(c.body_ ? DISABLE_DEACTIVATION : ISLAND_SLEEPING);
  bt_->world.addCollisionObject(&obj, -1, -1);  // the filter callback does all pair filtering
}

void PhysicsWorld::syncBody(Rigidbody& b) {
  if (b.dirty_) {
    rebuildBody(b);
    return;
  }
  const uint64_t stamp = b.transform().worldChangeStamp();
  if (stamp != b.stamp_) {
    b.stamp_ = stamp;
    const btTransform pose = poseOf(b.transform());
    b.body_->setWorldTransform(pose);
    // Kinematic bodies keep their previous pose there, so Bullet derives their velocity from the move.
    if (!b.isKinematic_) b.body_->setInterpolationWorldTransform(pose);
    b.childPosesDirty_ = true;
  }
  if (b.childPosesDirty_) updateChildPoses(b);
}

// Child i of the Bullet compound belongs to compound_[i], an order rebuildBody sets up.
void PhysicsWorld::updateChildPoses(Rigidbody& b) {
  b.childPosesDirty_ = false;
  const btTransform inverse = poseOf(b.transform()).inverse();
  bool changed = false;
  for (size_t i = 0; i < b.compound_.size(); ++i) {
    const Collider& c = *b.compound_[i];
    const btTransform local = inverse * colliderPose(c, c.shapeOrigin());
    if (samePose(local, b.shape_->getChildTransform(int(i)))) continue;
    b.shape_->updateChildTransform(int(i), local, false);
    changed = true;
  }
  if (changed) b.shape_->recalculateLocalAabb();
  bt_->world.updateSingleAabb(b.body_.get());
}

void PhysicsWorld::rebuildBody(Rigidbody& b) {
  b.dirty_ = false;
  b.childPosesDirty_ = false;
  glm::vec3 linear = b.velocity_, angular = b.angularVelocity_;
  if (b.body_) {
    linear = toGlm(b.body_->getLinearVelocity());
    angular = toGlm(b.body_->getAngularVelocity());
  }
  releaseBody(b);
  b.body_.reset();  // before the compound it points at
  b.compound_.clear();
  auto shape = std::make_unique<btCompoundShape>();
  const btTransform pose = poseOf(b.transform());
  const btTransform inverse = pose.inverse();
  for (Collider* c : b.members_)
    if (c->inCompound_) {
      shape->addChildShape(inverse * colliderPose(*c, c->shapeOrigin()), c->shape_.get());
      b.compound_.push_back(c);
    }
  const bool kinematic = b.isKinematic_;
  const float mass = kinematic ? 0.0f : std::max(b.mass_, 1e-4f);
  btVector3 inertia(0, 0, 0);
  if (!kinematic) {
    if (shape->getNumChildShapes() > 0) shape->calculateLocalInertia(mass, inertia);
    else inertia = btVector3(1, 1, 1) * (0.1f * mass);  // a ball of radius 0.5
  }
  btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape.get(), inertia);
  info.m_startWorldTransform = pose;
  info.m_linearDamping = dampingOf(b.drag_);
  info.m_angularDamping = dampingOf(b.angularDrag_);
  auto body = std::make_unique<btRigidBody>(info);
  body->setUserPointer(&b);
  body->setUserIndex(kBodyObject);
  if (kinematic) body->setCollisionFlags(body->getCollisionFlags() | btCollisionObject::CF_KINEMATIC_OBJECT);
  // Bodies never sleep: a sleeping body would not notice its support being removed.
  body->forceActivationState(DISABLE_DEACTIVATION);
  if (!b.useGravity_) {
    body->setFlags(body->getFlags() | BT_DISABLE_WORLD_GRAVITY);
    body->setGravity(btVector3(0, 0, 0));
  }
  if (!kinematic) {
    body->setLinearVelocity(toBt(linear));
    body->setAngularVelocity(toBt(angular));
  }
  b.shape_ = std::move(shape);
  b.body_ = std::move(body);
  bt_->world.addRigidBody(b.body_.get(), -1, -1);
  b.inWorld_ = true;
  b.stamp_ = b.transform().worldChangeStamp();
}

void PhysicsWorld::applyPendingForces(Rigidbody& b) {
  auto& p = b.pending_;
  if (b.isKinematic_ || !b.body_) {
    p = {};
    return;
  }
  btRigidBody& body = *b.body_;
  btVector3 torque = toBt(p.torque);
  // Torque is inertia times acceleration: with an inertia of 2 about an axis, an acceleration of 3
  // needs a torque of 6. An inverse inertia that cannot be inverted leaves the acceleration out.
  if (p.angularAcceleration != glm::vec3(0.0f)) {
    const btMatrix3x3& invInertia = body.getInvInertiaTensorWorld();
    if (std::abs(invInertia.determinant()) > 1e-20f)
      torque += invInertia.inverse() * toBt(p.angularAcceleration);
  }
  // Force and torque act over the coming step; the changes and impulses below alter the velocities
  // at once.
  body.applyCentralForce(toBt(p.force));
  body.applyTorque(torque);
  body.setLinearVelocity(body.getLinearVelocity() + toBt(p.velocityChange));
  body.applyTorqueImpulse(toBt(p.torqueImpulse));
  body.setAngularVelocity(body.getAngularVelocity() + toBt(p.angularVelocityChange));
  p = {};
}

void PhysicsWorld::writeBackBodies() {
  std::vector<std::pair<int, Rigidbody*>> moving;
  for (Rigidbody* b : bodies_)
    if (b->inWorld_ && !b->isKinematic_) moving.emplace_back(depthOf(b->gameObject()), b);
  // Parents first, so a child body's world pose is not disturbed by its parent's move.
  std::stable_sort(moving.begin(), moving.end(), [](auto& x, auto& y) { return x.first < y.first; });
  for (auto& [depth, b] : moving) {
    const btTransform& t = b->body_->getWorldTransform();
    Transform& transform = b->transform();
    transform.setPosition(toGlm(t.getOrigin()));
    transform.setRotation(toGlm(t.getRotation()));
  }
  // What the simulation moved is already in place in Bullet; only shapes riding on it must follow.
  for (auto& [depth, b] : moving) {
    b->stamp_ = b->transform().worldChangeStamp();
    for (Collider* c : b->compound_) c->stamp_ = c->transform().worldChangeStamp();
  }
}

// --- stepping and triggers ---

void PhysicsWorld::step(float seconds) {
  ensureSettings();
  sync(true);
  for (Rigidbody* b : bodies_) applyPendingForces(*b);
  bt_->touching.clear();
  // With 0 substeps Bullet takes one step of exactly this length, without interpolation.
  bt_->world.stepSimulation(seconds, 0);
  writeBackBodies();
  updateContacts();
}

// The child index matters only for bodies, where it is the place in the compound; -1 or an index
// past the end gives null.
Collider* PhysicsWorld::colliderOf(const btCollisionObject& o, int child) {
  if (o.getUserIndex() == kColliderObject) return static_cast<Collider*>(o.getUserPointer());
  if (o.getUserIndex() != kBodyObject) return nullptr;
  const auto& compound = static_cast<const Rigidbody*>(o.getUserPointer())->compound_;
  return child >= 0 && size_t(child) < compound.size() ? compound[size_t(child)] : nullptr;
}

bool PhysicsWorld::mayMeet(const Collider& a, const Collider& b) const {
  if (a.world_ != this || b.world_ != this) return false;
  if (!a.body_ && !b.body_) return false;
  if (a.body_ && a.body_ == b.body_) return false;
  return layersCollide(a.gameObject().layer(), b.gameObject().layer());
}

bool PhysicsWorld::objectsMayMeet(const btCollisionObject& x, const btCollisionObject& y) const {
  struct Side {
    Rigidbody* body = nullptr;
    bool trigger = false, dynamic = false;
    LayerMask layers = 0;
  };
  auto sideOf = [](const btCollisionObject& o) {
    Side s;
    if (o.getUserIndex() == kColliderObject) {
      auto* c = static_cast<const Collider*>(o.getUserPointer());
      s.body = c->body_;
      s.trigger = c->isTrigger_;
      s.layers = Layers::bit(c->gameObject().layer());
    } else if (o.getUserIndex() == kBodyObject) {
      auto* b = static_cast<Rigidbody*>(o.getUserPointer());
      s.body = b;
      s.dynamic = !b->isKinematic_;
      for (const Collider* c : b->compound_) s.layers |= Layers::bit(c->gameObject().layer());
    }
    return s;
  };
  const Side a = sideOf(x), b = sideOf(y);
  if (a.body && a.body == b.body) return false;
  // A trigger needs a body on at least one side, even a kinematic one. Two solid objects need a
  // dynamic one, since nothing else can be pushed.
  if (a.trigger || b.trigger) {
    if (!a.body && !b.body) return false;
  } else if (!a.dynamic && !b.dynamic) {
    return false;
  }
  // One allowed layer pair is enough: a body with shapes on layers 3 and 5 passes if only 5 may
  // meet the other side. A body without shapes has no layers and meets nothing.
  for (int layer = 0; layer < Layers::kCount; ++layer)
    if ((a.layers & Layers::bit(layer)) && (collides_[size_t(layer)] & b.layers)) return true;
  return false;
}

void PhysicsWorld::testTriggerPair(const btCollisionObject& x, const btCollisionObject& y) {
  forEachShape(x, [&](Collider& a, const btCollisionShape& shapeA, const btTransform& poseA) {
    forEachShape(y, [&](Collider& b, const btCollisionShape& shapeB, const btTransform& poseB) {
      if ((a.isTrigger_ || b.isTrigger_) && shapesTouch(shapeA, poseA, shapeB, poseB))
        bt_->touching.emplace_back(&a, &b);
    });
  });
}

void PhysicsWorld::updateContacts() {
  std::vector<std::pair<TriggerContacts::Side, TriggerContacts::Side>> touching;
  touching.reserve(bt_->touching.size());
  auto sideOf = [](Collider& c) {
    return TriggerContacts::Side{c.serial_, &c, &c.gameObject(), c.body_ ? &c.body_->gameObject() : nullptr};
  };
  // The lumped layers of a body let pairs through that are not allowed one by one, so each is
  // tested again.
  for (auto [a, b] : bt_->touching)
    if (a != b && mayMeet(*a, *b)) touching.emplace_back(sideOf(*a), sideOf(*b));
  triggers_.update(touching);
}

bool PhysicsWorld::usable(const Ref<Object>& collider) const {
  const auto* c = static_cast<const Collider*>(collider.get());
  return c && c->world_ == this && !c->gameObject().destroyPending();
}

void PhysicsWorld::deliver(Object& receiverObject, Object& otherCollider, TriggerContacts::Phase phase) {
  // The bookkeeping is fed objects and colliders only (see updateContacts).
  GameObject& receiver = static_cast<GameObject&>(receiverObject);
  if (!receiver.activeInHierarchy() || receiver.destroyPending()) return;
  const Ref<Collider> other(&static_cast<Collider&>(otherCollider));
  // The components are listed first: a callback may add or remove components, or call back in.
  if (targetBuffers_.size() <= deliveryDepth_) targetBuffers_.resize(deliveryDepth_ + 1);
  struct Nesting {
    size_t& depth;
    explicit Nesting(size_t& d) : depth(++d) {}
    ~Nesting() { --depth; }
  } nesting(deliveryDepth_);
  std::vector<Ref<Component>>& targets = targetBuffers_[deliveryDepth_ - 1];
  targets.clear();
  for (auto& component : receiver.components()) targets.emplace_back(component.get());
  for (size_t i = 0; i < targets.size(); ++i) {
    // Both references are read anew in each round, as a callback may destroy the component or the
    // collider; without the collider the rest get no call.
    Component* component = targets[i].get();
    Collider* with = other.get();
    if (!with) break;
    if (!component || !component->isActiveAndEnabled()) continue;
    try {
      switch (phase) {
        case TriggerContacts::Phase::Enter: component->onTriggerEnter(*with); break;
        case TriggerContacts::Phase::Stay: component->onTriggerStay(*with); break;
        case TriggerContacts::Phase::Exit: component->onTriggerExit(*with); break;
      }
    } catch (const std::exception& e) {
      logError("Trigger callback of " + component->typeName() + " on '" + component->gameObject().path() +
               "' failed: " + e.what());
    }
  }
  targets.clear();
}

}  // namespace dw
