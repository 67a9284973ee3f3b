#include "platform/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/log/Log.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeOverlap.h"

namespace dw {

namespace {

// What a Bullet object stands for, kept in its user index; the user pointer is the component.
enum ObjectKind : int { kColliderObject = 1, kBodyObject = 2 };

/// Changes whenever the world pose of the object may have changed (see Transform::changeStamp).
uint64_t worldStamp(const GameObject& o) {
  uint64_t stamp = 0;
  for (const GameObject* g = &o; g; g = g->parent()) stamp = std::max(stamp, g->transform().changeStamp());
  return stamp;
}

int depthOf(const GameObject& o) {
  int depth = 0;
  for (const GameObject* g = o.parent(); g; g = g->parent()) ++depth;
  return depth;
}

btTransform poseOf(const Transform& t) { return toBt(t.position(), t.rotation()); }

bool samePose(const btTransform& a, const btTransform& b) {
  return (a.getOrigin() - b.getOrigin()).length2() < 1e-12f &&
         a.getRotation().dot(b.getRotation()) > 1.0f - 1e-7f;
}

/// Bullet's damping is the fraction of velocity lost per second.
float dampingOf(float drag) { return drag > 0 ? 1.0f - std::exp(-drag) : 0.0f; }

bool isTriggerObject(const btCollisionObject& o) {
  return o.getUserIndex() == kColliderObject && static_cast<const Collider*>(o.getUserPointer())->isTrigger();
}

}  // namespace

struct PhysicsWorld::Bullet {
  /// Routes pairs with a trigger to the world's overlap test; Bullet builds contacts for the rest.
  struct Dispatcher : btCollisionDispatcher {
    Dispatcher(btCollisionConfiguration* config, PhysicsWorld& w) : btCollisionDispatcher(config), world(w) {
      setNearCallback(&Dispatcher::nearCallback);
    }
    static void nearCallback(btBroadphasePair& pair, btCollisionDispatcher& dispatcher,
                             const btDispatcherInfo& info) {
      auto& a = *static_cast<const btCollisionObject*>(pair.m_pProxy0->m_clientObject);
      auto& b = *static_cast<const btCollisionObject*>(pair.m_pProxy1->m_clientObject);
      if (isTriggerObject(a) || isTriggerObject(b))
        static_cast<Dispatcher&>(dispatcher).world.testTriggerPair(a, b);
      else defaultNearCallback(pair, dispatcher, info);
    }
    PhysicsWorld& world;
  };

  /// Decides which pairs of objects Bullet tracks at all (layers, triggers, bodies).
  struct Filter : btOverlapFilterCallback {
    explicit Filter(const PhysicsWorld& w) : world(w) {}
    bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
      return world.objectsMayMeet(*static_cast<const btCollisionObject*>(p0->m_clientObject),
                                  *static_cast<const btCollisionObject*>(p1->m_clientObject));
    }
    const PhysicsWorld& world;
  };

  explicit Bullet(PhysicsWorld& w) : dispatcher(&config, w), filter(w) {
    // Static colliders are parked as sleeping and their boxes updated only when they move, so thousands
    // of them cost nothing per step.
    world.setForceUpdateAllAabbs(false);
    world.getPairCache()->setOverlapFilterCallback(&filter);
  }

  btDefaultCollisionConfiguration config;
  Dispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  Filter filter;
  /// Collider pairs found touching by the trigger tests of the current step.
  std::vector<std::pair<Collider*, Collider*>> touching;
};

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), bt_(std::make_unique<Bullet>(*this)) {
  collides_.fill(kAllLayers);
  bt_->world.setGravity(toBt(gravity_));
  ensureSettings();
}

PhysicsWorld::~PhysicsWorld() {
  // Components normally leave first; anything still here is let go without callbacks.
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

namespace {

int readLayer(const Json& j, const Layers& layers, LoadContext& ctx) {
  if (j.is_string()) {
    const int layer = layers.nameToLayer(j.get<std::string>());
    if (layer < 0) ctx.fail("unknown layer '" + j.get<std::string>() + "'");
    return layer;
  }
  if (!j.is_number_integer()) failExpected(ctx, "a layer name or number", j);
  const int layer = j.get<int>();
  if (layer < 0 || layer >= Layers::kCount) ctx.fail("layer " + std::to_string(layer) + " is not 0-31");
  return layer;
}

}  // namespace

void PhysicsWorld::applySettings(const Json& block, const std::string& file) {
  LoadContext ctx(file, &engine_);
  LoadContext::Scope at(ctx, "physics");
  if (!block.is_object()) {
    logError(ctx.where() + ": wrong type: expected an object, got " + jsonTypeName(block));
    return;
  }
  for (auto& [key, value] : block.items()) {
    LoadContext::Scope atKey(ctx, key);
    try {
      if (key == "gravity") {
        glm::vec3 g = gravity_;
        Codec<glm::vec3>::read(value, g, ctx);
        setGravity(g);
      } else if (key == "ignore") {
        if (!value.is_array()) failExpected(ctx, "a list of layer pairs", value);
        for (size_t i = 0; i < value.size(); ++i) {
          LoadContext::Scope atPair(ctx, "[" + std::to_string(i) + "]");
          try {
            const Json& pair = value[i];
            if (!pair.is_array() || pair.size() != 2) ctx.fail("expected a pair of layers, [\"A\", \"B\"]");
            int layers[2];
            for (size_t k = 0; k < 2; ++k) {
              LoadContext::Scope atLayer(ctx, "[" + std::to_string(k) + "]");
              layers[k] = readLayer(pair[k], engine_.layers(), ctx);
            }
            setLayersCollide(layers[0], layers[1], false);
          } catch (const LoadError& e) {
            logError(e.what());  // this pair is left out; the others still apply
          }
        }
      } else {
        ctx.fail("unknown physics setting (expected gravity, ignore)");
      }
    } catch (const LoadError& e) {
      logError(e.what());
    }
  }
}

void PhysicsWorld::ensureSettings() {
  const Json* block = nullptr;
  const Scene* from = nullptr;
  auto& scenes = engine_.scenes();
  for (auto it = scenes.rbegin(); it != scenes.rend() && !block; ++it)
    if ((block = (*it)->settings("physics"))) from = it->get();
  if (block ? settings_ && *settings_ == *block : !settings_) return;
  settings_ = block ? std::optional<Json>(*block) : std::nullopt;
  collides_.fill(kAllLayers);
  setGravity({0.0f, -9.81f, 0.0f});
  if (block) applySettings(*block, from->path().empty() ? from->name() : from->path());
  refilterAll();
}

void PhysicsWorld::refilterAll() {
  // Bullet asks the filter only when a pair first appears; re-adding every object asks again.
  for (Collider* c : colliders_) c->dirty_ = true;
  for (Rigidbody* b : bodies_) markDirty(*b);
  dirty_ = true;
}

// --- registration ---

void PhysicsWorld::add(Collider& c) {
  ensureSettings();  // a newly loaded scene's colliders wake before its first step
  c.world_ = this;
  c.worldIndex_ = colliders_.size();
  c.dirty_ = true;
  c.stamp_ = Collider::kNeverSynced;
  colliders_.push_back(&c);
  attach(c, findBody(c));
  dirty_ = true;
}

void PhysicsWorld::remove(Collider& c, bool notify) {
  if (c.world_ != this) return;
  attach(c, nullptr);
  releaseObject(c);
  Collider* last = colliders_.back();
  colliders_[c.worldIndex_] = last;
  last->worldIndex_ = c.worldIndex_;
  colliders_.pop_back();
  c.world_ = nullptr;
  c.dirty_ = true;
  dirty_ = true;

  std::vector<Contact> ended;
  for (auto it = contacts_.begin(); it != contacts_.end();) {
    if (it->first.first != c.serial_ && it->first.second != c.serial_) {
      ++it;
      continue;
    }
    if (it->second.entered) ended.push_back(it->second);
    it = contacts_.erase(it);
  }
  for (const Contact& contact : ended) leave(contact);
  for (const Contact& contact : ended) tell(contact, TriggerPhase::Exit, notify);
}

void PhysicsWorld::add(Rigidbody& b) {
  b.world_ = this;
  b.worldIndex_ = bodies_.size();
  b.dirty_ = true;
  bodies_.push_back(&b);
  dirty_ = true;
  // Colliders below the body may now move with it.
  for (Collider* c : b.gameObject().getComponentsInChildren<Collider>())
    if (c->world_ == this) attach(*c, findBody(*c));
}

void PhysicsWorld::remove(Rigidbody& b) {
  if (b.world_ != this) return;
  if (b.body_) {
    b.velocity_ = toGlm(b.body_->getLinearVelocity());
    b.angularVelocity_ = toGlm(b.body_->getAngularVelocity());
  }
  releaseBody(b);
  Rigidbody* last = bodies_.back();
  bodies_[b.worldIndex_] = last;
  last->worldIndex_ = b.worldIndex_;
  bodies_.pop_back();
  b.world_ = nullptr;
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
    if (c.inCompound_) markDirty(*old);
    c.inCompound_ = false;
  }
  c.body_ = body;
  if (body) {  // the body itself is rebuilt once the shape knows whether it joins the compound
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
  if (!b.inWorld_) return;
  bt_->world.removeRigidBody(b.body_.get());
  b.inWorld_ = false;
}

// --- synchronisation ---

void PhysicsWorld::syncTransforms() { sync(false); }

void PhysicsWorld::sync(bool full) {
  const uint64_t latest = Transform::latestChangeStamp();
  if (!full && !dirty_ && latest == syncedStamp_) return;
  dirty_ = false;
  for (size_t i = 0; i < colliders_.size(); ++i) syncCollider(*colliders_[i]);
  for (size_t i = 0; i < bodies_.size(); ++i) syncBody(*bodies_[i]);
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
  const uint64_t stamp = worldStamp(o);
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
  const uint64_t stamp = worldStamp(b.gameObject());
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
  b.stamp_ = worldStamp(b.gameObject());
}

void PhysicsWorld::applyPendingForces(Rigidbody& b) {
  auto& p = b.pending_;
  if (b.isKinematic_ || !b.body_) {
    p = {};
    return;
  }
  btRigidBody& body = *b.body_;
  btVector3 torque = toBt(p.torque);
  if (p.angularAcceleration != glm::vec3(0.0f)) {
    const btMatrix3x3& invInertia = body.getInvInertiaTensorWorld();
    if (std::abs(invInertia.determinant()) > 1e-20f)
      torque += invInertia.inverse() * toBt(p.angularAcceleration);
  }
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
    b->stamp_ = worldStamp(b->gameObject());
    for (Collider* c : b->compound_) c->stamp_ = worldStamp(c->gameObject());
  }
}

// --- stepping and triggers ---

void PhysicsWorld::step(float seconds) {
  ensureSettings();
  sync(true);
  for (Rigidbody* b : bodies_) applyPendingForces(*b);
  bt_->touching.clear();
  bt_->world.stepSimulation(seconds, 0);
  writeBackBodies();
  updateContacts();
}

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
  if (a.trigger || b.trigger) {
    if (!a.body && !b.body) return false;
  } else if (!a.dynamic && !b.dynamic) {
    return false;
  }
  for (int layer = 0; layer < Layers::kCount; ++layer)
    if ((a.layers & Layers::bit(layer)) && (collides_[size_t(layer)] & b.layers)) return true;
  return false;
}

template <class Fn>
void PhysicsWorld::forEachShape(const btCollisionObject& o, Fn&& fn) {
  if (o.getUserIndex() == kColliderObject) {
    auto* c = static_cast<Collider*>(o.getUserPointer());
    fn(*c, *o.getCollisionShape(), o.getWorldTransform());
  } else if (o.getUserIndex() == kBodyObject) {
    auto* b = static_cast<const Rigidbody*>(o.getUserPointer());
    for (size_t i = 0; i < b->compound_.size(); ++i)
      fn(*b->compound_[i], *b->shape_->getChildShape(int(i)),
         o.getWorldTransform() * b->shape_->getChildTransform(int(i)));
  }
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
  struct Found {
    PairKey key;
    Collider *a, *b;
  };
  std::vector<Found> found;
  for (auto [a, b] : bt_->touching) {
    if (a == b || !mayMeet(*a, *b)) continue;
    if (b->serial_ < a->serial_) std::swap(a, b);
    found.push_back({{a->serial_, b->serial_}, a, b});
  }
  std::sort(found.begin(), found.end(), [](const Found& x, const Found& y) { return x.key < y.key; });
  found.erase(
      std::unique(found.begin(), found.end(), [](const Found& x, const Found& y) { return x.key == y.key; }),
      found.end());

  // Work out every callback first and commit the new state; callbacks may then change anything.
  std::vector<Contact> exits;
  std::vector<PairKey> enters, touching;
  size_t next = 0;
  for (auto it = contacts_.begin(); it != contacts_.end();) {
    while (next < found.size() && found[next].key < it->first) enters.push_back(found[next++].key);
    if (next < found.size() && found[next].key == it->first) {
      if (!it->second.entered) enters.push_back(it->first);
      touching.push_back(it->first);
      ++next;
      ++it;
      continue;
    }
    if (it->second.entered) exits.push_back(it->second);
    it = contacts_.erase(it);
  }
  for (; next < found.size(); ++next) enters.push_back(found[next].key);
  for (const Found& f : found) {
    auto [it, added] = contacts_.try_emplace(f.key, Contact{Ref<Collider>(f.a), Ref<Collider>(f.b)});
    if (added) touching.push_back(f.key);
  }
  std::sort(touching.begin(), touching.end());
  // Presences count every pair before anyone hears of them, so an object whose contact passes from one
  // of its colliders to another within the step neither leaves nor enters.
  for (const Contact& contact : exits) leave(contact);
  for (const PairKey& key : enters)
    if (auto it = contacts_.find(key); it != contacts_.end() && usable(it->second.a) && usable(it->second.b))
      join(it->second);

  ++steps_;
  for (const Contact& contact : exits) tell(contact, TriggerPhase::Exit);
  // Every touching pair is offered the enter: one whose enter could not be delivered (a side was
  // leaving the world) gets it once both sides are usable again.
  for (const PairKey& key : touching)
    if (auto it = contacts_.find(key); it != contacts_.end() && it->second.entered) {
      const Contact contact = it->second;
      tell(contact, TriggerPhase::Enter);
    }
  for (const PairKey& key : touching)
    if (auto it = contacts_.find(key); it != contacts_.end() && it->second.entered) {
      const Contact contact = it->second;
      tell(contact, TriggerPhase::Stay);
    }
}

bool PhysicsWorld::usable(const Ref<Collider>& c) const {
  return c && c->world_ == this && !c->gameObject().destroyPending();
}

void PhysicsWorld::join(Contact& contact) {
  contact.entered = true;
  contact.shareCount = 0;
  auto shareFrom = [&](const Collider& self, const Collider& other, bool fromA) {
    GameObject& otherObject = other.gameObject();
    auto add = [&](GameObject& receiver) {
      const PresenceKey key{&receiver, &otherObject};
      Presence& p = presences_[key];
      // An address reused by a new object starts a new presence.
      if (p.receiver.get() != &receiver || p.other.get() != &otherObject)
        p = Presence{Ref<GameObject>(&receiver), Ref<GameObject>(&otherObject)};
      ++p.pairs;
      contact.shares[contact.shareCount++] = {key, fromA};
    };
    add(self.gameObject());
    if (Rigidbody* body = self.body_; body && &body->gameObject() != &self.gameObject()) add(body->gameObject());
  };
  shareFrom(*contact.a, *contact.b, true);
  shareFrom(*contact.b, *contact.a, false);
}

void PhysicsWorld::leave(const Contact& contact) {
  for (uint8_t i = 0; i < contact.shareCount; ++i)
    if (auto it = presences_.find(contact.shares[i].key); it != presences_.end() && it->second.pairs > 0)
      --it->second.pairs;
}

void PhysicsWorld::tell(const Contact& contact, TriggerPhase phase, bool notify) {
  for (uint8_t i = 0; i < contact.shareCount; ++i) {
    const Share& share = contact.shares[i];
    auto it = presences_.find(share.key);
    if (it == presences_.end()) continue;
    Presence& p = it->second;
    const Ref<Collider> other = share.fromA ? contact.b : contact.a;
    const Ref<GameObject> receiver = p.receiver;
    switch (phase) {
      case TriggerPhase::Exit: {
        if (p.pairs > 0) continue;
        const bool told = p.told;
        presences_.erase(it);
        if (told && notify && receiver && other) deliver(*receiver, *other, phase);
        break;
      }
      case TriggerPhase::Enter:
        if (p.told || p.pairs == 0 || !receiver || !usable(contact.a) || !usable(contact.b)) continue;
        p.told = true;
        p.toldStep = steps_;
        deliver(*receiver, *other, phase);
        break;
      case TriggerPhase::Stay:
        if (!p.told || p.pairs == 0 || p.toldStep == steps_ || p.stayStep == steps_ || !receiver ||
            !usable(contact.a) || !usable(contact.b))
          continue;
        p.stayStep = steps_;
        deliver(*receiver, *other, phase);
        break;
    }
  }
}

void PhysicsWorld::deliver(GameObject& receiver, Collider& otherCollider, TriggerPhase phase) {
  if (!receiver.activeInHierarchy() || receiver.destroyPending()) return;
  const Ref<Collider> other(&otherCollider);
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
    Component* component = targets[i].get();
    Collider* with = other.get();
    if (!with) break;
    if (!component || !component->isActiveAndEnabled()) continue;
    try {
      switch (phase) {
        case TriggerPhase::Enter: component->onTriggerEnter(*with); break;
        case TriggerPhase::Stay: component->onTriggerStay(*with); break;
        case TriggerPhase::Exit: component->onTriggerExit(*with); break;
      }
    } catch (const std::exception& e) {
      logError("Trigger callback of " + component->typeName() + " on '" + component->gameObject().path() +
               "' failed: " + e.what());
    }
  }
  targets.clear();
}

// --- queries ---

/// Which objects and colliders a query looks at: its layers, and whether triggers count.
struct PhysicsWorld::QueryFilter {
  LayerMask mask = kAllLayers;
  bool triggers = true;

  bool wants(const Collider& c) const {
    return (triggers || !c.isTrigger_) && (mask & Layers::bit(c.gameObject().layer()));
  }
  /// Whether the object, or any shape of a body's compound, may be reported.
  bool wants(const btCollisionObject& o) const {
    if (o.getUserIndex() == kColliderObject) return wants(*static_cast<const Collider*>(o.getUserPointer()));
    if (o.getUserIndex() != kBodyObject) return false;
    for (const Collider* c : static_cast<const Rigidbody*>(o.getUserPointer())->compound_)
      if (wants(*c)) return true;
    return false;
  }
};

/// A cast's result callback (Base is Bullet's ray or convex one): Bullet asks it which objects to test,
/// and it keeps the nearest accepted hit; the cast itself fills in point and normal.
template <class Base>
struct PhysicsWorld::NearestHit : Base {
  explicit NearestHit(QueryFilter f) : filter(f) {}

  bool needsCollision(btBroadphaseProxy* proxy) const override {
    return filter.wants(*static_cast<const btCollisionObject*>(proxy->m_clientObject));
  }
  /// The collider behind a result when it counts and is nearer than the best so far; it then becomes
  /// the best. `shape` tells the compound child of a body.
  Collider* nearer(const btCollisionObject& o, const btCollisionWorld::LocalShapeInfo* shape,
                   btScalar fraction) {
    Collider* c = colliderOf(o, shape ? shape->m_triangleIndex : -1);
    if (!c || !filter.wants(*c) || fraction >= this->m_closestHitFraction) return nullptr;
    this->m_closestHitFraction = fraction;
    hit.collider = c;
    return c;
  }
  static glm::vec3 worldNormal(const btVector3& n, bool inWorldSpace, const btCollisionObject& o) {
    return toGlm((inWorldSpace ? n : o.getWorldTransform().getBasis() * n).normalized());
  }
  /// The best hit with its distance and layer, if there was one.
  std::optional<RaycastHit> result(float maxDistance) const {
    if (!hit.collider) return std::nullopt;
    RaycastHit out = hit;
    out.distance = this->m_closestHitFraction * maxDistance;
    out.layer = out.collider->gameObject().layer();
    return out;
  }

  QueryFilter filter;
  RaycastHit hit;
};

std::vector<Collider*> PhysicsWorld::overlapSphere(const glm::vec3& center, float radius, LayerMask mask,
                                                   bool includeTriggers) {
  if (!(radius >= 0)) return {};
  sync(false);
  struct Candidates : btBroadphaseAabbCallback {
    QueryFilter filter;
    const btSphereShape* sphere = nullptr;
    btTransform pose;
    std::vector<Collider*> found;
    bool process(const btBroadphaseProxy* proxy) override {
      const auto& o = *static_cast<const btCollisionObject*>(proxy->m_clientObject);
      if (!filter.wants(o)) return true;
      forEachShape(o, [&](Collider& c, const btCollisionShape& shape, const btTransform& shapePose) {
        if (filter.wants(c) && shapesTouch(*sphere, pose, shape, shapePose)) found.push_back(&c);
      });
      return true;
    }
  } candidates;
  const btSphereShape sphere(std::max(radius, 1e-4f));
  candidates.filter = {mask, includeTriggers};
  candidates.sphere = &sphere;
  candidates.pose = btTransform(btQuaternion::getIdentity(), toBt(center));
  const btVector3 reach(radius, radius, radius);
  bt_->broadphase.aabbTest(toBt(center) - reach, toBt(center) + reach, candidates);
  auto& found = candidates.found;
  std::sort(found.begin(), found.end(),
            [](const Collider* a, const Collider* b) { return a->serial_ < b->serial_; });
  found.erase(std::unique(found.begin(), found.end()), found.end());
  return std::move(found);
}

std::optional<RaycastHit> PhysicsWorld::sphereCast(const glm::vec3& origin, float radius,
                                                   const glm::vec3& direction, float maxDistance,
                                                   LayerMask mask, bool includeTriggers) {
  const float length = glm::length(direction);
  if (length < 1e-6f || !(maxDistance > 0) || !(radius > 0)) return std::nullopt;
  sync(false);
  struct Callback : NearestHit<btCollisionWorld::ConvexResultCallback> {
    using NearestHit::NearestHit;
    btScalar addSingleResult(btCollisionWorld::LocalConvexResult& r, bool normalInWorldSpace) override {
      if (!nearer(*r.m_hitCollisionObject, r.m_localShapeInfo, r.m_hitFraction)) return m_closestHitFraction;
      hit.point = toGlm(r.m_hitPointLocal);  // Bullet reports the sweep's point in world space
      hit.normal = worldNormal(r.m_hitNormalLocal, normalInWorldSpace, *r.m_hitCollisionObject);
      return r.m_hitFraction;
    }
  } callback(QueryFilter{mask, includeTriggers});
  const glm::vec3 dir = direction / length;
  btSphereShape sphere(radius);
  const btTransform from(btQuaternion::getIdentity(), toBt(origin));
  const btTransform to(btQuaternion::getIdentity(), toBt(origin + dir * maxDistance));
  bt_->world.convexSweepTest(&sphere, from, to, callback);
  return callback.result(maxDistance);
}

std::optional<RaycastHit> PhysicsWorld::raycast(const glm::vec3& origin, const glm::vec3& direction,
                                                float maxDistance, LayerMask mask, bool includeTriggers) {
  const float length = glm::length(direction);
  if (length < 1e-6f || !(maxDistance > 0)) return std::nullopt;
  sync(false);
  struct Callback : NearestHit<btCollisionWorld::RayResultCallback> {
    using NearestHit::NearestHit;
    btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
      if (!nearer(*r.m_collisionObject, r.m_localShapeInfo, r.m_hitFraction)) return m_closestHitFraction;
      m_collisionObject = r.m_collisionObject;
      hit.normal = worldNormal(r.m_hitNormalLocal, normalInWorldSpace, *r.m_collisionObject);
      return r.m_hitFraction;
    }
  } callback(QueryFilter{mask, includeTriggers});
  const glm::vec3 dir = direction / length;
  bt_->world.rayTest(toBt(origin), toBt(origin + dir * maxDistance), callback);
  std::optional<RaycastHit> hit = callback.result(maxDistance);
  if (hit) hit->point = origin + dir * hit->distance;
  return hit;
}

}  // namespace dw
