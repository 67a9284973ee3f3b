/*
 * Connects a component's clip settings to voices on the AudioSystem's backend. play and
 * playOneShot both go through start, which builds the request; the returned ids are kept so that
 * stop, isPlaying and lateUpdate can address those voices later. lateUpdate also forgets voices
 * that have ended.
 */
#include "platform/audio/AudioSource.h"

#include "platform/audio/AudioSystem.h"
#include "platform/core/GameObject.h"

namespace dw {

void AudioSource::reflect(TypeBuilder& t) {
  t.field("clip", &AudioSource::clip)
      .field("volume", &AudioSource::volume)
      .field("pitch", &AudioSource::pitch)
      .field("loop", &AudioSource::loop)
      .field("playOnAwake", &AudioSource::playOnAwake)
      .field("mute", &AudioSource::mute)
      .op("Play", &AudioSource::play)
      .op("Stop", &AudioSource::stop)
      .op("SetVolume", &AudioSource::setVolume);
}

AudioSystem* AudioSource::system(bool make) const {
  // Callers that only stop or query pass false, so they do not create the service just to find
  // nothing playing.
  return make ? &engine().service<AudioSystem>() : engine().findService<AudioSystem>();
}

void AudioSource::onEnable() {
  if (playOnAwake) play();
}

VoiceId AudioSource::start(const std::shared_ptr<const AudioClip>& c, float scale, bool looping, bool oneShot) {
  VoiceRequest request;
  request.clip = c;
  request.volume = effectiveVolume() * scale;
  request.pitch = pitch;
  request.loop = looping;
  request.oneShot = oneShot;
  request.source = gameObject().path();
  // Kept without `scale`, because lateUpdate compares it with effectiveVolume() and applies each
  // one-shot's scale itself.
  sentVolume_ = effectiveVolume();
  sentPitch_ = pitch;
  return system(true)->backend().play(request);
}

void AudioSource::play() {
  // With no clip set, this returns before the stop below, so a main clip already sounding carries
  // on.
  if (!clip.asset) return;
  if (main_) system(true)->backend().stop(main_);
  main_ = start(clip.asset, 1, loop, false);
}

void AudioSource::playOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale) {
  if (!oneShot) return;
  // An id of 0 means the backend did not play it, so there is nothing to track.
  if (const VoiceId v = start(oneShot, volumeScale, false, true)) oneShots_.push_back({v, volumeScale});
}

void AudioSource::stop() {
  AudioSystem* audio = system(false);
  if (audio) {
    if (main_) audio->backend().stop(main_);
    for (const Playing& p : oneShots_) audio->backend().stop(p.voice);
  }
  main_ = 0;
  oneShots_.clear();
}

bool AudioSource::isPlaying() const {
  AudioSystem* audio = system(false);
  if (!audio) return false;
  if (main_ && audio->backend().isPlaying(main_)) return true;
  return std::any_of(oneShots_.begin(), oneShots_.end(),
                     [&](const Playing& p) { return audio->backend().isPlaying(p.voice); });
}

void AudioSource::lateUpdate() {
  AudioSystem* audio = system(false);
  if (!audio || (!main_ && oneShots_.empty())) return;
  AudioBackend& backend = audio->backend();
  // Ended voices are dropped before the early return below, so they are forgotten even when volume
  // and pitch stay the same.
  std::erase_if(oneShots_, [&](const Playing& p) { return !backend.isPlaying(p.voice); });
  if (main_ && !backend.isPlaying(main_)) main_ = 0;
  if (effectiveVolume() == sentVolume_ && pitch == sentPitch_) return;
  sentVolume_ = effectiveVolume();
  sentPitch_ = pitch;
  if (main_) backend.setVoice(main_, effectiveVolume(), pitch);
  // A source at volume 0.5 with a one-shot scale of 0.4 sends 0.2.
  for (const Playing& p : oneShots_) backend.setVoice(p.voice, effectiveVolume() * p.scale, pitch);
}

void AudioSource::onDisable() { stop(); }

DW_REGISTER_COMPONENT(AudioSource);

}  // namespace dw
