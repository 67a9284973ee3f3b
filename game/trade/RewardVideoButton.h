#pragma once
// A button that needs a rewarded video: greyed out and not clickable until one is ready.

#include <unordered_map>

#include "platform/core/Color.h"
#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class Button;
class Engine;
class Graphic;

/// On a button's object. Polls the advert manager once per real second (the time scale does not
/// stop it) and lights the button up when a rewarded video is ready.
class RewardVideoButton : public Component {
public:
  static constexpr double kPollSeconds = 1;

  /// Restarts every active advert button of the scene.
  static void restartAll(Engine& engine);

  void onEnable() override;
  /// Greys the button out again and polls anew.
  void restart();
  /// Lights the button up (its recorded colours back) or greys it out (half red, green and blue).
  void setInteractableColorState(bool state);

  static void reflect(TypeBuilder&) {}

private:
  Routine availability();

  Ref<Button> selfButton_;
  RoutineHandle availability_;
  /// Each image's and text's colour when first recorded, by its object.
  std::unordered_map<const Graphic*, Color> _graphicColors;
};

}  // namespace dw
