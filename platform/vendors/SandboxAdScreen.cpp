/*
 * Shows a full-screen advert made of ordinary widgets and reports how it ended. `begin` stores the
 * callback, builds the widgets under its own object and starts the countdown routine. The routine
 * and the close button both finish through `end`, which destroys the object and then calls back;
 * `abandon` destroys it without calling back.
 */
#include "platform/vendors/SandboxAdScreen.h"

#include <cmath>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Button.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace dw {

namespace {
// Anchors on opposite corners with a zero size delta make the rectangle exactly as large as its
// parent.
RectTransform& stretch(GameObject& object) {
  auto* rect = object.addComponent<RectTransform>();
  rect->anchorMin = {0, 0};
  rect->anchorMax = {1, 1};
  rect->sizeDelta = {0, 0};
  return *rect;
}
// Both anchors meet in one point, so `size` is the actual size and `position` an offset from that
// point; the close button's negative offset moves it inwards from the top-right corner.
RectTransform& place(GameObject& object, glm::vec2 anchor, glm::vec2 position, glm::vec2 size) {
  auto* rect = object.addComponent<RectTransform>();
  rect->anchorMin = rect->anchorMax = anchor;
  rect->anchoredPosition = position;
  rect->sizeDelta = size;
  return *rect;
}
}  // namespace

void SandboxAdScreen::begin(const std::string& title, double seconds, bool closeEarly, Ended ended) {
  // A stored callback also marks the advert as running: `end` does nothing without one, so `ended`
  // must not be empty.
  ended_ = std::move(ended);
  GameObject& root = gameObject();
  Scene& scene = engine().activeScene();
  // Above every game window: a player cannot reach the game while an advert runs.
  root.addComponent<Canvas>()->sortOrder = 1000;
  stretch(root);
  root.addComponent<Image>()->color = {0.08f, 0.08f, 0.1f, 1};

  GameObject& heading = scene.createObject("Title", &root);
  place(heading, {0.5f, 0.5f}, {0, 40}, {900, 80});
  auto* headingText = heading.addComponent<Text>();
  headingText->text = title;
  headingText->fontSize = 40;

  GameObject& counter = scene.createObject("Countdown", &root);
  place(counter, {0.5f, 0.5f}, {0, -40}, {400, 60});
  countdown_ = Ref<Text>(counter.addComponent<Text>());

  GameObject& close = scene.createObject("CloseButton", &root);
  place(close, {1, 1}, {-60, -60}, {80, 80});
  close.addComponent<Image>()->color = {0.9f, 0.9f, 0.9f, 1};
  closeButton_ = Ref<Button>(close.addComponent<Button>());
  // `this->` is needed because the local object `close` hides the method of that name.
  closeButton_->onClick.addListener(*this, [this] { this->close(); });
  GameObject& cross = scene.createObject("Label", &close);
  stretch(cross);
  auto* crossText = cross.addComponent<Text>();
  crossText->text = "X";
  crossText->color = {0, 0, 0, 1};

  // Started last, so `countdown_` is already set when the routine writes its first number.
  startRoutine(Countdown(seconds, closeEarly));
}

const std::string& SandboxAdScreen::countdownText() const {
  static const std::string none;
  return countdown_ ? countdown_->text : none;
}

Routine SandboxAdScreen::Countdown(double seconds, bool closeEarly) {
  // Real time: the game may be paused by a zero time scale while the advert runs.
  const double runFor = closeEarly ? seconds / 2 : seconds;
  // `seconds - left` is the time elapsed. For 5 seconds closed early, `runFor` is 2.5: the text
  // shows 5, 4, 3 over waits of 1, 1 and 0.5 seconds, then the loop stops.
  double left = seconds;
  while (seconds - left < runFor - 1e-9) {
    // Rounds up, so 2.5 seconds left reads 3; the small subtraction keeps a rounding error just
    // above 3 from reading 4.
    if (countdown_) countdown_->text = std::to_string(int(std::ceil(left - 1e-9)));
    const double step = std::min(1.0, runFor - (seconds - left));
    co_await waitRealSeconds(step);
    left -= step;
  }
  countdownOver_ = !closeEarly;
  if (countdown_) countdown_->text = "0";
  end(countdownOver_);
}

void SandboxAdScreen::close() { end(countdownOver_); }

void SandboxAdScreen::abandon() {
  // Dropping the callback first turns any later `end` into a no-op.
  ended_ = nullptr;
  stopAllRoutines();
  engine().destroy(&gameObject());
}

void SandboxAdScreen::end(bool completed) {
  if (!ended_) return;
  stopAllRoutines();
  // The callback moves to a local and the member is cleared before anything else happens, so a
  // second `end` returns at the check above. The call comes last and uses no member, since the
  // object is already given up for destruction.
  const Ended ended = std::move(ended_);
  ended_ = nullptr;
  engine().destroy(&gameObject());
  ended(completed);
}

DW_REGISTER_COMPONENT(SandboxAdScreen);

}  // namespace dw
