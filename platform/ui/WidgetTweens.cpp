/*
 * Tweens single properties of widgets. Each public function hands `make` a getter and a setter for
 * its property; `make` wraps them in a shared `ValueTween`, gives that to the engine's
 * `TweenRunner` and returns the `Tween`, so the caller can go on chaining settings on it.
 */
#include "platform/ui/WidgetTweens.h"

#include "platform/core/GameObject.h"
#include "platform/tween/TweenRunner.h"
#include "platform/tween/ValueTween.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"

namespace dw::tween {

namespace {
// Reads and writes go through a handle, so a component removed mid-tween is left alone.
template <class T, class C, class Get, class Set>
Tween make(C& component, const T& end, float duration, Get get, Set set) {
  // Both lambdas copy this handle rather than capture `component`, which may be gone by the time
  // the runner calls them.
  Ref<C> ref(&component);
  // With the component gone the getter yields `T{}`, such as 0 for a float; the setter then writes
  // nothing, so that value reaches no widget.
  auto state = std::make_shared<ValueTween<T>>(
      [ref, get] { return ref ? get(*ref) : T{}; },
      [ref, set](const T& v) {
        if (C* c = ref.get()) set(*c, v);
      },
      end, duration);
  return component.engine().template service<TweenRunner>().add(state).setTarget(&component.gameObject());
}
}  // namespace

Tween anchoredPosition(RectTransform& rect, const glm::vec2& end, float duration) {
  return make<glm::vec2>(
      rect, end, duration, [](RectTransform& r) { return r.anchoredPosition; },
      [](RectTransform& r, const glm::vec2& v) { r.setAnchoredPosition(v); });
}

Tween anchoredPositionX(RectTransform& rect, float end, float duration) {
  // The setter rereads y on each write, so an X and a Y tween can run together: if y has moved
  // from 20 to 35 meanwhile, writing x = 50 gives (50, 35).
  return make<float>(
      rect, end, duration, [](RectTransform& r) { return r.anchoredPosition.x; },
      [](RectTransform& r, float v) { r.setAnchoredPosition({v, r.anchoredPosition.y}); });
}

Tween anchoredPositionY(RectTransform& rect, float end, float duration) {
  return make<float>(
      rect, end, duration, [](RectTransform& r) { return r.anchoredPosition.y; },
      [](RectTransform& r, float v) { r.setAnchoredPosition({r.anchoredPosition.x, v}); });
}

Tween sizeDelta(RectTransform& rect, const glm::vec2& end, float duration) {
  return make<glm::vec2>(
      rect, end, duration, [](RectTransform& r) { return r.sizeDelta; },
      [](RectTransform& r, const glm::vec2& v) { r.setSizeDelta(v); });
}

Tween fillAmount(Image& image, float end, float duration) {
  return make<float>(
      image, end, duration, [](Image& i) { return i.fillAmount; }, [](Image& i, float v) { i.setFillAmount(v); });
}

// Writes the whole colour, alpha included, so a `fade` on the same graphic at the same time
// competes with it and the later write wins.
Tween color(Graphic& graphic, const Color& end, float duration) {
  return make<Color>(
      graphic, end, duration, [](Graphic& g) { return g.color; }, [](Graphic& g, const Color& v) { g.color = v; });
}

Tween fade(Graphic& graphic, float endAlpha, float duration) {
  return make<float>(
      graphic, endAlpha, duration, [](Graphic& g) { return g.color.a; }, [](Graphic& g, float v) { g.setAlpha(v); });
}

// Changes the group's own alpha and leaves the colours of the graphics under it as they are.
Tween fade(CanvasGroup& group, float endAlpha, float duration) {
  return make<float>(
      group, endAlpha, duration, [](CanvasGroup& g) { return g.alpha; }, [](CanvasGroup& g, float v) { g.alpha = v; });
}

}  // namespace dw::tween
