#include "platform/input/InputState.h"

#include "platform/input/Joystick.h"
#include "platform/ui/UiSystem.h"

namespace dw {

InputState::InputState(Engine& engine) : engine_(engine) {}

void InputState::pointerDown(const glm::vec2& screen) {
  ++presses_;
  queue_.push_back({PointerEvent::Down, screen});
}
void InputState::pointerMove(const glm::vec2& screen) { queue_.push_back({PointerEvent::Move, screen}); }
void InputState::pointerUp(const glm::vec2& screen) { queue_.push_back({PointerEvent::Up, screen}); }
void InputState::scroll(const glm::vec2& screen, float notches) {
  ++presses_;
  queue_.push_back({PointerEvent::Scroll, screen, notches});
}

void InputState::setKey(Key key, bool held) {
  if (held && !keyHeld(key)) ++presses_;
  keys_.set(size_t(key), held);
}

glm::vec2 InputState::keyboardDirection() const {
  glm::vec2 d(0.0f);
  if (keyHeld(Key::W) || keyHeld(Key::Up)) d.y += 1;
  if (keyHeld(Key::S) || keyHeld(Key::Down)) d.y -= 1;
  if (keyHeld(Key::D) || keyHeld(Key::Right)) d.x += 1;
  if (keyHeld(Key::A) || keyHeld(Key::Left)) d.x -= 1;
  // Opposite keys cancel to zero, which is returned as it is because normalizing it would divide
  // by zero. W with D gives about (0.71, 0.71), so diagonals are no stronger than straight
  // directions.
  return d == glm::vec2(0.0f) ? d : glm::normalize(d);
}

void InputState::onPhase(FramePhase phase) {
  if (phase != FramePhase::Input) return;
  // Handlers may queue more events; those wait for the next frame.
  const auto events = std::move(queue_);
  // A moved-from vector has unspecified contents, so it is emptied before handlers can append to
  // it.
  queue_.clear();
  for (const Queued& e : events) applyPointer(e);
  steerJoysticks();
}

void InputState::applyPointer(const Queued& e) {
  UiSystem& ui = engine_.service<UiSystem>();
  if (e.kind == PointerEvent::Scroll) {
    ui.scroll(e.at, e.notches);  // the wheel does not move or press the pointer
    return;
  }
  position_ = e.at;
  switch (e.kind) {
    case PointerEvent::Down:
      held_ = true;
      pressAt_ = e.at;
      pressOnWidget_ = ui.pointerDown(e.at);
      // A press on the world steers: the stick is drawn where the press started.
      if (!pressOnWidget_)
        if (Joystick* stick = engine_.findObjectOfType<Joystick>()) {
          stick->beginDrag(e.at);
          dragged_ = stick;
        }
      break;
    case PointerEvent::Move:
      if (Joystick* stick = dragged_.get()) stick->drag(e.at);
      if (held_) ui.pointerMove(e.at);
      break;
    case PointerEvent::Up:
      held_ = false;
      releaseAt_ = e.at;
      ui.pointerUp(e.at);
      if (Joystick* stick = dragged_.get()) stick->endDrag();
      dragged_.reset();
      break;
    case PointerEvent::Scroll: break;
  }
}

void InputState::steerJoysticks() {
  const glm::vec2 keys = keyboardDirection();
  std::optional<glm::vec2> wanted = scripted_;
  // A script outranks the keys even when it holds (0, 0), which keeps the sticks centred whatever
  // is pressed.
  if (!wanted && keys != glm::vec2(0.0f)) wanted = keys;
  // Centre the sticks once when the last source lets go; otherwise leave code's values alone.
  if (!wanted && !steering_) return;
  // Remembers whether this frame had a source. After D is released, the next frame still finds it
  // true, sends (0, 0) once and clears it.
  steering_ = wanted.has_value();
  const glm::vec2 d = wanted.value_or(glm::vec2(0.0f));
  for (Joystick* stick : engine_.findObjectsOfType<Joystick>())
    if (stick != dragged_.get()) stick->setAxes(d.x, d.y);
}

}  // namespace dw
