#pragma once
// The floats themselves: they rise, drift and fade, then remove themselves.

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class Image;
class Text;

/// A float in the world (on a world-space canvas): an optional icon and a text.
class FloatingText : public Component {
public:
  /// The icon; a float without one is a plain text.
  Ref<Image> sprRenderer;
  Ref<Text> text;
  float duration = 1;

  /// Before the first frame, once the spawner has filled it in: rises, drifts and fades, then goes.
  void start() override;

  static void reflect(TypeBuilder& t);
};

/// A float on a screen-space window (the quest board), animated on real time so it plays while the
/// board holds game time still.
class FloatingTextUI : public Component {
public:
  Ref<Image> image;
  Ref<Text> text;
  float duration = 2;

  /// Before the first frame: moves up and fades, then goes; without an image it stays as it is.
  void start() override;

  static void reflect(TypeBuilder& t);
};

}  // namespace dw
