#pragma once
// Plays an input script into the engine at the start of each frame.

#include <string>

#include "app/InputScript.h"
#include "platform/core/Engine.h"

namespace dw {

class Component;
class GameObject;

/// Applies the script's due actions, in file order, at the Input phase of the first frame whose end
/// reaches their "at" on the run's clock (RunClock: game time, real time while game time is frozen).
/// A failing action stops the run: the error is kept and quit is requested.
class InputPlayer : public EngineService {
public:
  explicit InputPlayer(Engine& engine) : engine_(engine) {}

  void play(InputScript script);
  void onPhase(FramePhase phase) override;
  /// Before InputState, so that a joystick line steers the sticks in the frame it applies.
  int phaseOrder() const override { return -100; }

  bool failed() const { return !error_.empty(); }
  /// "file:line: what went wrong".
  const std::string& error() const { return error_; }

private:
  void apply(const InputAction& action);
  void click(const InputAction& action);
  GameObject& findObject(const InputAction& action, const std::string& path) const;
  Component& findComponent(const InputAction& action, GameObject& object, const std::string& type) const;

  Engine& engine_;
  InputScript script_;
  size_t next_ = 0;
  std::string error_;
};

}  // namespace dw
