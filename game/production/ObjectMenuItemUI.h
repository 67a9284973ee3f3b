#pragma once
// The entries of a work menu: one family of buttons with a common base and five kinds (upgrade,
// craft or research, cook, tailor, advert offer). Each shows an icon, a background telling whether it
// can be used now, and one row per required resource, white when held and red when missing.

#include <string>
#include <vector>

#include "game/inventory/InventoryItem.h"
#include "game/production/UpgradeLevelInventory.h"
#include "platform/assets/Template.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"
#include "platform/ui/Sprite.h"

namespace dw {

class Button;
class Cooker;
class Crafter;
class Image;
class ObjectMenuUI;
class Tailor;
class Text;
class UpgradeSystem;

/// One resource row of an entry: the item's icon and the amount required.
class ObjectMenuResourceItemUI : public Component {
public:
  Ref<Image> icon;
  Ref<Text> amountText;
  AssetRef<InventoryItem> inventoryItem;

  /// Remembers the item and shows its icon.
  virtual void init(const AssetRef<InventoryItem>& item);
  /// Shows the number in decimal.
  virtual void setAmount(int amount);
  /// White when the player holds enough, red otherwise.
  void setHeld(bool held);

  static void reflect(TypeBuilder& t);
};

/// The base of every work menu entry.
class ObjectMenuItemUI : public Component {
public:
  Ref<ObjectMenuUI> owner;
  /// The object the entry serves; none for the advert entry.
  Ref<GameObject> relatedObject;
  Ref<Button> selfButton;
  /// The icon; its parent is what the clicks punch and shake.
  Ref<Image> iconImage;
  Ref<Image> bgrImage;
  /// 0: usable background, 1: unusable background.
  std::vector<AssetRef<Sprite>> bgrSprites;
  TemplateRef objectMenuResourceItemUIPrefab;
  /// Parent of the resource rows; row i belongs to requirement i.
  Ref<GameObject> resourceContents;

  /// Stores owner and related object; with `attachToMission`, becomes the current objective's entry
  /// when that objective is about the same object.
  virtual void init(ObjectMenuUI* owner, GameObject* relatedObject, bool attachToMission);
  /// Resumes an interrupted job; only crafting entries ever do.
  virtual bool checkRemaining() { return false; }
  /// Recomputes whether the entry is shown and usable.
  virtual void refresh() {}
  virtual void onClick() {}
  virtual void addResourceItems() {}
  /// Builds the resource rows again.
  virtual void reset();

  /// The entry can be used now.
  bool usable() const { return isAvailable; }

  /// Runs on creation: the button's clicks reach `onClick`.
  void awake() override;

  static void reflect(TypeBuilder& t);

protected:
  ObjectMenuItemUI() = default;
  /// Rows for `list`, each amount times `multiplier`; coloured now unless `colourLater`. Without a list the
  /// entry removes itself from its menu and goes.
  void addRows(const std::vector<UpgradeLevelInventory>* list, int multiplier, bool colourLater);
  /// Colours row i by whether the player holds requirement i once.
  void colourRows(const std::vector<UpgradeLevelInventory>& list);
  /// Sets the background of the usable or the unusable state.
  void setUsable(bool usable);
  /// Removes the entry from its menu's list and destroys it.
  void removeFromMenu();
  /// Click feedback: sound effect 15, then the punch of a usable entry.
  void playClick();
  void punch();
  /// An unusable entry refuses the click: not interactable while its icon shakes.
  void shake();
  void setIcon(const AssetRef<Sprite>& sprite);
  /// Sets a title and the shadow text that is its first child.
  static void setTitle(Text* title, const std::string& text);

  bool isAvailable = true;
};

/// Buys the next level of an upgrade.
class ObjectMenuUpgradeItemUI : public ObjectMenuItemUI {
public:
  Ref<UpgradeSystem> relatedUpgradeSystem;

  ObjectMenuUpgradeItemUI* init(ObjectMenuUI* owner, UpgradeSystem* upgrade);
  void refresh() override;
  void onClick() override;
  void addResourceItems() override;
  /// Once laid out: the background spans the rows.
  void start() override;

  static void reflect(TypeBuilder& t);

private:
  Routine fitBackground();
};

/// Crafts one unit (single) or as many as the player can pay up to the crafter's bulk amount (bulk);
/// for a research, starts the research.
class ObjectMenuCraftItemUI : public ObjectMenuItemUI {
public:
  Ref<Crafter> crafter;
  Ref<Text> bulkAmountText;
  Ref<Text> titleText;
  bool isBulk = false;

  ObjectMenuCraftItemUI* init(ObjectMenuUI* owner, Crafter* crafter, bool isBulk);
  /// Units the bulk entry offers: the crafter's bulk amount, or fewer if the player cannot pay them.
  int bulkCount() const;
  bool checkRemaining() override;
  void refresh() override;
  void onClick() override;
  void addResourceItems() override;

  static void reflect(TypeBuilder& t);

private:
  bool research() const;
};

/// Cooks the cooker's dish and shows its waiting countdown.
class ObjectMenuCookItemUI : public ObjectMenuItemUI {
public:
  Ref<Cooker> cooker;
  Ref<Text> titleText;
  Ref<Text> timerText;

  ObjectMenuCookItemUI* init(ObjectMenuUI* owner, Cooker* cooker);
  void refresh() override;
  void onClick() override;
  void addResourceItems() override;
  void setTime(int seconds);
  void showTimer(bool shown);
  /// "MM:SS"; hours are not shown.
  static std::string convertTime(double seconds);

  static void reflect(TypeBuilder& t);
};

/// Makes the tailor's clothing; gone for good once it is made.
class ObjectMenuTailorItemUI : public ObjectMenuItemUI {
public:
  Ref<Tailor> tailor;
  Ref<Text> titleText;
  Ref<Text> effectText;

  ObjectMenuTailorItemUI* init(ObjectMenuUI* owner, Tailor* tailor);
  void refresh() override;
  void onClick() override;
  void addResourceItems() override;

  static void reflect(TypeBuilder& t);
};

/// Offers a crafter's product for watching a rewarded advert.
class ObjectMenuItemWatchAd : public ObjectMenuItemUI {
public:
  Ref<Text> rewardAmountText;
  Ref<Crafter> crafter;

  ObjectMenuItemWatchAd* init(ObjectMenuUI* owner, Crafter* crafter);
  void onClick() override;
  /// The advert's outcome: a watched advert gives the reward.
  void RewardedResultAction(bool watched);
  /// The placement reported with the advert: the name of the building above the entry.
  std::string placement() const;

  static void reflect(TypeBuilder& t);
};

}  // namespace dw
