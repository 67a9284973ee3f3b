#pragma once
// The trade windows the character opens by walking up to them: the merchant's stand, his chest and
// the order board. Each is reached through its static operations, which go to the current engine's
// window of that kind.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class GameObject;
class Image;
class Text;
struct InventoryItem;

/// Whether some single stack of the player's inventory holds at least `amount` of `item` (a trade's
/// or an order's price: stacks are not added up).
bool playerStackHolds(const InventoryItem* item, int amount);

/// Slides a trade window's rectangle (on `window`'s object) to the anchored height `y`: in with an
/// out-back ease over 0.5 s, out with an in-sine ease over 0.3 s, stopping any slide under way.
/// Once in place, the mission chain checks again, so a button objective on the window can point at it.
void slideTradeWindow(Component& window, float y, bool in);

/// The window of one panel kind (`Panel` is its facade below). The window is the engine's scene
/// singleton of this kind (SceneSingletons); until one is registered, the engine's stand-in shows
/// nothing.
template <class Panel>
class TradeWindow {
public:
  virtual ~TradeWindow() = default;
  /// `animate`: slide in (walking up), or refresh in place (after a trade).
  virtual void show(bool /*animate*/) {}
  virtual void hide() {}
};

/// What every slot of a trade window shows: its button, its cooldown panel, and the items given and got.
class TradeSlot : public Component {
public:
  int id = 0;
  /// The slot's button.
  Ref<GameObject> purchasePanel;
  Ref<GameObject> timerPanel;
  Ref<Image> progressImage;
  Ref<Image> itemToGiveIcon;
  Ref<Image> itemToGetIcon;
  Ref<Text> itemToGiveText;
  Ref<Text> itemToGetText;

  static void reflect(TypeBuilder& t);
};

/// The merchant's trade window.
class MerchantPanel {
public:
  /// `animate`: slide in (walking up), or refresh in place (after a trade).
  static void ShowPanel(bool animate);
  static void HidePanel();
};

/// The window of the merchant's chest.
class MerchantChestPanel {
public:
  static void ShowPanel();
  static void HidePanel();
};

/// The order board's window.
class OrderBoardPanel {
public:
  /// `animate`: slide in (walking up), or refresh in place (after an order).
  static void ShowPanel(bool animate);
  static void HidePanel();
};

}  // namespace dw
