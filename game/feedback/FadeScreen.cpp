#include "game/feedback/FadeScreen.h"

#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/WidgetTweens.h"

namespace dw {

namespace {
constexpr float kScreenFadeSeconds = 1.0f;
constexpr float kOpeningClearDelay = 0.5f;
}  // namespace

Ref<Image> FadeScreen::screen;

void FadeScreen::start() {
  if (screen) return;
  screen = gameObject().getComponent<Image>();
  if (screen) Fadein(kOpeningClearDelay);
}

void FadeScreen::Fadeout() {
  Image* image = screen.get();
  if (!image) return;
  GameObject& object = image->gameObject();
  tween::kill(&object);  // a fade-in still running would undo this one
  object.setActive(true);
  tween::fade(*image, 1.0f, kScreenFadeSeconds);
}

void FadeScreen::Fadein(float delay) {
  Image* image = screen.get();
  if (!image) return;
  GameObject& object = image->gameObject();
  tween::kill(&object);
  tween::fade(*image, 0.0f, kScreenFadeSeconds).setDelay(delay).onComplete([o = Ref<GameObject>(&object)] {
    if (o) o->setActive(false);
  });
}

void FadeScreen::reflect(TypeBuilder&) {}

DW_REGISTER_COMPONENT(FadeScreen);

}  // namespace dw
