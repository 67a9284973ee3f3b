#pragma once
// The full-screen fade to black and back, used around the player's respawn.

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class Image;

/// A full-screen image that fades the picture out and in.
class FadeScreen : public Component {
public:
  /// The image of the first fade screen started; reads null once it is gone.
  static Ref<Image> screen;

  /// Before the first frame: remembers its image and clears the screen from the image's own opacity
  /// half a second later.
  void start() override;
  /// Shows the image and fades it to opaque over 1 s.
  static void Fadeout();
  /// After `delay` seconds fades the image to transparent over 1 s, then hides it.
  static void Fadein(float delay);

  static void reflect(TypeBuilder& t);
};

}  // namespace dw
