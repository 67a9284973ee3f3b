#pragma once
// The full-screen advert the mediation sandbox shows: a modal screen of widgets with a countdown and
// a close button, so a person sees what a player would.

#include <functional>
#include <string>

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class Button;
class Text;

/// A running sandbox advert. It ends once: at the end of its countdown when the outcome is "watched",
/// halfway when it is "closed early", or when the close button is pressed.
class SandboxAdScreen : public Component {
public:
  /// Runs when the advert ends; `completed` is whether its countdown ran out first.
  using Ended = std::function<void(bool completed)>;

  /// Builds the screen's widgets under this object and starts the countdown of `seconds` real time.
  void begin(const std::string& title, double seconds, bool closeEarly, Ended ended);
  /// The player's close; the advert counts as completed only after its countdown.
  void close();
  /// Removes the screen without reporting its end (its sandbox is being replaced).
  void abandon();

  Button* closeButton() const { return closeButton_.get(); }
  const std::string& countdownText() const;

  static void reflect(TypeBuilder&) {}

private:
  Routine Countdown(double seconds, bool closeEarly);
  void end(bool completed);

  Ended ended_;
  bool countdownOver_ = false;
  Ref<Text> countdown_;
  Ref<Button> closeButton_;
};

}  // namespace dw
