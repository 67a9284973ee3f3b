#pragma once
// Floating texts: "+n" with an icon rising from the character when something is gained, plain
// words for finds, and a screen-space variant on the quest board.

#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "platform/assets/Resources.h"
#include "platform/assets/Template.h"
#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Sprite.h"

namespace dw {

/// What a caller asked to show: an icon (empty for plain text), the text and its seconds (0: the
/// template's own).
struct FloatingTextRequest {
  AssetRef<Sprite> sprite;
  std::string text;
  float duration = 0;
};

/// What shows the floating texts: the scene's FloatingTextSpawner, registered as the engine's scene
/// singleton of this kind (SceneSingletons); without one, the engine's stand-in shows nothing.
class FloatingTexts {
public:
  virtual ~FloatingTexts() = default;
  /// Above the character: with an icon when the request has one, plain text otherwise.
  virtual void spawn(const FloatingTextRequest& /*request*/) {}
  /// On the open quest board at anchored position `position`.
  virtual void spawnUI(const FloatingTextRequest& /*request*/, const glm::vec2& /*position*/) {}
};

/// Makes the floating texts of the scene from its templates.
class FloatingTextSpawner : public Component, public FloatingTexts {
public:
  /// World-space icon and text (FloatingText with an image).
  TemplateRef floatingTextWithSpritePrefab;
  /// Screen-space icon and text (FloatingTextUI).
  TemplateRef floatingTextWithSpriteUIPrefab;
  /// World-space text only (FloatingText without an image).
  TemplateRef floatingTextPrefab;
  /// Icons by type number.
  std::vector<AssetRef<Sprite>> spriteArr;
  /// Positions by type number.
  std::vector<Ref<GameObject>> buildingArr;
  Color justTextColor{1, 1, 1, 1};
  /// The open quest board window, looked up at each screen-space spawn.
  Ref<GameObject> questCanvas;

  /// On creation: registers as the scene's floating texts and finds the character ("Player").
  void awake() override;
  void onDestroy() override;

  /// A text with an icon above the character for `duration` seconds.
  static void SpawnFloatingText(const AssetRef<Sprite>& sprite, const std::string& text, float duration);
  /// A plain text above the character.
  static void SpawnJustFloatingText(const std::string& text);
  /// A text with an icon on the open quest board, on real time; nothing when the board is closed.
  static void SpawnFloatingTextUI(const AssetRef<Sprite>& sprite, const std::string& text, const glm::vec2& position,
                                  float duration);
  /// "+1" with icon number `type` above building number `type`.
  void SpawnFloatingText(int type);
  /// Icon number `type` alone above the character.
  void SpawnFloatingIconOnPlayer(int type);

  void spawn(const FloatingTextRequest& request) override;
  void spawnUI(const FloatingTextRequest& request, const glm::vec2& position) override;

  static void reflect(TypeBuilder& t);

private:
  /// Makes a world-space float from `tpl` at `at` + the offset; `duration` 0 keeps the template's.
  void spawnAt(const TemplateRef& tpl, const glm::vec3& at, const AssetRef<Sprite>& sprite, const std::string& text,
               float duration, const Color* textColor);
  glm::vec3 playerPosition() const;

  glm::vec3 offset{0, 1, 1};
  Ref<GameObject> player;
};

}  // namespace dw
