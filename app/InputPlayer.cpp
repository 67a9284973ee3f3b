#include "app/InputPlayer.h"

#include <algorithm>
#include <stdexcept>

#include "app/InputRecorder.h"
#include "app/RunClock.h"
#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "platform/input/InputState.h"
#include "platform/log/Log.h"
#include "platform/system/SystemClock.h"
#include "platform/ui/Button.h"
#include "platform/ui/UiSystem.h"

namespace dw {

namespace {
/// An action that cannot be applied; the message already says where.
struct ActionError : std::runtime_error {
  using std::runtime_error::runtime_error;
};
}  // namespace

void InputPlayer::play(InputScript script) {
  script_ = std::move(script);
  next_ = 0;
  engine_.service<InputState>();  // exists before the first frame, so it runs in every Input phase
  engine_.service<RunClock>();    // likewise, so that it counts every frame
}

void InputPlayer::onPhase(FramePhase phase) {
  if (phase != FramePhase::Input || failed()) return;
  // The run's time once this frame has run; the clock counted the frame in just before.
  const double frameEnd = engine_.service<RunClock>().elapsed() + 1e-9;
  try {
    while (next_ < script_.actions.size() && script_.actions[next_].at <= frameEnd) apply(script_.actions[next_++]);
  } catch (const std::exception& e) {
    error_ = e.what();
    engine_.requestQuit();
  }
}

void InputPlayer::apply(const InputAction& a) {
  using Kind = InputAction::Kind;
  switch (a.kind) {
    case Kind::Joystick:
      if (a.letGo) engine_.service<InputState>().releaseDirection();
      else engine_.service<InputState>().holdDirection({a.x, a.y});
      break;
    case Kind::Press: engine_.service<InputState>().pointerDown({a.x, a.y}); break;
    case Kind::Drag: engine_.service<InputState>().pointerMove({a.x, a.y}); break;
    case Kind::Release: engine_.service<InputState>().pointerUp({a.x, a.y}); break;
    case Kind::Scroll: engine_.service<InputState>().scroll({a.x, a.y}, a.notches); break;
    case Kind::Keys: {
      InputState& input = engine_.service<InputState>();
      for (size_t k = 0; k < dwEnumNames(Key{}).size(); ++k)
        input.setKey(Key(k), std::find(a.keys.begin(), a.keys.end(), Key(k)) != a.keys.end());
      break;
    }
    case Kind::Screen: engine_.service<UiSystem>().setScreenSize({a.x, a.y}); break;
    case Kind::Click: click(a); break;
    case Kind::Call: {
      Component& target = findComponent(a, findObject(a, a.target), a.component);
      OpArg arg = a.arg;
      if (!a.objectArg.empty()) arg = Ref<GameObject>(&findObject(a, a.objectArg));
      std::string why;
      bool ok = false;
      try {
        ok = callOperation(target, a.operation, arg, &why);
      } catch (const std::exception& e) {
        why = e.what();
      }
      if (!ok) throw ActionError(script_.where(a) + ": " + a.component + "." + a.operation + " on '" + a.target +
                                 "' failed: " + why);
      break;
    }
    case Kind::Focus: engine_.notifyFocus(a.flag); break;
    case Kind::Pause: engine_.notifyPause(a.flag); break;
    case Kind::Quit: engine_.requestQuit(); break;
    case Kind::Clock: engine_.service<SystemClock>().shift(a.shift); break;
  }
  // A session played from a script and recorded keeps the script's own actions.
  if (InputRecorder* recorder = engine_.findService<InputRecorder>()) recorder->applied(a);
}

GameObject& InputPlayer::findObject(const InputAction& a, const std::string& path) const {
  // Persistent objects first, as the engine walks them; inactive objects are found too.
  if (GameObject* o = engine_.persistentScene().findPath(path)) return *o;
  for (auto& scene : engine_.scenes())
    if (GameObject* o = scene->findPath(path)) return *o;
  throw ActionError(script_.where(a) + ": no object '" + path + "'");
}

void InputPlayer::click(const InputAction& a) {
  GameObject& object = findObject(a, a.target);
  Button* button = object.getComponent<Button>();
  if (!button) throw ActionError(script_.where(a) + ": object '" + object.path() + "' has no Button");
  if (!button->click())
    logWarning(script_.where(a) + ": button '" + object.path() + "' is inactive or not interactable; the click did nothing");
}

Component& InputPlayer::findComponent(const InputAction& a, GameObject& object, const std::string& type) const {
  if (Component* c = object.getComponent(type)) return *c;
  throw ActionError(script_.where(a) + ": object '" + object.path() + "' has no component '" + type + "'");
}

}  // namespace dw
