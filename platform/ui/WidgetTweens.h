#pragma once
// One-line tweens of widget values, on the generic tween runner. Each tween's target is the
// widget's object, so killing the object's tweens stops them together with its transform tweens.
//
//   tween::anchoredPositionY(banner, -400, 0.3f).setEase(Ease::OutBack);
//   tween::fade(canvasGroup, 0, 0.3f).onComplete([&] { ... });

#include <glm/glm.hpp>

#include "platform/core/Color.h"
#include "platform/tween/Tween.h"

namespace dw {

class CanvasGroup;
class Graphic;
class Image;
class RectTransform;

namespace tween {

Tween anchoredPosition(RectTransform& rect, const glm::vec2& end, float duration);
Tween anchoredPositionX(RectTransform& rect, float end, float duration);
Tween anchoredPositionY(RectTransform& rect, float end, float duration);
/// Tweens the size delta (the size itself for widgets whose anchors meet).
Tween sizeDelta(RectTransform& rect, const glm::vec2& end, float duration);
Tween fillAmount(Image& image, float end, float duration);
Tween color(Graphic& graphic, const Color& end, float duration);
/// Tweens the colour's alpha only.
Tween fade(Graphic& graphic, float endAlpha, float duration);
Tween fade(CanvasGroup& group, float endAlpha, float duration);

}  // namespace tween
}  // namespace dw
