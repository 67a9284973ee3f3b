/*
 * Builds a Bullet cone-twist constraint from a swing and a twist limit, both held in degrees and
 * converted to radians only when the constraint is made.
 */
#include "platform/physics/ConeTwistJoint.h"

#include <algorithm>

#include "platform/physics/BulletMath.h"

namespace dw {

void ConeTwistJoint::reflect(TypeBuilder& t) {
  reflectBase(t);
  t.field("swingLimit", &ConeTwistJoint::swingLimit_).field("twistLimit", &ConeTwistJoint::twistLimit_);
}

// Values are stored as given; a negative limit becomes zero in makeConstraint.
void ConeTwistJoint::setLimits(float swing, float twist) {
  swingLimit_ = swing;
  twistLimit_ = twist;
  jointChanged();
}

std::unique_ptr<btTypedConstraint> ConeTwistJoint::makeConstraint(btRigidBody& a, const btTransform& frameA,
                                                                  btRigidBody& b,
                                                                  const btTransform& frameB) const {
  // Bullet twists about the frames' x axis, which is the joint's axis.
  auto cone = std::make_unique<btConeTwistConstraint>(a, b, frameA, frameB);
  // Axes 0 to 2 are the linear ones, so this sets how strongly positional drift is corrected.
  for (int axis = 0; axis < 3; ++axis) cone->setParam(BT_CONSTRAINT_ERP, kLinkErp, axis);
  const float swing = glm::radians(std::max(swingLimit_, 0.0f));
  // Both swing axes get the same limit, which makes the cone round.
  cone->setLimit(swing, swing, glm::radians(std::max(twistLimit_, 0.0f)));
  return cone;
}

DW_REGISTER_COMPONENT(ConeTwistJoint);

}  // namespace dw
