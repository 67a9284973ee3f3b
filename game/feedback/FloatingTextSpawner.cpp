#include "game/feedback/FloatingTextSpawner.h"

namespace dw {

std::function<void(const FloatingTextSpawner::Request&)> FloatingTextSpawner::sink;

void FloatingTextSpawner::SpawnFloatingText(const AssetRef<Sprite>& sprite, const std::string& text,
                                            float duration) {
  if (sink) sink({sprite, text, duration});
}

void FloatingTextSpawner::SpawnJustFloatingText(const std::string& text) {
  if (sink) sink({{}, text, 0});
}

}  // namespace dw
