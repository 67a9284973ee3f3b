/*
 * Follows sounds from AudioSource components to the audio backend, which here records each request
 * instead of playing it. The fixture writes clip descriptions, loads a scene and keeps pointers to
 * its two sources and to the recorder. Tests then act on the sources, step the world and compare
 * the records. The ambience starts while the scene loads, so its play is the first record in every
 * test.
 */
#include <gtest/gtest.h>

#include "AudioTesting.h"
#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "support/HeadlessWorld.h"

namespace dw {
namespace {

using namespace testing_audio;

/// A scene with a looping ambience that starts itself and an effect channel, on recording audio.
class AudioSourceFixture : public ::testing::Test {
protected:
  void SetUp() override {
    // The clips must exist before the scene is loaded, since the scene refers to them and one
    // starts playing at once.
    assets.write("Audio/Waves.json", R"({"waveform": "Noise", "duration": 2})");
    assets.write("Audio/Chop.json", R"({"duration": 0.25})");
    assets.write("Audio/Coin.json", R"({"duration": 0.5, "frequency": 880})");
    ASSERT_TRUE(world.loadScene(R"({"objects": [
      {"name": "Ocean", "components": [
        {"component": "AudioSource", "clip": "Audio/Waves", "loop": true, "playOnAwake": true, "volume": 0.5}]},
      {"name": "Audio", "children": [{"name": "SFX", "components": [
        {"component": "AudioSource", "clip": "Audio/Chop"}]}]}]})"));
    ocean = world.engine().find("Ocean")->getComponent<AudioSource>();
    sfx = world.engine().find("Audio/SFX")->getComponent<AudioSource>();
    recorder = world.engine().service<AudioSystem>().recording();
    ASSERT_TRUE(ocean);
    ASSERT_TRUE(sfx);
    ASSERT_TRUE(recorder);
  }
  // Flattens each record to action, clip and source path, so order and origin are checked in one
  // comparison.
  std::vector<std::string> actions() const {
    std::vector<std::string> out;
    for (const AudioRecord& r : recorder->records()) out.push_back(r.action + " " + r.clip + " " + r.source);
    return out;
  }

  // Declared before the world, so the files outlive it: members are destroyed in reverse order.
  ScratchResources assets{"dw-audio-source"};
  HeadlessWorld world;
  AudioSource* ocean = nullptr;
  AudioSource* sfx = nullptr;
  RecordingAudioBackend* recorder = nullptr;
};

TEST_F(AudioSourceFixture, PlayOneShotAndStopAreRecordedWithTimesAndVolumes) {
  EXPECT_TRUE(ocean->isPlaying());
  EXPECT_FALSE(sfx->isPlaying());
  world.runFor(1.0);
  sfx->play();
  auto coin = Resources::load<AudioClip>("Audio/Coin");
  sfx->playOneShot(coin, 0.4f);
  sfx->playOneShot(coin, 0.4f);  // the same sound twice in one frame overlaps
  world.runFor(0.1);
  ocean->stop();

  const auto& r = recorder->records();
  // Stops the test on a wrong count, because the checks below index up to r[4].
  ASSERT_EQ(r.size(), 5u);
  EXPECT_EQ(actions(), (std::vector<std::string>{"play Waves Ocean", "play Chop Audio/SFX", "oneShot Coin Audio/SFX",
                                                  "oneShot Coin Audio/SFX", "stop Waves Ocean"}));
  EXPECT_DOUBLE_EQ(r[0].time, 0);
  EXPECT_FLOAT_EQ(r[0].volume, 0.5f);
  EXPECT_NEAR(r[1].time, 1.0, 1e-9);
  EXPECT_FLOAT_EQ(r[2].volume, 0.4f);
  // The run ends on a whole frame, so the stop may miss 1.1 s by about one frame.
  EXPECT_NEAR(r[4].time, 1.1, 1.0 / 55);
  EXPECT_FALSE(ocean->isPlaying());
}

TEST_F(AudioSourceFixture, SoundsEndAfterTheirLengthInRealTimeAndLoopsDoNot) {
  sfx->pitch = 2;  // the 0.25 s clip lasts 0.125 s
  sfx->play();
  // Checked on both sides of 0.125 s, at about 0.1 and 0.15 s.
  world.runFor(0.1);
  EXPECT_TRUE(sfx->isPlaying());
  world.runFor(0.05);
  EXPECT_FALSE(sfx->isPlaying());

  // Restored so that the timing below can rely on Coin's own 0.5 s, which 0.6 s outlasts.
  sfx->pitch = 1;
  sfx->playOneShot(Resources::load<AudioClip>("Audio/Coin"));
  world.engine().time().timeScale = 0;  // a paused game still hears its sounds end
  world.stepFrames(33);                  // 0.6 s of real time
  EXPECT_FALSE(sfx->isPlaying());
  EXPECT_TRUE(ocean->isPlaying());
}

TEST_F(AudioSourceFixture, VolumeChangesWhilePlayingReachTheSoundOncePerChange) {
  world.stepFrames(1);
  // The second 0.3 changes nothing and must not be sent, so four steps give three records.
  for (float v : {0.4f, 0.3f, 0.3f, 0.0f}) {
    ocean->setVolume(v);
    world.stepFrames(1);
  }
  ocean->mute = true;  // already silent: nothing new to send
  world.stepFrames(1);
  ocean->mute = false;
  // Set through the field, not setVolume, and still sent on the next frame. Unmuting in the same
  // frame adds no record of its own.
  ocean->volume = 0.9f;
  world.stepFrames(1);
  std::vector<float> sent;
  for (const AudioRecord& r : recorder->records("volume")) sent.push_back(r.volume);
  EXPECT_EQ(sent, (std::vector<float>{0.4f, 0.3f, 0.0f, 0.9f}));
}

TEST_F(AudioSourceFixture, DeactivatingStopsAndReactivatingPlaysOnAwakeAgain) {
  world.stepFrames(2);
  // Takes effect at once, with no frame in between, and so does the reactivation below.
  ocean->gameObject().setActive(false);
  EXPECT_FALSE(ocean->isPlaying());
  ocean->gameObject().setActive(true);
  EXPECT_TRUE(ocean->isPlaying());
  EXPECT_EQ(actions(), (std::vector<std::string>{"play Waves Ocean", "stop Waves Ocean", "play Waves Ocean"}));
  sfx->play();
  // Destroying the object ends its sound too; `sfx` must not be used after this.
  world.engine().destroy(&sfx->gameObject());
  EXPECT_EQ(recorder->records().back().action, "stop");
}

TEST_F(AudioSourceFixture, MuteAndMasterVolumeGoToTheBackend) {
  AudioSystem& audio = world.engine().service<AudioSystem>();
  audio.setMuted(true);
  audio.setMuted(true);
  EXPECT_TRUE(audio.muted());
  audio.setMasterVolume(0.6f);  // remembered while muted
  audio.setMuted(false);
  audio.setMasterVolume(3);
  std::vector<float> master;
  for (const AudioRecord& r : recorder->records("master")) master.push_back(r.volume);
  // Five calls give four records: the three made while muted send 0 twice between them, unmuting
  // sends the remembered 0.6, and 3 is limited to 1.
  EXPECT_EQ(master, (std::vector<float>{0, 0, 0.6f, 1}));
  EXPECT_FLOAT_EQ(audio.masterVolume(), 1);
}

TEST_F(AudioSourceFixture, OperationsByNameDriveTheSource) {
  ASSERT_TRUE(callOperation(*sfx, "Play", {}));
  ASSERT_TRUE(callOperation(*sfx, "SetVolume", 0.25f));
  // A new volume reaches the backend during a frame, so one has to pass before Stop for the volume
  // record to appear.
  world.stepFrames(1);
  ASSERT_TRUE(callOperation(*sfx, "Stop", {}));
  EXPECT_EQ(actions(), (std::vector<std::string>{"play Waves Ocean", "play Chop Audio/SFX", "volume Chop Audio/SFX",
                                                  "stop Chop Audio/SFX"}));
}

}  // namespace
}  // namespace dw
