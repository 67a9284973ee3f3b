#include "game/feedback/FloatingTextSpawner.h"

#include "platform/core/SceneSingletons.h"

namespace dw {

void FloatingTextSpawner::SpawnFloatingText(const AssetRef<Sprite>& sprite, const std::string& text,
                                            float duration) {
  sceneSingleton<FloatingTexts>().spawn({sprite, text, duration});
}

void FloatingTextSpawner::SpawnFloatingTextUI(const glm::vec3& position, const AssetRef<Sprite>& sprite,
                                              const std::string& text, float duration) {
  sceneSingleton<FloatingTexts>().spawnUI(position, {sprite, text, duration});
}

void FloatingTextSpawner::SpawnJustFloatingText(const std::string& text) {
  sceneSingleton<FloatingTexts>().spawn({{}, text, 0});
}

}  // namespace dw
