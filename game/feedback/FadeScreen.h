#pragma once
// The full-screen fade to black and back, used around the player's respawn.

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

/// A full-screen image that fades the picture out and in.
class FadeScreen : public Component {
public:
  /// Fades the screen to black over 1 s; the fade image is not in place yet, so nothing shows.
  static void Fadeout();
  /// After `delay` seconds fades the picture back over 1 s; nothing shows yet.
  static void Fadein(float delay);

  static void reflect(TypeBuilder& t);
};

}  // namespace dw
