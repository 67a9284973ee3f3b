#pragma once
// The one sound-effect player of the game: callers name an effect by its index in the sound table.

#include <vector>

#include "platform/audio/AudioClip.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class AudioSource;

/// Plays sound effects by index on the shared effect channel; it survives scene changes.
class AudioManager : public Component {
public:
  /// The first one created; reads null once it is gone.
  static Ref<AudioManager> instance;

  /// The effect channel.
  Ref<AudioSource> audioSourceSFX;
  /// The sound table: the clip of each effect index.
  std::vector<AssetRef<AudioClip>> audioClips;
  /// The music clips; played by the scene, not here.
  std::vector<AssetRef<AudioClip>> bgms;
  bool isBGMOn = true;
  bool isSFXOn = true;

  /// On creation: becomes the instance and outlives its scene, or goes when one exists; then reads
  /// the stored "bgm" and "sfx" switches (1 or absent: on, 0: off).
  void awake() override;

  /// Plays effect number `index` once, over whatever the channel plays, unless effects are off.
  void PlaySFX(int index);
  /// The same with a clip given directly.
  void PlaySFX(const AssetRef<AudioClip>& clip);

  static void reflect(TypeBuilder& t);
};

/// Fades in the sound of the audio source on its object, half a second after start.
class AutoActivateSound : public Component {
public:
  /// On first activation: silences the source, then after 0.5 s raises its volume from 0 to 1 over 3 s.
  void awake() override;

  static void reflect(TypeBuilder&) {}
};

}  // namespace dw
