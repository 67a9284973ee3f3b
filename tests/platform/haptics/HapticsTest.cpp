#include <gtest/gtest.h>

#include "platform/haptics/Haptics.h"
#include "platform/haptics/RecordingHapticsBackend.h"
#include "platform/haptics/RumbleHapticsBackend.h"
#include "support/HeadlessWorld.h"

namespace dw {
namespace {

TEST(Haptics, PatternsAreRecordedWithGameTimeUnlessSwitchedOff) {
  HeadlessWorld world;
  world.frameSeconds = 0.25;
  Haptics& haptics = world.engine().service<Haptics>();
  ASSERT_TRUE(haptics.recording());
  haptics.play(HapticPattern::Light);
  world.stepFrames(2);
  haptics.play(HapticPattern::Success);
  haptics.setEnabled(false);
  haptics.play(HapticPattern::Heavy);
  haptics.setEnabled(true);
  world.stepFrames(1);
  haptics.play(HapticPattern::Failure);
  EXPECT_EQ(haptics.recording()->records(),
            (std::vector<HapticRecord>{{0, HapticPattern::Light}, {0.5, HapticPattern::Success}, {0.75, HapticPattern::Failure}}));
}

// No controller is attached here: the rumble backend must do nothing, safely, for every pattern.
TEST(Haptics, RumbleWithoutAControllerDoesNothing) {
  HeadlessWorld world;
  Haptics& haptics = world.engine().service<Haptics>();
  auto rumble = std::make_unique<RumbleHapticsBackend>();
  const RumbleHapticsBackend& backend = *rumble;
  haptics.setBackend(std::move(rumble));
  EXPECT_EQ(haptics.recording(), nullptr);
  for (HapticPattern p : {HapticPattern::Light, HapticPattern::Medium, HapticPattern::Heavy, HapticPattern::Success,
                          HapticPattern::Failure}) {
    EXPECT_FALSE(RumbleHapticsBackend::pulses(p).empty());
    haptics.play(p);
    world.stepFrames(5);
  }
  EXPECT_FALSE(backend.hasController());
}

}  // namespace
}  // namespace dw
