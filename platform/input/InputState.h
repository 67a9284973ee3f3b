#pragma once
// What the player's hands are doing: the pointer, held keys and a scripted stick direction. The
// desktop front end and the headless runner feed it; at the Input phase it clicks widgets and
// drives the on-screen joysticks.

#include <bitset>
#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/Codec.h"
#include "platform/core/Engine.h"
#include "platform/core/Ref.h"

namespace dw {

class Joystick;

/// The keys the game reads.
enum class Key { W, A, S, D, Up, Down, Left, Right, Space, Escape };
DW_ENUM_NAMES(Key, "W", "A", "S", "D", "Up", "Down", "Left", "Right", "Space", "Escape")

/// Input for one engine. Pointer events are queued and take effect, in order, at the next Input
/// phase, so that button handlers run inside a frame like every other callback.
class InputState : public EngineService {
public:
  explicit InputState(Engine& engine);

  /// Runs first in every frame: applies queued pointer events, then steers the joysticks.
  void onPhase(FramePhase phase) override;

  // --- pointer (screen pixels from the bottom-left, y up) ---
  enum class PointerEvent { Down, Move, Up, Scroll };
  struct Queued {
    PointerEvent kind;
    glm::vec2 at;
    float notches = 0;
  };
  void pointerDown(const glm::vec2& screen);
  void pointerMove(const glm::vec2& screen);
  void pointerUp(const glm::vec2& screen);
  /// Mouse wheel notches (positive away from the user) with the pointer at `screen`.
  void scroll(const glm::vec2& screen, float notches);
  bool pointerHeld() const { return held_; }
  glm::vec2 pointerPosition() const { return position_; }
  glm::vec2 pressPosition() const { return pressAt_; }
  glm::vec2 releasePosition() const { return releaseAt_; }
  /// Whether the current (or last) press landed on a widget rather than the game world.
  bool pressOnWidget() const { return pressOnWidget_; }
  /// The joystick the current press is steering, if any.
  Joystick* draggedJoystick() const { return dragged_.get(); }
  /// The pointer events the next Input phase applies, in order.
  const std::vector<Queued>& queuedPointerEvents() const { return queue_; }

  // --- keyboard ---
  void setKey(Key key, bool held);
  bool keyHeld(Key key) const { return keys_.test(size_t(key)); }
  /// WASD and the arrows as a direction: x right, y up, length 0 or 1.
  glm::vec2 keyboardDirection() const;

  // --- scripted direction ---
  /// Holds every active joystick at a direction until released (scripts' "joystick": [x, y]).
  void holdDirection(const glm::vec2& direction) { scripted_ = direction; }
  void releaseDirection() { scripted_.reset(); }
  std::optional<glm::vec2> heldDirection() const { return scripted_; }

  /// Presses from the person's devices so far: pointer presses, wheel turns and keys going down.
  /// Something playing on the person's behalf watches it to give way the moment they act.
  long presses() const { return presses_; }

private:
  void applyPointer(const Queued& e);
  void steerJoysticks();

  Engine& engine_;
  std::vector<Queued> queue_;
  bool held_ = false;
  bool pressOnWidget_ = false;
  glm::vec2 position_{0.0f}, pressAt_{0.0f}, releaseAt_{0.0f};
  Ref<Joystick> dragged_;
  std::bitset<16> keys_;
  std::optional<glm::vec2> scripted_;
  bool steering_ = false;
  long presses_ = 0;
};

}  // namespace dw
