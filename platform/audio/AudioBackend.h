#pragma once
// What the audio system plays sounds through: a real device, or a recorder for headless runs.

#include <cstdint>
#include <memory>
#include <string>

#include "platform/audio/AudioClip.h"

namespace dw {

/// Names one playing sound; 0 is no sound.
using VoiceId = uint64_t;

/// One sound to start.
struct VoiceRequest {
  std::shared_ptr<const AudioClip> clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  /// Fire-and-forget, from playOneShot.
  bool oneShot = false;
  /// Path of the object that plays it, for records and messages.
  std::string source;
};

/// Plays voices. Called on the main thread only; a backend that mixes on another thread locks.
class AudioBackend {
public:
  virtual ~AudioBackend() = default;
  /// Starts a voice; returns 0 when it cannot play.
  virtual VoiceId play(const VoiceRequest& request) = 0;
  virtual void stop(VoiceId voice) = 0;
  virtual void setVoice(VoiceId voice, float volume, float pitch) = 0;
  /// False once the voice ended, was stopped or never existed.
  virtual bool isPlaying(VoiceId voice) const = 0;
  /// Scales every voice; 0 while muted.
  virtual void setMasterVolume(float volume) = 0;
};

}  // namespace dw
