#include "game/combat/HealthBar.h"

#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/WidgetTweens.h"

namespace dw {

void HealthBar::reflect(TypeBuilder& t) {
  t.field("gradient", &HealthBar::gradient)
      .op("SetHealth", &HealthBar::SetHealth)
      .op("ShowHealthBar", &HealthBar::ShowHealthBar)
      .op("HideHealthBar", &HealthBar::HideHealthBar)
      .op("Glow", &HealthBar::Glow);
}

void HealthBar::awake() { findParts(); }

// The owner of a bar may use it before the bar's own object has woken (a parent wakes first).
void HealthBar::findParts() {
  if (partsFound_) return;
  // Set before the search, so a bar with missing children logs its error once and later calls work
  // with the parts it has.
  partsFound_ = true;
  const auto& children = gameObject().children();
  auto child = [&](size_t i) { return i < children.size() ? children[i].get() : nullptr; };
  if (GameObject* o = child(0)) bar = o->getComponent<Image>();
  if (GameObject* o = child(1)) border = o;
  if (GameObject* o = child(2)) glow = o->getComponent<Image>();
  if (!bar || !border || !glow)
    logError("HealthBar on '" + gameObject().path() +
             "': needs three children, the fill image, the border and the glow image; missing the " +
             (!bar      ? "fill image (child 1)"
              : !border ? "border (child 2)"
                        : "glow image (child 3)"));
}

// Needs a non-empty gradient, which SetHealth checks. Fractions outside the keys take the nearest
// end colour; between keys at 0.2 and 0.6, a fraction of 0.3 blends a quarter of the way.
Color HealthBar::colorAt(float fraction) const {
  if (fraction <= gradient.front().time) return gradient.front().color;
  for (size_t i = 1; i < gradient.size(); ++i) {
    const GradientKey& a = gradient[i - 1];
    const GradientKey& b = gradient[i];
    if (fraction <= b.time) {
      const float span = b.time - a.time;
      return Color::lerp(a.color, b.color, span > 0 ? (fraction - a.time) / span : 1.0f);
    }
  }
  return gradient.back().color;
}

void HealthBar::showFill(float fraction) {
  if (Image* image = bar.get()) {
    image->setFillAmount(fraction);
    if (!gradient.empty()) image->color = colorAt(fraction);
  }
}

void HealthBar::SetHealth(float fraction) {
  ShowHealthBar();
  showFill(fraction);
}

void HealthBar::TweenBar(float start, float end, float duration) {
  ShowHealthBar();
  auto value = std::make_shared<float>(start);
  tween::to<float>(
      this, [value] { return *value; },
      [this, value](const float& v) {
        *value = v;
        showFill(v);
      },
      end, duration)
      .setEase(Ease::InOutSine);
}

void HealthBar::Glow() {
  findParts();
  Image* image = glow.get();
  if (!image) return;
  image->gameObject().setActive(true);
  tween::kill(&image->gameObject());
  Ref<Image> ref(image);
  tween::sequence()
      .append(tween::fade(*image, 0.75f, 0.5f).setEase(Ease::OutSine))
      .append(tween::fade(*image, 0.0f, 0.5f).setEase(Ease::InSine))
      .appendCallback([ref] {
        if (ref) ref->gameObject().setActive(false);
      });
}

void HealthBar::ShowHealthBar() {
  findParts();
  // The glow is left as it was; only HideHealthBar touches it.
  if (bar) bar->gameObject().setActive(true);
  if (border) border->setActive(true);
}

void HealthBar::HideHealthBar() {
  findParts();
  if (bar) bar->gameObject().setActive(false);
  if (border) border->setActive(false);
  if (glow) glow->gameObject().setActive(false);
}

DW_REGISTER_COMPONENT(HealthBar);

}  // namespace dw
