#include "game/feedback/MessageCanvas.h"

#include <algorithm>

#include "game/feedback/FeedbackWindow.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/tween/Tweens.h"
#include "platform/ui/CanvasGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/ui/WidgetTweens.h"

namespace dw {

namespace {
constexpr const char* kTemplate = "MessageCanvas";
constexpr float kShownY = -100, kLeaveY = -150;
constexpr float kArriveSeconds = 0.3f, kLeaveSeconds = 0.5f, kMessageFadeSeconds = 0.5f;
constexpr float kLeaveLead = 0.25f;
}  // namespace

void MessageCanvas::reflect(TypeBuilder& t) {
  t.field("textContainer", &MessageCanvas::textContainer)
      .field("canvasGroup", &MessageCanvas::canvasGroup)
      .field("messageText", &MessageCanvas::messageText);
}

void MessageCanvas::show(const std::string& message, float duration) {
  MessageCanvas* window = openFeedbackWindow<MessageCanvas>(kTemplate, message);
  if (!window) return;
  window->play(message, duration);
}

void MessageCanvas::play(const std::string& message, float duration) {
  if (Text* text = messageText.get()) text->setText(message);
  if (RectTransform* box = textContainer.get()) {
    box->setAnchoredPosition({0, box->sizeDelta.y});
    tween::anchoredPositionY(*box, kShownY, kArriveSeconds).setEase(Ease::OutBack);
    tween::anchoredPositionY(*box, kLeaveY, kLeaveSeconds).setDelay(kArriveSeconds + std::max(0.0f, duration - kLeaveLead));
  }
  const Ref<GameObject> self(&gameObject());
  auto close = [self] {
    if (self) self->engine().destroy(self.get());
  };
  if (CanvasGroup* group = canvasGroup.get())
    tween::fade(*group, 0, kMessageFadeSeconds).setDelay(kArriveSeconds + duration).onComplete(close);
  else
    invoke(close, kArriveSeconds + duration);
}

DW_REGISTER_COMPONENT(MessageCanvas);

}  // namespace dw
