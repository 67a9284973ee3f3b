#include "game/feedback/FloatingText.h"

#include <algorithm>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetTweens.h"

namespace dw {

namespace {
constexpr float kTextFadeSeconds = 0.5f;
constexpr float kIconRise = 1.5f;
constexpr float kTextRise = 3, kTextSeconds = 3;
constexpr float kScreenRise = 200;

/// Fades `graphics` out over the last half second of `seconds`, then destroys `object`.
template <class... G>
void fadeOutThenGo(GameObject& object, float seconds, bool realTime, G*... graphics) {
  const float delay = std::max(0.0f, seconds - kTextFadeSeconds);
  (
      [&] {
        if (graphics) tween::fade(*graphics, 0, kTextFadeSeconds).setDelay(delay).setRealTime(realTime);
      }(),
      ...);
  // The object goes with the end of the fade, whether or not it has anything to fade.
  tween::to<float>(&object, [] { return 0.0f; }, [](const float&) {}, 1.0f, delay + kTextFadeSeconds)
      .setRealTime(realTime)
      .onComplete([o = Ref<GameObject>(&object)] {
        if (o) o->engine().destroy(o.get());
      });
}
}  // namespace

void FloatingText::reflect(TypeBuilder& t) {
  t.field("sprRenderer", &FloatingText::sprRenderer).field("text", &FloatingText::text).field("duration", &FloatingText::duration);
}

void FloatingTextUI::reflect(TypeBuilder& t) {
  t.field("image", &FloatingTextUI::image).field("text", &FloatingTextUI::text).field("duration", &FloatingTextUI::duration);
}

void FloatingText::start() {
  Transform& t = transform();
  if (Image* icon = sprRenderer.get()) {
    tween::moveLocalAxis(t, Axis::Y, kIconRise, duration).setRelative().setEase(Ease::Linear);
    const float drift = engine().random().range(-1.0f, 1.0f);
    tween::moveLocalAxis(t, Axis::X, drift, duration).setRelative().setEase(Ease::OutSine);
    fadeOutThenGo(gameObject(), duration, false, text.get(), icon);
  } else {
    tween::moveLocalAxis(t, Axis::Y, kTextRise, kTextSeconds).setRelative().setEase(Ease::Linear);
    fadeOutThenGo(gameObject(), kTextSeconds, false, text.get());
  }
}

void FloatingTextUI::start() {
  Image* icon = image.get();
  RectTransform* rect = gameObject().getComponent<RectTransform>();
  if (!icon || !rect) return;
  tween::anchoredPositionY(*rect, kScreenRise, duration).setRelative().setEase(Ease::Linear).setRealTime();
  fadeOutThenGo(gameObject(), duration, true, text.get(), icon);
}

DW_REGISTER_COMPONENT(FloatingText);
DW_REGISTER_COMPONENT(FloatingTextUI);

}  // namespace dw
