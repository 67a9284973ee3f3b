#pragma once
// The one sound-effect player of the game: callers name an effect by its index in the sound table.

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

/// Plays sound effects by index on the shared effect channel.
class AudioManager : public Component {
public:
  /// The first one created; reads null once it is gone.
  static Ref<AudioManager> instance;

  /// Registers as the instance unless one exists already.
  void awake() override;

  /// Plays effect number `index` once; the sound table is not in place yet, so nothing sounds.
  void PlaySFX(int index);

  static void reflect(TypeBuilder& t);
};

}  // namespace dw
