#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "platform/haptics/Haptics.h"
#include "platform/haptics/RecordingHapticsBackend.h"
#include "platform/render/RumbleHapticsBackend.h"
#include "support/HeadlessWorld.h"

namespace dw {
namespace {

// Quarter-second frames put the plays at exactly 0, 0.5 and 0.75, so the times can be compared
// without tolerance. Heavy, played while switched off, is dropped and does not turn up once
// haptics are on again.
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
  // Taken before the move because the service then owns the backend; moving the pointer leaves the
  // object where it is, so the reference stays valid.
  const RumbleHapticsBackend& backend = *rumble;
  haptics.setBackend(std::move(rumble));
  EXPECT_EQ(haptics.recording(), nullptr);
  for (HapticPattern p : {HapticPattern::Light, HapticPattern::Medium, HapticPattern::Heavy, HapticPattern::Success,
                          HapticPattern::Failure}) {
    haptics.play(p);
    // Frames are run after each play so that work spread over later frames gets its turn too.
    world.stepFrames(5);
  }
  EXPECT_FALSE(backend.hasController());
}

// The strongest value of either motor over the whole pattern, or 0 for an empty one.
float peak(const std::vector<RumblePulse>& pattern) {
  float strongest = 0;
  for (const RumblePulse& p : pattern) strongest = std::max({strongest, p.low, p.high});
  return strongest;
}

// What a controller would feel: motor strengths the rumble call can take, pulses that last, pauses
// only between pulses, single taps that grow from light to heavy, and outcomes played as sequences.
TEST(Haptics, RumblePatternsAreFeltAsTheirNamesSay) {
  for (HapticPattern p : {HapticPattern::Light, HapticPattern::Medium, HapticPattern::Heavy, HapticPattern::Success,
                          HapticPattern::Failure}) {
    SCOPED_TRACE(int(p));
    const std::vector<RumblePulse> pulses = RumbleHapticsBackend::pulses(p);
    ASSERT_FALSE(pulses.empty());
    for (size_t i = 0; i < pulses.size(); ++i) {
      EXPECT_GE(pulses[i].low, 0.0f);
      EXPECT_LE(pulses[i].low, 1.0f);
      EXPECT_GE(pulses[i].high, 0.0f);
      EXPECT_LE(pulses[i].high, 1.0f);
      EXPECT_GT(pulses[i].milliseconds, 0);
      if (i + 1 < pulses.size()) {
        EXPECT_GT(pulses[i].gapMilliseconds, 0) << "pulses of a sequence are felt apart";
      } else {
        EXPECT_EQ(pulses[i].gapMilliseconds, 0) << "nothing waits after the last pulse";
      }
    }
  }
  using P = HapticPattern;
  EXPECT_EQ(RumbleHapticsBackend::pulses(P::Light).size(), 1u);
  EXPECT_EQ(RumbleHapticsBackend::pulses(P::Medium).size(), 1u);
  EXPECT_EQ(RumbleHapticsBackend::pulses(P::Heavy).size(), 1u);
  // Taps are ranked by motor strength alone; their lengths are not compared.
  EXPECT_LT(peak(RumbleHapticsBackend::pulses(P::Light)), peak(RumbleHapticsBackend::pulses(P::Medium)));
  EXPECT_LT(peak(RumbleHapticsBackend::pulses(P::Medium)), peak(RumbleHapticsBackend::pulses(P::Heavy)));
  EXPECT_GT(RumbleHapticsBackend::pulses(P::Success).size(), 1u);
  EXPECT_GT(RumbleHapticsBackend::pulses(P::Failure).size(), 1u);
}

}  // namespace
}  // namespace dw
