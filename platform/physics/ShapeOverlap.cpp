/*
 * Answers whether two posed shapes overlap by trying the cheapest sufficient test first. A sphere
 * on either side is settled in closed form when its partner is a sphere, box or capsule. For what
 * remains, bounding boxes reject distant pairs before GJK runs. Against a concave shape, the
 * convex one is carried into the mesh's space and tried triangle by triangle through that same GJK
 * routine.
 */
#include "platform/physics/ShapeOverlap.h"

#include <BulletCollision/CollisionShapes/btTriangleShape.h>
#include <BulletCollision/NarrowPhaseCollision/btGjkEpa2.h>

#include <optional>

namespace dw {

namespace {

/// Whether two convex shapes touch. Triggers and overlap queries need only a yes or no, so this runs
/// GJK on the shapes' cores and compares with their margins, and never pays for a penetration depth.
bool convexTouch(const btConvexShape& a, const btTransform& ta, const btConvexShape& b,
                 const btTransform& tb) {
  btGjkEpaSolver2::sResults result;
  // True means the cores are apart, so the gap is held against both margins: with 0.04 each,
  // shapes touch up to a gap of 0.08.
  if (btGjkEpaSolver2::Distance(&a, ta, &b, tb, tb.getOrigin() - ta.getOrigin(), result))
    return result.distance <= a.getMargin() + b.getMargin();
  // Reached when the cores overlap or GJK fails; a failure counts as not touching.
  return result.status == btGjkEpaSolver2::sResults::Penetrating;
}

/// Whether a convex probe touches any triangle of a mesh or heightfield.
bool concaveTouch(const btConcaveShape& mesh, const btTransform& meshPose, const btConvexShape& probe,
                  const btTransform& probePose) {
  struct Triangles : btTriangleCallback {
    const btConvexShape* probe;
    btTransform probeInMesh;
    bool hit = false;
    void processTriangle(btVector3* corners, int, int) override {
      // Bullet's callback cannot stop the traversal, so later triangles are skipped here.
      if (hit) return;
      btTriangleShape triangle(corners[0], corners[1], corners[2]);
      // The default margin would thicken the triangle; only the probe's margin should count.
      triangle.setMargin(0);
      hit = convexTouch(*probe, probeInMesh, triangle, btTransform::getIdentity());
    }
  } triangles;
  triangles.probe = &probe;
  // Bullet passes corners in the mesh's own space, so the probe and its box go there too.
  triangles.probeInMesh = meshPose.inverse() * probePose;
  btVector3 min, max;
  probe.getAabb(triangles.probeInMesh, min, max);
  mesh.processAllTriangles(&triangles, min, max);
  return triangles.hit;
}

/// Exact answers for a sphere against the common primitives; null when the pair needs GJK.
std::optional<bool> sphereTouch(const btSphereShape& sphere, const btTransform& ts,
                                const btCollisionShape& other, const btTransform& to) {
  const btScalar r = sphere.getRadius();
  const btVector3 local = to.invXform(ts.getOrigin());
  switch (other.getShapeType()) {
    case SPHERE_SHAPE_PROXYTYPE: {
      const btScalar reach = r + static_cast<const btSphereShape&>(other).getRadius();
      return local.length2() <= reach * reach;
    }
    case BOX_SHAPE_PROXYTYPE: {
      const btVector3 half = static_cast<const btBoxShape&>(other).getHalfExtentsWithMargin();
      // Clamping to the box gives its nearest point. A centre inside clamps to itself, so
      // containment counts as touching.
      btVector3 nearest = local;
      nearest.setMax(-half);
      nearest.setMin(half);
      return (local - nearest).length2() <= r * r;
    }
    case CAPSULE_SHAPE_PROXYTYPE: {
      const auto& capsule = static_cast<const btCapsuleShape&>(other);
      const int axis = capsule.getUpAxis();
      btVector3 nearest(0, 0, 0);
      // The half height leaves out the round caps; the radius added to reach covers them.
      nearest[axis] = btClamped(local[axis], -capsule.getHalfHeight(), capsule.getHalfHeight());
      const btScalar reach = r + capsule.getRadius();
      return (local - nearest).length2() <= reach * reach;
    }
    default: return std::nullopt;
  }
}

}  // namespace

bool shapesTouch(const btCollisionShape& a, const btTransform& ta, const btCollisionShape& b,
                 const btTransform& tb) {
  if (a.getShapeType() == SPHERE_SHAPE_PROXYTYPE)
    if (auto touch = sphereTouch(static_cast<const btSphereShape&>(a), ta, b, tb)) return *touch;
  if (b.getShapeType() == SPHERE_SHAPE_PROXYTYPE)
    if (auto touch = sphereTouch(static_cast<const btSphereShape&>(b), tb, a, ta)) return *touch;
  btVector3 minA, maxA, minB, maxB;
  a.getAabb(ta, minA, maxA);
  b.getAabb(tb, minB, maxB);
  if (!TestAabbAgainstAabb2(minA, maxA, minB, maxB)) return false;
  if (a.isConvex() && b.isConvex())
    return convexTouch(static_cast<const btConvexShape&>(a), ta, static_cast<const btConvexShape&>(b), tb);
  if (a.isConvex() && b.isConcave())
    return concaveTouch(static_cast<const btConcaveShape&>(b), tb, static_cast<const btConvexShape&>(a), ta);
  if (b.isConvex() && a.isConcave())
    return concaveTouch(static_cast<const btConcaveShape&>(a), ta, static_cast<const btConvexShape&>(b), tb);
  // Two concave shapes end here, as do compounds, which Bullet counts as neither convex nor
  // concave.
  return false;
}

}  // namespace dw
