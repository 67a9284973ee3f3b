/*
 * Shows a yes/no window that scales in, takes one answer, scales out, reports the answer and
 * destroys itself. Open stores both actions and starts the opening animation; the buttons get
 * their listeners only when it ends. A click passes its action to Close, which runs it after the
 * closing animation. Animate drives both directions and ignores the game's time scale.
 */
#include "sdk/consent/PrePermissionPopup.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "sdk/core/KilnCore.h"

namespace kiln {

void PrePermissionPopup::reflect(dw::TypeBuilder& t) {
  t.field("_animParent", &PrePermissionPopup::_animParent)
      .field("_noButton", &PrePermissionPopup::_noButton)
      .field("_yesButton", &PrePermissionPopup::_yesButton)
      .field("_openAnim", &PrePermissionPopup::_openAnim)
      .field("_closeAnim", &PrePermissionPopup::_closeAnim)
      .field("_text", &PrePermissionPopup::_text)
      .field("_tmpText", &PrePermissionPopup::_tmpText)
      .field("_animDuration", &PrePermissionPopup::_animDuration);
}

void PrePermissionPopup::onEnable() {
  // Hidden at zero scale until Open animates it, so the window does not flash at full size.
  if (_animParent) _animParent->transform().setLocalScale(glm::vec3(0));
}

void PrePermissionPopup::Open(float duration, std::function<void()> noAction, std::function<void()> yesAction) {
  _noAction = std::move(noAction);
  _yesAction = std::move(yesAction);
  IRemoteConfigManager& remote = KilnCore::RemoteConfigManager();
  // Remote text replaces the template's own only when the configuration is ready and the text is
  // not empty.
  if (remote.IsInitalized()) {
    const std::string content = remote.GetString("PrePermissionContent", "");
    if (!content.empty()) {
      if (_text) _text->setText(content);
      if (_tmpText) _tmpText->setText(content);
    }
  }
  SetInteractable(false);
  _animDuration = duration;
  startRoutine(Animate(duration, _openAnim, [this] {
    if (_noButton) _noListener = _noButton->onClick.addListener([this] { Close(_noAction); });
    if (_yesButton) _yesListener = _yesButton->onClick.addListener([this] { Close(_yesAction); });
    SetInteractable(true);
  }));
}

void PrePermissionPopup::Close(std::function<void()> callback) {
  SetInteractable(false);
  // One answer per opening: a second click during the close animation does nothing.
  _noListener.reset();
  _yesListener.reset();
  // Closing takes about two thirds of the opening time: 0.25 s gives 0.165 s. The callback is held
  // by value, so clearing the members does not affect it.
  startRoutine(Animate(_animDuration * 0.66f, _closeAnim, [this, callback = std::move(callback)] {
    if (callback) callback();
    _noAction = nullptr;
    _yesAction = nullptr;
    engine().destroy(&gameObject());
  }));
}

void PrePermissionPopup::SetInteractable(bool on) {
  if (_noButton) _noButton->setInteractable(on);
  if (_yesButton) _yesButton->setInteractable(on);
}

dw::Routine PrePermissionPopup::Animate(float duration, const dw::AnimationCurve& curve, std::function<void()> done) {
  float elapsed = 0;
  // A duration of zero skips the loop, and with it the division, and goes straight to the final
  // scale.
  while (elapsed < duration) {
    if (_animParent) _animParent->transform().setLocalScale(glm::vec3(curve.evaluate(elapsed / duration)));
    // Unscaled time is needed because ConsentInitializer sets the time scale to 0 before opening;
    // scaled time would never advance.
    elapsed += float(time().unscaledDeltaTime());
    co_await dw::waitNextFrame();
  }
  // The last frame in the loop falls short of the end, so the final scale is set exactly before
  // done runs.
  if (_animParent) _animParent->transform().setLocalScale(glm::vec3(curve.evaluate(1)));
  done();
  dw::logInfo("Callback called");
}

void PrePermissionPopup::onDestroy() {
  // Releases whatever the actions captured when the window is destroyed without an answer.
  _noAction = nullptr;
  _yesAction = nullptr;
}

DW_REGISTER_COMPONENT(PrePermissionPopup);

}  // namespace kiln
