#include "game/feedback/FloatingTextSpawner.h"

#include "game/feedback/FloatingText.h"
#include "platform/core/Engine.h"
#include "platform/core/SceneSingletons.h"
#include "platform/log/Log.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace dw {

namespace {
constexpr const char* kQuestWindow = "QuestsCanvas(Clone)";
}  // namespace

void FloatingTextSpawner::reflect(TypeBuilder& t) {
  t.field("floatingTextWithSpritePrefab", &FloatingTextSpawner::floatingTextWithSpritePrefab)
      .field("floatingTextWithSpriteUIPrefab", &FloatingTextSpawner::floatingTextWithSpriteUIPrefab)
      .field("floatingTextPrefab", &FloatingTextSpawner::floatingTextPrefab)
      .field("spriteArr", &FloatingTextSpawner::spriteArr)
      .field("buildingArr", &FloatingTextSpawner::buildingArr)
      .field("justTextColor", &FloatingTextSpawner::justTextColor)
      .field("questCanvas", &FloatingTextSpawner::questCanvas)
      .op("SpawnFloatingText", static_cast<void (FloatingTextSpawner::*)(int)>(&FloatingTextSpawner::SpawnFloatingText))
      .op("SpawnFloatingIconOnPlayer", &FloatingTextSpawner::SpawnFloatingIconOnPlayer);
}

void FloatingTextSpawner::awake() {
  SceneSingletons& singletons = engine().service<SceneSingletons>();
  if (!singletons.find<FloatingTexts>()) singletons.set<FloatingTexts>(*this);  // the first one serves
  player = engine().find("Player");
}

void FloatingTextSpawner::onDestroy() { engine().service<SceneSingletons>().clear<FloatingTexts>(*this); }

void FloatingTextSpawner::SpawnFloatingText(const AssetRef<Sprite>& sprite, const std::string& text, float duration) {
  sceneSingleton<FloatingTexts>().spawn({sprite, text, duration});
}

void FloatingTextSpawner::SpawnJustFloatingText(const std::string& text) {
  sceneSingleton<FloatingTexts>().spawn({{}, text, 0});
}

void FloatingTextSpawner::SpawnFloatingTextUI(const AssetRef<Sprite>& sprite, const std::string& text,
                                              const glm::vec2& position, float duration) {
  sceneSingleton<FloatingTexts>().spawnUI({sprite, text, duration}, position);
}

glm::vec3 FloatingTextSpawner::playerPosition() const {
  return player ? player->transform().position() : glm::vec3(0);
}

void FloatingTextSpawner::spawn(const FloatingTextRequest& request) {
  if (request.sprite)
    spawnAt(floatingTextWithSpritePrefab, playerPosition(), request.sprite, request.text, request.duration, nullptr);
  else
    spawnAt(floatingTextPrefab, playerPosition(), {}, request.text, request.duration, &justTextColor);
}

void FloatingTextSpawner::SpawnFloatingText(int type) {
  if (type < 0 || type >= int(buildingArr.size()) || !buildingArr[size_t(type)]) {
    logWarning(gameObject().path() + ": FloatingTextSpawner: buildingArr has no object number " + std::to_string(type));
    return;
  }
  const AssetRef<Sprite> sprite = type < int(spriteArr.size()) ? spriteArr[size_t(type)] : AssetRef<Sprite>{};
  spawnAt(floatingTextWithSpritePrefab, buildingArr[size_t(type)]->transform().position(), sprite, "+1", 0, nullptr);
}

void FloatingTextSpawner::SpawnFloatingIconOnPlayer(int type) {
  if (type < 0 || type >= int(spriteArr.size())) {
    logWarning(gameObject().path() + ": FloatingTextSpawner: spriteArr has no icon number " + std::to_string(type));
    return;
  }
  spawnAt(floatingTextWithSpritePrefab, playerPosition(), spriteArr[size_t(type)], "", 0, nullptr);
}

void FloatingTextSpawner::spawnAt(const TemplateRef& tpl, const glm::vec3& at, const AssetRef<Sprite>& sprite,
                                  const std::string& text, float duration, const Color* textColor) {
  if (!tpl) {
    logError(gameObject().path() + ": FloatingTextSpawner: a floating-text template is missing; \"" + text + "\" not shown");
    return;
  }
  GameObject* object = instantiate(*tpl.tpl, at + offset, glm::quat(1, 0, 0, 0));
  FloatingText* floating = object ? object->getComponent<FloatingText>() : nullptr;
  if (!floating) return;
  if (Image* image = floating->sprRenderer.get()) image->setSprite(sprite);
  if (Text* label = floating->text.get()) {
    label->setText(text);
    if (textColor) label->color = *textColor;
  }
  if (duration > 0) floating->duration = duration;
}

void FloatingTextSpawner::spawnUI(const FloatingTextRequest& request, const glm::vec2& position) {
  GameObject* window = engine().find(kQuestWindow);
  questCanvas = window;
  if (!window || !floatingTextWithSpriteUIPrefab) return;
  GameObject* object = instantiate(*floatingTextWithSpriteUIPrefab.tpl, window);
  FloatingTextUI* floating = object ? object->getComponent<FloatingTextUI>() : nullptr;
  if (!floating) return;
  if (RectTransform* rect = object->getComponent<RectTransform>()) rect->setAnchoredPosition(position);
  if (Image* image = floating->image.get()) image->setSprite(request.sprite);
  if (Text* label = floating->text.get()) label->setText(request.text);
  if (request.duration > 0) floating->duration = request.duration;
}

DW_REGISTER_COMPONENT(FloatingTextSpawner);

}  // namespace dw
