#pragma once
// A transient message banner; several may be on screen at once.

#include <string>

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class CanvasGroup;
class RectTransform;
class Text;

/// Root of the message window made from the resource template "MessageCanvas".
class MessageCanvas : public Component {
public:
  Ref<RectTransform> textContainer;
  Ref<CanvasGroup> canvasGroup;
  Ref<Text> messageText;

  /// Shows `message` for `duration` seconds, then fades it away.
  static void show(const std::string& message, float duration);

  static void reflect(TypeBuilder& t);

private:
  void play(const std::string& message, float duration);
};

}  // namespace dw
