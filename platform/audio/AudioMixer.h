#pragma once
// Mixes voices into interleaved float frames. The SDL backend calls `mix` from its audio thread;
// everything else is called on the main thread, so the voice list is locked.

#include <mutex>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace dw {

/// A backend that renders its voices on demand, resampling by linear interpolation.
class AudioMixer : public AudioBackend {
public:
  /// Output format of `mix`.
  AudioMixer(int outputRate, int outputChannels);

  VoiceId play(const VoiceRequest& request) override;
  void stop(VoiceId voice) override;
  void setVoice(VoiceId voice, float volume, float pitch) override;
  bool isPlaying(VoiceId voice) const override;
  void setMasterVolume(float volume) override;

  /// Writes `frames` frames of `outputChannels` samples each, clipped to [-1, 1]; voices that end are
  /// dropped. Mono clips feed every output channel; stereo clips fold to mono on a mono output.
  void mix(float* out, int frames);
  int outputRate() const { return outputRate_; }
  int outputChannels() const { return outputChannels_; }

protected:
  void setOutputFormat(int outputRate, int outputChannels);

private:
  struct Voice {
    VoiceId id;
    std::shared_ptr<const AudioClip> clip;
    double position = 0;  // in clip frames
    float volume = 1, pitch = 1;
    bool loop = false;
  };
  /// Reads channel `c` of the output from the voice's clip at its position.
  float sample(const Voice& v, int c) const;

  mutable std::mutex mutex_;
  std::vector<Voice> voices_;
  VoiceId next_ = 1;
  float master_ = 1;
  int outputRate_, outputChannels_;
};

}  // namespace dw
