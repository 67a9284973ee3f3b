#pragma once
// A joint that turns about one axis only, optionally between two angles.

#include "platform/physics/Joint.h"

namespace dw {

/// Lets the bodies turn relative to each other about `axis` only, as a door or a knee. With
/// `useLimits`, the body's turn relative to the connected side stays between `minAngle` and
/// `maxAngle` (degrees, 0 being the pose when the link was made, right-handed about the axis: positive
/// is counter-clockwise seen from the axis' tip).
class HingeJoint : public Joint {
public:
  bool useLimits() const { return useLimits_; }
  float minAngle() const { return minAngle_; }
  float maxAngle() const { return maxAngle_; }
  /// Turns the limits on with these angles in degrees.
  void setLimits(float minAngle, float maxAngle);
  void clearLimits();

  static void reflect(TypeBuilder& t);

protected:
  std::unique_ptr<btTypedConstraint> makeConstraint(btRigidBody& a, const btTransform& frameA, btRigidBody& b,
                                                    const btTransform& frameB) const override;

private:
  bool useLimits_ = false;
  float minAngle_ = -45.0f;
  float maxAngle_ = 45.0f;
};

}  // namespace dw
