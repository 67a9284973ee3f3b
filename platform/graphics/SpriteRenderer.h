#pragma once
// A flat image in the world: a sprite by resource path, tinted and sized.

#include <glm/glm.hpp>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

/// Draws a sprite quad centred on the object, in its x/y plane, or facing the camera.
class SpriteRenderer : public Component {
public:
  /// Resource path of the sprite image ("Sprites/Wood"); empty draws nothing.
  std::string spritePath;
  Color color;
  /// World units before the object's scale.
  glm::vec2 size{1.0f};
  /// Turn to face the camera every frame instead of following the object's rotation.
  bool billboard = false;
  bool flipX = false;
  bool flipY = false;
  /// Higher orders draw on top of lower ones at the same depth.
  int sortingOrder = 0;

  static void reflect(TypeBuilder& t);

  float alpha() const { return color.a; }
  void setAlpha(float a) { color.a = a; }
};

}  // namespace dw
