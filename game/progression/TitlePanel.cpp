#include "game/progression/TitlePanel.h"

#include "platform/core/Component.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetTweens.h"

namespace dw {

namespace {

void moveOrnament(const Ref<Image>& ornament, float y, float duration) {
  if (!ornament) return;
  tween::anchoredPositionY(ornament->rect(), y, duration).setEase(Ease::OutSine);
}

/// The title and its shadow grow and shrink together.
void scaleTitle(const TitlePanel& panel, float scale, float duration) {
  for (const Ref<Text>& part : {panel.textShadow, panel.text})
    if (part) tween::scale(part->transform(), scale, duration).setEase(Ease::OutSine);
}

}  // namespace

void TitlePanel::writeTitle(const std::string& title) {
  if (text) text->setText(title);
  if (textShadow) textShadow->setText(title);
}

std::string TitlePanel::title() const { return text ? text->text : std::string(); }

void TitlePanel::setColor(const Color& color) {
  if (text) text->color = color;
}

void TitlePanel::show(Component& owner, const std::string& title, float delay, float duration) {
  owner.invoke(
      [this, duration] {
        for (const Ref<Image>& ornament : {ornamentTop, ornamentBottom})
          if (ornament) tween::fade(*ornament, 1, duration).setEase(Ease::OutSine);
        moveOrnament(ornamentTop, openTop, duration);
        moveOrnament(ornamentBottom, openBottom, duration);
      },
      delay);
  owner.invoke(
      [this, &owner, title, duration] {
        setColor(textColor);
        writeTitle(title);
        scaleTitle(*this, 1, duration);
        owner.invoke(
            [this, duration] {
              if (panel) tween::anchoredPositionY(*panel, settledY, 5 * duration).setEase(Ease::InOutSine);
            },
            6.0 * duration);
      },
      double(delay) + duration);
}

void TitlePanel::open(Component& owner, const std::string& title, float delay, float duration,
                      std::function<void()> opened) {
  owner.invoke(
      [this, duration] {
        moveOrnament(ornamentTop, openTop, duration);
        moveOrnament(ornamentBottom, openBottom, duration);
      },
      delay);
  owner.invoke(
      [this, title, duration, opened = std::move(opened)] {
        setColor(textColor);
        writeTitle(title);
        scaleTitle(*this, 1, duration);
        if (opened) opened();
      },
      double(delay) + duration);
}

void TitlePanel::close(Component& owner, float delay, float duration) {
  owner.invoke([this, duration] { scaleTitle(*this, 0, duration); }, delay);
  owner.invoke(
      [this, duration] {
        moveOrnament(ornamentTop, closedTop, duration);
        moveOrnament(ornamentBottom, closedBottom, duration);
      },
      double(delay) + duration);
}

void TitlePanel::celebrate() {
  setColor(completedTextColor);
  for (const Ref<Text>& part : {textShadow, text}) {
    if (!part) continue;
    Transform& t = part->transform();
    tween::sequence()
        .append(tween::scale(t, 1.3f, 0.1f).setEase(Ease::Linear))
        .append(tween::scale(t, 1.0f, 0.1f).setEase(Ease::Linear));
  }
}

void TitlePanel::hideOrnaments(float duration) {
  for (const Ref<Image>& ornament : {ornamentTop, ornamentBottom})
    if (ornament) tween::fade(*ornament, 0, duration).setEase(Ease::OutSine);
  moveOrnament(ornamentTop, closedTop, duration);
  moveOrnament(ornamentBottom, closedBottom, duration);
}

}  // namespace dw
