#include "game/production/ClothesSystem.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/store/Store.h"

namespace dw {

void ClothesSystem::reflect(TypeBuilder& t) {
  t.field("definitions", &ClothesSystem::definitions)
      .field("OnUpgrade", &ClothesSystem::OnUpgrade)
      .op("Upgrade", &ClothesSystem::Upgrade)
      .op("Setup", &ClothesSystem::Setup);
}

int ClothesSystem::currentLevel() const {
  return engine().store().getInt(gameObject().name() + "_clothesCurrentLevel", 0);
}

void ClothesSystem::setCurrentLevel(int level) {
  engine().store().setInt(gameObject().name() + "_clothesCurrentLevel", level);
}

void ClothesSystem::Upgrade(int level) {
  if (currentLevel() >= level) return;
  setCurrentLevel(level);
  Setup();
}

float ClothesSystem::speedBonus() const {
  const int level = currentLevel();
  return level >= 0 && level < int(definitions.size()) ? definitions[size_t(level)].speedIncrease : 0.0f;
}

void ClothesSystem::Setup() {
  const int level = currentLevel();
  for (size_t i = 0; i < definitions.size(); ++i)
    if (GameObject* model = definitions[i].relatedObject.get()) model->setActive(int(i) == level);
  const float bonus = speedBonus();
  const float added = bonus - reported_;
  reported_ = bonus;
  OnUpgrade.invoke(added);
}

DW_REGISTER_COMPONENT(ClothesSystem);

}  // namespace dw
