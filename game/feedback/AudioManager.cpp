#include "game/feedback/AudioManager.h"

#include "platform/audio/AudioSource.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/store/Store.h"
#include "platform/tween/Tweens.h"

namespace dw {

namespace {
constexpr float kFadeInDelay = 0.5f, kFadeInSeconds = 3;

/// The root of `object`'s hierarchy.
GameObject& root(GameObject& object) {
  GameObject* o = &object;
  while (o->parent()) o = o->parent();
  return *o;
}
}  // namespace

Ref<AudioManager> AudioManager::instance;

void AudioManager::reflect(TypeBuilder& t) {
  t.field("audioSourceSFX", &AudioManager::audioSourceSFX)
      .field("audioClips", &AudioManager::audioClips)
      .field("bgms", &AudioManager::bgms)
      .field("isBGMOn", &AudioManager::isBGMOn)
      .field("isSFXOn", &AudioManager::isSFXOn)
      .op("PlaySFX", static_cast<void (AudioManager::*)(int)>(&AudioManager::PlaySFX));
}

void AudioManager::awake() {
  if (instance && instance.get() != this) {
    engine().destroy(&gameObject());
    return;
  }
  instance = this;
  engine().dontDestroyOnLoad(root(gameObject()));
  // 1 (or nothing stored) switches on and 0 off; any other value keeps the scene's setting.
  Store& store = engine().store();
  const auto readSwitch = [&store](const char* key, bool& flag) {
    const int value = store.getInt(key, 1);
    if (value == 1 || value == 0) flag = value == 1;
  };
  readSwitch("bgm", isBGMOn);
  readSwitch("sfx", isSFXOn);
}

void AudioManager::PlaySFX(int index) {
  if (!isSFXOn) return;
  if (index < 0 || index >= int(audioClips.size())) {
    logWarning(gameObject().path() + ": AudioManager: no clip number " + std::to_string(index) + " in the sound table");
    return;
  }
  PlaySFX(audioClips[size_t(index)]);
}

void AudioManager::PlaySFX(const AssetRef<AudioClip>& clip) {
  if (!isSFXOn || !clip) return;
  if (AudioSource* channel = audioSourceSFX.get()) channel->playOneShot(clip);
}

void AutoActivateSound::awake() {
  AudioSource* source = gameObject().getComponent<AudioSource>();
  if (!source) return;
  source->setVolume(0);  // silent until the fade begins
  tween::to<float>(
      source, [] { return 0.0f; }, [s = Ref<AudioSource>(source)](const float& v) { if (s) s->setVolume(v); }, 1.0f,
      kFadeInSeconds)
      .from(0.0f)
      .setDelay(kFadeInDelay);
}

DW_REGISTER_COMPONENT(AudioManager);
DW_REGISTER_COMPONENT(AutoActivateSound);

}  // namespace dw
