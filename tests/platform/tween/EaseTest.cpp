// Ease shapes: ends pinned, midpoints and the overshoot of back and elastic eases.

#include "platform/tween/Ease.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

using namespace dw;

namespace {

struct EaseCase {
  Ease ease;
  float half;  // value at t = 0.5
};

class EaseMidpoints : public ::testing::TestWithParam<EaseCase> {};

// Both ends are compared with EXPECT_EQ, so an ease that only lands close to 0 or 1 fails. Just
// the midpoint gets a tolerance.
TEST_P(EaseMidpoints, StartAtZeroPassTheMidpointAndEndExactlyAtOne) {
  const EaseCase c = GetParam();
  EXPECT_EQ(evaluateEase(c.ease, 0.0f), 0.0f);
  EXPECT_NEAR(evaluateEase(c.ease, 0.5f), c.half, 1e-4f);
  EXPECT_EQ(evaluateEase(c.ease, 1.0f), 1.0f);
  // Out of range progress is clamped rather than extrapolated.
  EXPECT_EQ(evaluateEase(c.ease, -0.5f), 0.0f);
  EXPECT_EQ(evaluateEase(c.ease, 1.5f), 1.0f);
}

// sin and cos of 45 degrees, which the sine eases reach half way: OutSine gives this value and
// InSine gives one minus it.
const float kSqrtHalf = std::sqrt(0.5f);

// The in and out forms of a shape add up to 1 at the midpoint, as with 0.25 and 0.75 for the
// quadratic pair, and each in-out form gives 0.5. A power ease gives 0.5 to its power: InQuint is
// 0.5^5 = 0.03125.
INSTANTIATE_TEST_SUITE_P(
    AllEases, EaseMidpoints,
    ::testing::Values(EaseCase{Ease::Linear, 0.5f}, EaseCase{Ease::InSine, 1 - kSqrtHalf},
                      EaseCase{Ease::OutSine, kSqrtHalf}, EaseCase{Ease::InOutSine, 0.5f},
                      EaseCase{Ease::InQuad, 0.25f}, EaseCase{Ease::OutQuad, 0.75f},
                      EaseCase{Ease::InOutQuad, 0.5f}, EaseCase{Ease::InCubic, 0.125f},
                      EaseCase{Ease::OutCubic, 0.875f}, EaseCase{Ease::InOutCubic, 0.5f},
                      EaseCase{Ease::InQuart, 0.0625f}, EaseCase{Ease::OutQuart, 0.9375f},
                      EaseCase{Ease::InOutQuart, 0.5f}, EaseCase{Ease::InQuint, 0.03125f},
                      EaseCase{Ease::OutQuint, 0.96875f}, EaseCase{Ease::InOutQuint, 0.5f},
                      EaseCase{Ease::InExpo, 0.03125f}, EaseCase{Ease::OutExpo, 0.96875f},
                      EaseCase{Ease::InOutExpo, 0.5f}, EaseCase{Ease::InCirc, 1 - std::sqrt(0.75f)},
                      EaseCase{Ease::OutCirc, std::sqrt(0.75f)}, EaseCase{Ease::InOutCirc, 0.5f},
                      EaseCase{Ease::InBack, -0.0876975f}, EaseCase{Ease::OutBack, 1.0876975f},
                      EaseCase{Ease::InOutBack, 0.5f}, EaseCase{Ease::InElastic, -0.015625f},
                      EaseCase{Ease::OutElastic, 1.015625f}, EaseCase{Ease::InOutElastic, 0.5f},
                      EaseCase{Ease::InBounce, 0.234375f}, EaseCase{Ease::OutBounce, 0.765625f},
                      EaseCase{Ease::InOutBounce, 0.5f}));

// Samples 10001 points from 0 to 1 inclusive and keeps the largest value. The search starts at 0,
// so a curve that stayed below zero would report 0.
float peak(Ease ease) {
  float best = 0;
  for (int i = 0; i <= 10000; ++i) best = std::max(best, evaluateEase(ease, float(i) / 10000));
  return best;
}

TEST(EaseOvershoot, OutBackPeaksTenPercentPastTheEnd) { EXPECT_NEAR(peak(Ease::OutBack), 1.1f, 1e-3f); }

TEST(EaseOvershoot, OutElasticSwingsAQuarterPastTheEndEarly) {
  // The swing is still rising here: 1.25 at t = 0.1 lies below the peak of 1.37 checked next.
  EXPECT_NEAR(evaluateEase(Ease::OutElastic, 0.1f), 1.25f, 1e-4f);
  EXPECT_NEAR(peak(Ease::OutElastic), 1.37f, 0.01f);
}

TEST(EaseOvershoot, InEasesDipBelowZeroMirroringTheirOutForms) {
  for (Ease in : {Ease::InBack, Ease::InElastic})
    for (float t : {0.1f, 0.3f, 0.7f}) {
      const Ease out = in == Ease::InBack ? Ease::OutBack : Ease::OutElastic;
      // Point symmetry: the in form at 0.3 must equal one minus the out form at 0.7. The cast to
      // int is there because a scoped enum has no stream output of its own.
      EXPECT_NEAR(evaluateEase(in, t), 1 - evaluateEase(out, 1 - t), 1e-4f) << int(in) << " at " << t;
    }
}

}  // namespace
