#pragma once
// A sound emitter on an object: one main clip (play, stop, loop) plus fire-and-forget one-shots.

#include <algorithm>
#include <memory>
#include <vector>

#include "platform/audio/AudioBackend.h"
#include "platform/core/Component.h"

namespace dw {

class AudioSystem;

/// Plays clips through the engine's AudioSystem. Volume, pitch and mute may change while playing
/// (a tween fading the volume, say); the sounds follow at the end of each frame.
class AudioSource : public Component {
public:
  AssetRef<AudioClip> clip;
  float volume = 1;
  float pitch = 1;
  bool loop = false;
  bool playOnAwake = false;
  bool mute = false;

  static void reflect(TypeBuilder& t);

  /// Every time the source becomes active and enabled: plays `clip` when `playOnAwake`.
  void onEnable() override;
  /// Every frame after tweens: passes volume, pitch and mute changes to the playing sounds.
  void lateUpdate() override;
  /// When disabled, deactivated or destroyed: stops every sound.
  void onDisable() override;

  /// Restarts the main clip; nothing when there is none.
  void play();
  /// Plays a clip once at volume × `volumeScale`, over whatever else is playing.
  void playOneShot(std::shared_ptr<const AudioClip> oneShot, float volumeScale = 1);
  void playOneShot(const AssetRef<AudioClip>& oneShot, float volumeScale = 1) { playOneShot(oneShot.asset, volumeScale); }
  /// Stops the main clip and the one-shots.
  void stop();
  /// True while the main clip or a one-shot is sounding.
  bool isPlaying() const;

  float getVolume() const { return volume; }
  void setVolume(float value) { volume = value; }

private:
  struct Playing {
    VoiceId voice;
    float scale;  // one-shot volume scale; 1 for the main clip
  };
  /// The engine's audio system; null when it was never made and `make` is false.
  AudioSystem* system(bool make) const;
  VoiceId start(const std::shared_ptr<const AudioClip>& c, float scale, bool looping, bool oneShot);
  float effectiveVolume() const { return mute ? 0.0f : std::max(0.0f, volume); }

  VoiceId main_ = 0;
  std::vector<Playing> oneShots_;
  float sentVolume_ = -1, sentPitch_ = -1;
};

}  // namespace dw
