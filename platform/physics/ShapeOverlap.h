#pragma once
// Yes-or-no overlap tests between Bullet shapes, for trigger contacts and overlap queries.

#include <btBulletCollisionCommon.h>

namespace dw {

/// Whether two shapes at their world poses touch. Spheres against spheres, boxes and capsules are
/// exact; other convex pairs run GJK without a penetration depth; a convex shape against a mesh or
/// heightfield tests the triangles near it. Two concave shapes never touch.
bool shapesTouch(const btCollisionShape& a, const btTransform& poseA, const btCollisionShape& b,
                 const btTransform& poseB);

}  // namespace dw
