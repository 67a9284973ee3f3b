/*
 * Holds the first AudioManager to wake as the shared instance; PlaySFX accepts an index and does
 * nothing.
 */
#include "game/feedback/AudioManager.h"

namespace dw {

Ref<AudioManager> AudioManager::instance;

void AudioManager::awake() {
  if (!instance) instance = this;
}

void AudioManager::PlaySFX(int /*index*/) {}

void AudioManager::reflect(TypeBuilder& t) { t.op("PlaySFX", &AudioManager::PlaySFX); }

DW_REGISTER_COMPONENT(AudioManager);

}  // namespace dw
