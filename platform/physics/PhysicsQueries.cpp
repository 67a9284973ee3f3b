// The physics world's queries: overlaps, sphere casts and rays.

#include <algorithm>

#include "platform/core/GameObject.h"
#include "platform/physics/BulletMath.h"
#include "platform/physics/Collider.h"
#include "platform/physics/PhysicsWorld.h"
#include "platform/physics/PhysicsWorldBullet.h"
#include "platform/physics/Rigidbody.h"
#include "platform/physics/ShapeOverlap.h"

namespace dw {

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

std::vector<Ref<Collider>> PhysicsWorld::overlapSphere(const glm::vec3& center, float radius, LayerMask mask,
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
  return {found.begin(), found.end()};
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
