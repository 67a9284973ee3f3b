#pragma once
// The Bullet objects behind a PhysicsWorld and what each Bullet object stands for; shared by the
// world's own files only.

#include <btBulletDynamicsCommon.h>

#include <utility>
#include <vector>

#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/Rigidbody.h"

namespace dw {

// What a Bullet object stands for, kept in its user index; the user pointer is the component.
enum BulletObjectKind : int { kColliderObject = 1, kBodyObject = 2 };

inline bool isTriggerObject(const btCollisionObject& o) {
  return o.getUserIndex() == kColliderObject && static_cast<const Collider*>(o.getUserPointer())->isTrigger();
}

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

  /// Bullet fills its contact and pair pools when the world is made (4,096 of each by default, megabytes
  /// touched before the first step); past these it allocates, so smaller pools only make the start quicker.
  static btDefaultCollisionConstructionInfo poolSizes() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 512;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 512;
    return info;
  }

  btDefaultCollisionConfiguration config{poolSizes()};
  Dispatcher dispatcher;
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  Filter filter;
  /// Collider pairs found touching by the trigger tests of the current step.
  std::vector<std::pair<Collider*, Collider*>> touching;
};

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

}  // namespace dw
