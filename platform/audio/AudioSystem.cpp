#include "platform/audio/AudioSystem.h"

#include <algorithm>

#include "platform/audio/RecordingAudioBackend.h"

namespace dw {

AudioSystem::AudioSystem(Engine& engine) {
  auto recorder = std::make_unique<RecordingAudioBackend>(engine.time());
  recording_ = recorder.get();
  backend_ = std::move(recorder);
}

AudioSystem::~AudioSystem() = default;

std::unique_ptr<AudioBackend> AudioSystem::setBackend(std::unique_ptr<AudioBackend> backend) {
  if (!backend) return nullptr;
  recording_ = dynamic_cast<RecordingAudioBackend*>(backend.get());
  std::swap(backend_, backend);
  applyMaster();
  return backend;
}

void AudioSystem::setMuted(bool muted) {
  if (muted == muted_) return;
  muted_ = muted;
  applyMaster();
}

void AudioSystem::setMasterVolume(float volume) {
  masterVolume_ = std::clamp(volume, 0.0f, 1.0f);
  applyMaster();
}

void AudioSystem::applyMaster() { backend_->setMasterVolume(muted_ ? 0.0f : masterVolume_); }

}  // namespace dw
