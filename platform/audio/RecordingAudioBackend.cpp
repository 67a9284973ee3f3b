/*
 * Stands in for a device by logging requests and working out from the clock whether each voice
 * would still be sounding. Log entries carry time(), while voice progress follows unscaledTime().
 * No update call is needed, since progress is computed when asked for.
 */
#include "platform/audio/RecordingAudioBackend.h"

#include "platform/core/Time.h"

namespace dw {

void RecordingAudioBackend::record(const std::string& action, const std::string& clip, float volume,
                                   const std::string& source) {
  records_.push_back({time_.time(), action, clip, volume, source});
}

VoiceId RecordingAudioBackend::play(const VoiceRequest& request) {
  if (!request.clip) return 0;
  // Voices that end on their own are not otherwise removed unless stop is called, so the map is
  // pruned here.
  std::erase_if(voices_, [this](const auto& entry) { return !isPlaying(entry.first); });  // ended sounds
  const VoiceId id = next_++;
  Voice v;
  v.clip = request.clip->name;
  v.source = request.source;
  v.length = request.clip->length();
  v.since = time_.unscaledTime();
  v.volume = request.volume;
  v.pitch = request.pitch;
  v.loop = request.loop;
  record(request.oneShot ? "oneShot" : "play", v.clip, v.volume, v.source);
  voices_[id] = std::move(v);
  return id;
}

void RecordingAudioBackend::stop(VoiceId voice) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  // Stopping a voice that has already ended removes it without a record.
  if (isPlaying(voice)) record("stop", it->second.clip, it->second.volume, it->second.source);
  voices_.erase(it);
}

double RecordingAudioBackend::playedNow(const Voice& v) const {
  // With 1 s already played and 0.5 s elapsed at pitch 2, the result is 2 clip seconds.
  return v.played + (time_.unscaledTime() - v.since) * v.pitch;
}

void RecordingAudioBackend::setVoice(VoiceId voice, float volume, float pitch) {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return;
  Voice& v = it->second;
  // Progress is banked at the old pitch before the new one is stored; otherwise the time already
  // elapsed would be counted at the new pitch.
  v.played = playedNow(v);
  v.since = time_.unscaledTime();
  v.pitch = pitch;
  // A change of pitch alone leaves no record.
  if (volume != v.volume) record("volume", v.clip, volume, v.source);
  v.volume = volume;
}

bool RecordingAudioBackend::isPlaying(VoiceId voice) const {
  auto it = voices_.find(voice);
  if (it == voices_.end()) return false;
  return it->second.loop || playedNow(it->second) < it->second.length;
}

void RecordingAudioBackend::setMasterVolume(float volume) { record("master", "", volume, ""); }

std::vector<AudioRecord> RecordingAudioBackend::records(const std::string& action) const {
  std::vector<AudioRecord> out;
  for (auto& r : records_)
    if (r.action == action) out.push_back(r);
  return out;
}

}  // namespace dw
