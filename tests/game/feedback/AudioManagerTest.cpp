// The sound-effect player: the sound table, the "sfx" switch, overlapping effects and the ambient
// fade-in.

#include "game/feedback/AudioManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "platform/audio/AudioSource.h"
#include "platform/audio/AudioSystem.h"
#include "platform/audio/RecordingAudioBackend.h"
#include "platform/core/GameObject.h"
#include "support/HeadlessWorld.h"

namespace dw {
namespace {

const char* kAudioScene = R"({"name": "Sound", "objects": [
  {"template": "Audio/AudioManager", "name": "AudioManager"},
  {"name": "Surf", "components": [{"component": "AudioSource", "clip": "Audio/Sfx/Splash", "loop": true,
                                   "playOnAwake": true}, {"component": "AutoActivateSound"}]}]})";

constexpr size_t kTableSize = 20;  // indices 0 to 19 are used or reserved

class AudioManagerTest : public ::testing::Test {
protected:
  void TearDown() override { AudioManager::instance = nullptr; }
  void load() {
    ASSERT_TRUE(world.loadScene(kAudioScene, "sound.json")) << world.log().lines().back().message;
    ASSERT_TRUE(AudioManager::instance);
  }
  std::vector<AudioRecord> oneShots() {
    return world.engine().service<AudioSystem>().recording()->records("oneShot");
  }

  HeadlessWorld world;
};

TEST_F(AudioManagerTest, EveryIndexHasItsOwnShortCleanClip) {
  load();
  const std::vector<AssetRef<AudioClip>>& table = AudioManager::instance->audioClips;
  ASSERT_EQ(table.size(), kTableSize);
  for (size_t i = 0; i < table.size(); ++i) {
    SCOPED_TRACE(table[i].path);
    ASSERT_TRUE(table[i]);
    const AudioClip& clip = *table[i].get();
    EXPECT_GT(clip.length(), 0.03);
    EXPECT_LT(clip.length(), 1.0);
    float peak = 0;
    for (float s : clip.samples()) peak = std::max(peak, std::abs(s));
    EXPECT_LE(peak, 0.8f + 1e-5f);  // never clipped, with headroom for overlaps
    EXPECT_GT(peak, 0.3f);          // and clearly audible
    EXPECT_LT(std::abs(clip.samples().back()), 0.02f);  // ends without a click
    for (size_t j = 0; j < i; ++j) EXPECT_NE(clip.samples(), table[j]->samples()) << "same as " << table[j].path;
  }
}

TEST_F(AudioManagerTest, EffectsPlayOnTheSharedChannelAndOverlap) {
  load();
  world.stepFrames(1);
  AudioManager::instance->PlaySFX(9);
  AudioManager::instance->PlaySFX(13);  // a goblin's death, in the same frame
  const std::vector<AudioRecord> played = oneShots();
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[0].clip, AudioManager::instance->audioClips[9]->name);
  EXPECT_EQ(played[1].clip, AudioManager::instance->audioClips[13]->name);
  EXPECT_EQ(played[0].source, played[1].source);
  EXPECT_EQ(played[0].time, played[1].time);

  AudioManager::instance->PlaySFX(int(kTableSize));
  AudioManager::instance->PlaySFX(-1);
  EXPECT_EQ(oneShots().size(), 2u);
  EXPECT_TRUE(world.log().contains("AudioManager: no clip number 20 in the sound table"));
}

struct SwitchCase {
  const char* name;
  std::optional<int> stored;
  bool sceneOn;
  bool plays;
};

TEST_F(AudioManagerTest, TheStoredSfxSwitchDecides) {
  const std::vector<SwitchCase> cases = {
      {"nothing stored", std::nullopt, false, true},
      {"switched on", 1, false, true},
      {"switched off", 0, true, false},
      {"another value keeps the scene's setting on", 5, true, true},
      {"another value keeps the scene's setting off", 5, false, false},
  };
  for (const SwitchCase& c : cases) {
    SCOPED_TRACE(c.name);
    AudioManager::instance = nullptr;
    HeadlessWorld run;
    if (c.stored) run.store().setInt("sfx", *c.stored);
    std::string scene = kAudioScene;
    scene.replace(scene.find("\"AudioManager\"}"), 15,
                  std::string("\"AudioManager\", \"overrides\": {\"\": {\"AudioManager\": {\"isSFXOn\": ") +
                      (c.sceneOn ? "true" : "false") + "}}}}");
    ASSERT_TRUE(run.loadScene(scene, "sound.json")) << run.log().lines().back().message;
    AudioManager::instance->PlaySFX(0);
    EXPECT_EQ(run.engine().service<AudioSystem>().recording()->records("oneShot").size(), c.plays ? 1u : 0u);
    EXPECT_EQ(AudioManager::instance->isSFXOn, c.plays);
  }
}

TEST_F(AudioManagerTest, ASecondManagerGoesAndTheFirstOutlivesItsScene) {
  load();
  AudioManager* first = AudioManager::instance.get();
  ASSERT_TRUE(world.loadScene(R"({"name": "Next", "objects": [
    {"template": "Audio/AudioManager", "name": "AudioManager"}]})", "next.json"));
  world.stepFrames(1);
  EXPECT_EQ(AudioManager::instance.get(), first);
  EXPECT_EQ(world.engine().findObjectsOfType<AudioManager>(true).size(), 1u);
}

TEST_F(AudioManagerTest, AnAmbientSoundFadesInAfterHalfASecond) {
  load();
  AudioSource& surf = *world.engine().find("Surf")->getComponent<AudioSource>();
  EXPECT_FLOAT_EQ(surf.getVolume(), 0);
  world.runFor(0.45);
  EXPECT_FLOAT_EQ(surf.getVolume(), 0);
  world.runFor(0.55);  // half a second into the 3 s fade
  const float early = surf.getVolume();
  EXPECT_GT(early, 0);
  world.runFor(1.0);
  EXPECT_GT(surf.getVolume(), early);
  EXPECT_LT(surf.getVolume(), 1);
  world.runFor(1.6);
  EXPECT_FLOAT_EQ(surf.getVolume(), 1);
}

}  // namespace
}  // namespace dw
