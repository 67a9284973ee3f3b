#pragma once
// The game's own pre-permission window shown before any tracking question: one text, a decline and
// an accept button, scaled in and out in real time (the game is paused while it is open).

#include <functional>

#include "platform/animation/AnimationCurve.h"
#include "platform/core/Component.h"
#include "platform/ui/Button.h"
#include "platform/ui/Text.h"

namespace kiln {

/// Component of the popup template.
class PrePermissionPopup : public dw::Component {
public:
  dw::Ref<dw::GameObject> _animParent;
  dw::Ref<dw::Button> _noButton;
  dw::Ref<dw::Button> _yesButton;
  dw::AnimationCurve _openAnim;
  dw::AnimationCurve _closeAnim;
  dw::Ref<dw::Text> _text;
  dw::Ref<dw::Text> _tmpText;
  std::function<void()> _noAction;
  std::function<void()> _yesAction;
  float _animDuration = 0.25f;

  /// Plays the open animation over `duration`, then lets the buttons answer with the actions.
  void Open(float duration, std::function<void()> noAction, std::function<void()> yesAction);

  /// When enabled the window starts scaled to nothing.
  void onEnable() override;
  void onDestroy() override;

  static void reflect(dw::TypeBuilder& t);

private:
  void Close(std::function<void()> callback);
  void SetInteractable(bool on);
  dw::Routine Animate(float duration, const dw::AnimationCurve& curve, std::function<void()> done);

  dw::Subscription _noListener;
  dw::Subscription _yesListener;
};

}  // namespace kiln
