#include "platform/audio/AudioMixer.h"

#include <algorithm>
#include <cmath>

namespace dw {

AudioMixer::AudioMixer(int outputRate, int outputChannels) : outputRate_(outputRate), outputChannels_(outputChannels) {}

void AudioMixer::setOutputFormat(int outputRate, int outputChannels) {
  std::lock_guard lock(mutex_);
  outputRate_ = outputRate;
  outputChannels_ = outputChannels;
}

VoiceId AudioMixer::play(const VoiceRequest& request) {
  if (!request.clip || request.clip->frameCount() == 0) return 0;
  request.clip->samples();  // a synthesised clip is made here, on first play, not in the mixing callback
  std::lock_guard lock(mutex_);
  const VoiceId id = next_++;
  voices_.push_back({id, request.clip, 0.0, request.volume, request.pitch, request.loop});
  return id;
}

void AudioMixer::stop(VoiceId voice) {
  std::lock_guard lock(mutex_);
  std::erase_if(voices_, [voice](const Voice& v) { return v.id == voice; });
}

void AudioMixer::setVoice(VoiceId voice, float volume, float pitch) {
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_)
    if (v.id == voice) {
      v.volume = volume;
      v.pitch = pitch;
    }
}

bool AudioMixer::isPlaying(VoiceId voice) const {
  std::lock_guard lock(mutex_);
  return std::any_of(voices_.begin(), voices_.end(), [voice](const Voice& v) { return v.id == voice; });
}

void AudioMixer::setMasterVolume(float volume) {
  std::lock_guard lock(mutex_);
  master_ = volume;
}

float AudioMixer::sample(const Voice& v, int c) const {
  const AudioClip& clip = *v.clip;
  const size_t frames = clip.frameCount();
  const size_t i0 = size_t(v.position);
  size_t i1 = i0 + 1;
  if (i1 >= frames) i1 = v.loop ? 0 : frames - 1;
  const float t = float(v.position - double(i0));
  const std::vector<float>& samples = clip.samples();
  auto read = [&](size_t frame) {
    const float* f = &samples[frame * size_t(clip.channels)];
    if (clip.channels == 1) return f[0];
    return outputChannels_ == 1 ? 0.5f * (f[0] + f[1]) : f[std::min(c, 1)];
  };
  return read(i0) + (read(i1) - read(i0)) * t;
}

void AudioMixer::mix(float* out, int frames) {
  std::fill(out, out + size_t(frames) * size_t(outputChannels_), 0.0f);
  std::lock_guard lock(mutex_);
  for (Voice& v : voices_) {
    const double frameCount = double(v.clip->frameCount());
    // A 22050 Hz clip on a 48000 Hz output advances about 0.459 clip frames per output frame.
    // Negative pitch counts as 0, which holds the voice in place without ending it.
    const double step = double(v.clip->sampleRate) / outputRate_ * std::max(0.0f, v.pitch);
    for (int f = 0; f < frames && v.position < frameCount; ++f) {
      for (int c = 0; c < outputChannels_; ++c) out[size_t(f) * size_t(outputChannels_) + size_t(c)] += sample(v, c) * v.volume;
      v.position += step;
      // fmod keeps the fraction, so the loop stays in time: 100.3 in a 100-frame clip becomes 0.3.
      if (v.loop && v.position >= frameCount) v.position = std::fmod(v.position, frameCount);
    }
  }
  std::erase_if(voices_, [](const Voice& v) { return v.position >= double(v.clip->frameCount()); });
  // Clipping waits until all voices are summed and scaled. A master of 0 silences the output while
  // positions still advance.
  for (size_t i = 0; i < size_t(frames) * size_t(outputChannels_); ++i) out[i] = std::clamp(out[i] * master_, -1.0f, 1.0f);
}

}  // namespace dw
