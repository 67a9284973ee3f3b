#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "platform/audio/AudioMixer.h"
#include "platform/audio/AudioSystem.h"
#include "platform/render/SdlAudioBackend.h"
#include "support/HeadlessWorld.h"

namespace dw {
namespace {

std::shared_ptr<const AudioClip> constantClip(int rate, int channels, std::vector<float> frame, size_t frames) {
  std::vector<float> samples;
  for (size_t i = 0; i < frames; ++i) samples.insert(samples.end(), frame.begin(), frame.end());
  auto clip = std::make_shared<AudioClip>(rate, channels, std::move(samples));
  clip->name = "Constant";
  return clip;
}

TEST(AudioMixer, MixesVolumesChannelsAndMasterAndClips) {
  AudioMixer mixer(1000, 2);
  // The mono voice gives 0.5 x 0.5 = 0.25 on both output channels, and the stereo voice adds 0.2
  // on the left and -0.2 on the right.
  const VoiceId mono = mixer.play({constantClip(1000, 1, {0.5f}, 100), 0.5f, 1, false, false, "A"});
  mixer.play({constantClip(1000, 2, {0.2f, -0.2f}, 100), 1, 1, false, false, "B"});
  std::vector<float> out(20);
  mixer.mix(out.data(), 10);
  EXPECT_FLOAT_EQ(out[0], 0.25f + 0.2f);
  EXPECT_FLOAT_EQ(out[1], 0.25f - 0.2f);

  mixer.setVoice(mono, 4, 1);
  // The master volume has to apply before clipping: clipping 2.2 first would leave 0.5 on the left
  // instead of 1.
  mixer.setMasterVolume(0.5f);
  mixer.mix(out.data(), 10);
  EXPECT_FLOAT_EQ(out[0], 1);     // (2 + 0.2) x 0.5, clipped
  EXPECT_FLOAT_EQ(out[1], 0.9f);  // (2 - 0.2) x 0.5
  mixer.setMasterVolume(0);
  mixer.mix(out.data(), 10);
  EXPECT_FLOAT_EQ(out[0], 0);
}

TEST(AudioMixer, VoicesEndAfterTheirFramesAtTheirPitchUnlessLooping) {
  struct Case {
    int clipRate;
    float pitch;
    bool loop;
    // The clip has 100 frames. Pitch 2 uses two of them per output frame, and a 500 Hz clip in a
    // 1000 Hz mixer uses half of one, giving 50 and 200.
    int framesUntilSilent;  // -1: never
  } cases[] = {{1000, 1, false, 100}, {1000, 2, false, 50}, {500, 1, false, 200}, {1000, 1, true, -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.clipRate << " Hz, pitch " << c.pitch << (c.loop ? ", looping" : ""));
    AudioMixer mixer(1000, 1);
    const VoiceId v = mixer.play({constantClip(c.clipRate, 1, {0.5f}, 100), 1, c.pitch, c.loop, false, "A"});
    std::vector<float> out(1);
    int sounding = 0;
    // Mixes one frame at a time to count exactly; 400 is well beyond the longest voice that ends.
    for (int i = 0; i < 400; ++i) {
      mixer.mix(out.data(), 1);
      sounding += out[0] > 0;
    }
    EXPECT_EQ(sounding, c.framesUntilSilent < 0 ? 400 : c.framesUntilSilent);
    EXPECT_EQ(mixer.isPlaying(v), c.loop);
  }
}

TEST(AudioMixer, StopSilencesOnlyThatVoice) {
  AudioMixer mixer(1000, 1);
  // Both voices loop, so only stop can silence one.
  const VoiceId a = mixer.play({constantClip(1000, 1, {0.25f}, 100), 1, 1, true, false, "A"});
  const VoiceId b = mixer.play({constantClip(1000, 1, {0.5f}, 100), 1, 1, true, true, "B"});
  mixer.stop(a);
  float out = 0;
  mixer.mix(&out, 1);
  EXPECT_FLOAT_EQ(out, 0.5f);
  EXPECT_FALSE(mixer.isPlaying(a));
  EXPECT_TRUE(mixer.isPlaying(b));
  // A request without a clip starts nothing and returns 0, the id that means no voice.
  EXPECT_EQ(mixer.play(VoiceRequest{}), 0u);
}

// No sound device here: SDL runs on its dummy driver, which still consumes audio in real time.
TEST(SdlAudioBackend, FallsBackToTheDummyDriverAndPlaysThroughIt) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  HeadlessWorld world;
  AudioSystem& audio = world.engine().service<AudioSystem>();
  auto opened = SdlAudioBackend::open();
  SdlAudioBackend* sdl = opened.get();
  audio.setBackend(std::move(opened));
  EXPECT_EQ(audio.recording(), nullptr);
  ASSERT_TRUE(sdl->waitUntilOpen());
  EXPECT_EQ(world.log().count("using SDL's dummy audio driver"), 1u);
  EXPECT_EQ(sdl->driver(), "dummy");

  const VoiceId looping = sdl->play({constantClip(8000, 1, {0.1f}, 80), 1, 1, true, false, "Ocean"});
  const VoiceId once = sdl->play({constantClip(8000, 1, {0.1f}, 400), 1, 1, false, false, "Chop"});  // 50 ms
  ASSERT_NE(once, 0u);
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
  while (sdl->isPlaying(once) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_FALSE(sdl->isPlaying(once));
  EXPECT_TRUE(sdl->isPlaying(looping));
  audio.setMuted(true);
  sdl->stop(looping);
  EXPECT_FALSE(sdl->isPlaying(looping));
}

// A session's ending has the device close on its own thread, even while it is still being looked for:
// nothing plays from then on, and the backend goes without a hang.
TEST(SdlAudioBackend, ClosingBegunStopsThePlayingEvenBeforeTheDeviceOpened) {
  setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
  HeadlessWorld world;
  for (bool waitForDevice : {true, false}) {
    SCOPED_TRACE(waitForDevice ? "closing an open device" : "closing while the device opens");
    std::unique_ptr<SdlAudioBackend> sdl = SdlAudioBackend::open();
    if (waitForDevice) {
      ASSERT_TRUE(sdl->waitUntilOpen());
    }
    sdl->beginClosing();
    const VoiceId once = sdl->play({constantClip(8000, 1, {0.1f}, 80), 1, 1, false, false, "Chop"});  // 10 ms
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    EXPECT_TRUE(sdl->isPlaying(once)) << "the closed device still mixed";
    sdl.reset();
  }
}

}  // namespace
}  // namespace dw
