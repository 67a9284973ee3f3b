#pragma once
// A joint that swings within a cone and twists about its axis within a limit, as a shoulder or hip.

#include "platform/physics/Joint.h"

namespace dw {

/// Lets the body swing so that its axis stays within `swingLimit` degrees of where it was when the
/// link was made, and twist about the axis up to `twistLimit` degrees either way.
class ConeTwistJoint : public Joint {
public:
  float swingLimit() const { return swingLimit_; }
  float twistLimit() const { return twistLimit_; }
  /// Both in degrees; 0 locks that movement.
  void setLimits(float swing, float twist);

  static void reflect(TypeBuilder& t);

protected:
  std::unique_ptr<btTypedConstraint> makeConstraint(btRigidBody& a, const btTransform& frameA, btRigidBody& b,
                                                    const btTransform& frameB) const override;

private:
  float swingLimit_ = 45.0f;
  float twistLimit_ = 20.0f;
};

}  // namespace dw
