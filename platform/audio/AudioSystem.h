#pragma once
// The engine's audio service: owns the backend and the global volume and mute that a pause menu
// switches. Headless engines record; the desktop player sets its SDL backend before anything plays.

#include <memory>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Engine.h"

namespace dw {

class RecordingAudioBackend;

/// Reached with `engine.service<AudioSystem>()`; audio sources play through it.
class AudioSystem : public EngineService {
public:
  explicit AudioSystem(Engine& engine);
  ~AudioSystem() override;

  AudioBackend& backend() { return *backend_; }
  /// Voices started on the old backend are lost; set it before anything plays. Returns the old one (null
  /// when `backend` is), for a caller that lets it go in its own time.
  std::unique_ptr<AudioBackend> setBackend(std::unique_ptr<AudioBackend> backend);
  /// The recorder, when it is the backend.
  RecordingAudioBackend* recording() const { return recording_; }

  void setMuted(bool muted);
  bool muted() const { return muted_; }
  /// Scales every sound, 0 to 1.
  void setMasterVolume(float volume);
  float masterVolume() const { return masterVolume_; }

private:
  void applyMaster();

  std::unique_ptr<AudioBackend> backend_;
  RecordingAudioBackend* recording_ = nullptr;
  bool muted_ = false;
  float masterVolume_ = 1;
};

}  // namespace dw
