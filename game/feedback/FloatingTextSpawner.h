#pragma once
// Floating texts above the character: "+n" with an icon when something is gained, plain words for
// finds. The texts themselves are drawn by the floating-text spawner of the scene once it is in place.

#include <string>

#include <glm/glm.hpp>

#include "platform/assets/Resources.h"
#include "platform/ui/Sprite.h"

namespace dw {

/// What a caller asked to show: an icon (empty for plain text), the text and its seconds (0: the
/// template's own).
struct FloatingTextRequest {
  AssetRef<Sprite> sprite;
  std::string text;
  float duration = 0;
};

/// What shows the floating texts. The scene's spawner is the engine's scene singleton of this kind
/// (SceneSingletons); until one is registered, the engine's stand-in shows nothing.
class FloatingTexts {
public:
  virtual ~FloatingTexts() = default;
  virtual void spawn(const FloatingTextRequest& /*request*/) {}
  /// A text on the screen at the world `position` of an interface widget.
  virtual void spawnUI(const glm::vec3& /*position*/, const FloatingTextRequest& /*request*/) {}
};

/// Static entry point of the floating texts.
class FloatingTextSpawner {
public:
  /// A text with an icon above the character for `duration` seconds.
  static void SpawnFloatingText(const AssetRef<Sprite>& sprite, const std::string& text, float duration);
  /// A text with an icon on the screen, starting at the widget position `position`.
  static void SpawnFloatingTextUI(const glm::vec3& position, const AssetRef<Sprite>& sprite, const std::string& text,
                                  float duration);
  /// A plain text above the character.
  static void SpawnJustFloatingText(const std::string& text);
};

}  // namespace dw
