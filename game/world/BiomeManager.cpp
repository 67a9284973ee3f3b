#include "game/world/BiomeManager.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/graphics/Light.h"
#include "platform/graphics/Lighting.h"

namespace dw {

Ref<BiomeManager> BiomeManager::instance;

void BiomeManager::reflect(TypeBuilder& t) {
  t.field("island0", &BiomeManager::island0)
      .field("mineshaft1", &BiomeManager::mineshaft1)
      .field("secondDungeon2", &BiomeManager::secondDungeon2)
      .field("dustMoles", &BiomeManager::dustMoles)
      .field("torch", &BiomeManager::torch)
      .field("directionalLight", &BiomeManager::directionalLight)
      .op("ChangeBiome", &BiomeManager::ChangeBiome);
}

void BiomeManager::awake() {
  // The reference reads null once its manager is destroyed, so a later scene's manager can take
  // the place.
  if (!instance) instance = this;
}

GameObject* BiomeManager::area(int type) const {
  switch (type) {
    case Island: return island0.get();
    case Mineshaft: return mineshaft1.get();
    case SecondDungeon: return secondDungeon2.get();
    default: return nullptr;
  }
}

void BiomeManager::ChangeBiome(int type) {
  // Must come first: an unknown value would otherwise count as underground and hide all three
  // areas.
  if (type != Island && type != Mineshaft && type != SecondDungeon) return;
  const bool island = type == Island;
  auto show = [](const Ref<GameObject>& area, bool active) {
    if (area) area->setActive(active);
  };
  show(island0, island);
  show(mineshaft1, type == Mineshaft);
  show(secondDungeon2, type == SecondDungeon);
  show(dustMoles, island);
  // Both underground areas share the torch and the dim light: type 2 gives directional intensity 0
  // and ambient 0.5.
  show(torch, !island);
  if (directionalLight) directionalLight->setIntensity(island ? 1.0f : 0.0f);
  engine().service<Lighting>().setAmbientIntensity(island ? 1.8f : 0.5f);
}

DW_REGISTER_COMPONENT(BiomeManager);

}  // namespace dw
