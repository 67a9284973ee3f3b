/*
 * Stores a hinge's angle limits in degrees and turns them, with the two joint frames, into a
 * Bullet hinge; each limit change goes through jointChanged, so the link is built anew instead of
 * being altered in place.
 */
#include "platform/physics/HingeJoint.h"

#include <glm/gtc/constants.hpp>

#include "platform/physics/BulletMath.h"

namespace dw {

void HingeJoint::reflect(TypeBuilder& t) {
  reflectBase(t);
  t.field("useLimits", &HingeJoint::useLimits_)
      .field("minAngle", &HingeJoint::minAngle_)
      .field("maxAngle", &HingeJoint::maxAngle_);
}

void HingeJoint::setLimits(float minAngle, float maxAngle) {
  useLimits_ = true;
  minAngle_ = minAngle;
  maxAngle_ = maxAngle;
  jointChanged();
}

void HingeJoint::clearLimits() {
  useLimits_ = false;
  jointChanged();
}

std::unique_ptr<btTypedConstraint> HingeJoint::makeConstraint(btRigidBody& a, const btTransform& frameA,
                                                              btRigidBody& b,
                                                              const btTransform& frameB) const {
  // Bullet turns a hinge about its frames' z axis; the joint's frames have the axis along x.
  const btTransform zAlongAxis(btQuaternion(btVector3(0, 1, 0), glm::half_pi<float>()));
  // The quarter turn about y carries (0, 0, 1) to (1, 0, 0); multiplied on the right, it leaves
  // each frame's origin where it was.
  auto hinge = std::make_unique<btHingeConstraint>(a, b, frameA * zAlongAxis, frameB * zAlongAxis);
  hinge->setParam(BT_CONSTRAINT_ERP, kLinkErp, -1);
  if (useLimits_) hinge->setLimit(glm::radians(minAngle_), glm::radians(maxAngle_));
  return hinge;
}

DW_REGISTER_COMPONENT(HingeJoint);

}  // namespace dw
