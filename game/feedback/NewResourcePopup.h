#pragma once
// The banner that announces an item type the player holds for the first time. Banners queue: one
// shows at a time, each finished one starts the next.

#include <vector>

#include "game/inventory/InventoryItem.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class CanvasGroup;
class Image;
class RectTransform;
class Text;

/// Root of the popup window made from the resource template "NewResourcePopup".
class NewResourcePopup : public Component {
public:
  /// The popups waiting or showing, in order; only the first is on screen.
  static std::vector<Ref<NewResourcePopup>> queueList;

  Ref<RectTransform> bgrRect;
  Ref<Image> itemImage;
  Ref<CanvasGroup> canvasGroup;
  Ref<Text> messageText;
  /// The light rays behind the icon; they turn while the popup exists.
  Ref<RectTransform> rayRect;

  /// Announces `item` for `duration` seconds, once per installation (its first-use flag).
  static void show(const AssetRef<InventoryItem>& item, float duration);

  /// Every frame: turns the rays.
  void update() override;

  static void reflect(TypeBuilder& t);

private:
  void prepare(const AssetRef<InventoryItem>& shown, float seconds);
  /// Slides the banner in, holds it, slides and fades it out, then hands over to the next.
  void showPopup();
  void finish();
  /// Drops popups that are gone (their scene ended) and starts the first waiting one.
  static void showFirstWaiting();

  AssetRef<InventoryItem> item;
  float duration = 0;
  bool shown_ = false;
};

}  // namespace dw
