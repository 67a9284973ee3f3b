#pragma once
// The animations of an objective title between two ornaments, shared by the mission chain's display
// and the older objective list: the ornaments spread apart, the title grows in; on a change the title
// pulses, shrinks away, the ornaments close over it and open again with the new text.

#include <functional>
#include <string>

#include "platform/core/Color.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Image.h"
#include "platform/ui/Text.h"

namespace dw {

class Component;
class RectTransform;

/// A title panel's parts and its ornaments' resting heights. The timing runs on delayed calls of
/// `owner` (game time), so the panel halts while the game is frozen; the tweens beside them only
/// draw, so missing parts never change when a title appears.
struct TitlePanel {
  /// The panel's own rectangle, which settles at `settledY` after the first title.
  Ref<RectTransform> panel;
  Ref<Text> text;
  /// The shadow copy of the title, drawn under it; the animations scale both alike.
  Ref<Text> textShadow;
  Ref<Image> ornamentTop;
  Ref<Image> ornamentBottom;
  Color textColor{1, 1, 1, 1};
  Color completedTextColor{1, 0.84f, 0.29f, 1};
  /// Anchored heights of the ornaments when open (top, bottom) and closed over the title.
  float openTop = 60, openBottom = -60, closedTop = -20, closedBottom = 20;
  float settledY = -250;

  /// After `delay`, fades the ornaments in and spreads them over `duration`; then writes `title`
  /// and grows it in; 5 × `duration` later the panel glides to its settled place.
  void show(Component& owner, const std::string& title, float delay, float duration);
  /// After `delay`, spreads the ornaments; when they arrive writes `title`, grows it in and runs
  /// `opened` at once.
  void open(Component& owner, const std::string& title, float delay, float duration, std::function<void()> opened);
  /// After `delay`, shrinks the title away, then closes the ornaments over it.
  void close(Component& owner, float delay, float duration);
  /// The completed colour and a quick pulse of the title.
  void celebrate();
  /// Fades the ornaments out and closes them.
  void hideOrnaments(float duration);

  void writeTitle(const std::string& title);
  /// Registers the parts as fields of `C`, a component that is a title panel.
  template <class C>
  static void reflectParts(TypeBuilder& t) {
    t.field("text", static_cast<Ref<Text> C::*>(&TitlePanel::text))
        .field("textShadow", static_cast<Ref<Text> C::*>(&TitlePanel::textShadow))
        .field("ornamentTop", static_cast<Ref<Image> C::*>(&TitlePanel::ornamentTop))
        .field("ornamentBottom", static_cast<Ref<Image> C::*>(&TitlePanel::ornamentBottom))
        .field("textColor", static_cast<Color C::*>(&TitlePanel::textColor))
        .field("completedTextColor", static_cast<Color C::*>(&TitlePanel::completedTextColor));
  }
  std::string title() const;

private:
  void setColor(const Color& color);
};

}  // namespace dw
