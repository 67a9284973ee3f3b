#pragma once
// The headless audio backend: plays nothing, records every request with the game time.

#include <map>
#include <vector>

#include "platform/audio/AudioBackend.h"

namespace dw {

class Time;

/// One request the recorder saw. `action` is "play", "oneShot", "stop", "volume" or "master".
struct AudioRecord {
  double time = 0;
  std::string action;
  std::string clip;
  float volume = 0;
  std::string source;
};

/// Records requests; a voice counts as playing for its clip's length (over the pitch) in real time,
/// as a device would play it, or until stopped when it loops.
class RecordingAudioBackend : public AudioBackend {
public:
  explicit RecordingAudioBackend(const Time& time) : time_(time) {}

  VoiceId play(const VoiceRequest& request) override;
  void stop(VoiceId voice) override;
  void setVoice(VoiceId voice, float volume, float pitch) override;
  bool isPlaying(VoiceId voice) const override;
  void setMasterVolume(float volume) override;

  const std::vector<AudioRecord>& records() const { return records_; }
  /// The records of one action, in order.
  std::vector<AudioRecord> records(const std::string& action) const;
  void clear() { records_.clear(); }

private:
  struct Voice {
    std::string clip, source;
    double length = 0;   // clip seconds at pitch 1
    double played = 0;   // clip seconds played up to `since`
    double since = 0;    // real time of the last pitch change
    float volume = 1, pitch = 1;
    bool loop = false;
  };
  double playedNow(const Voice& v) const;
  void record(const std::string& action, const std::string& clip, float volume, const std::string& source);

  const Time& time_;
  std::map<VoiceId, Voice> voices_;
  VoiceId next_ = 1;
  std::vector<AudioRecord> records_;
};

}  // namespace dw
