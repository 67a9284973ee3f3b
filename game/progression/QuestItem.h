#pragma once
// One row of the quest board: a quest's title, progress, reward and its SHOW/HIDE or claim button.

#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class Image;
class QuestsCanvas;
class RectTransform;
class Text;
struct InventoryItem;
struct QuestDefiniton;

/// A row of the board, set up by the board for one quest of the working copy of the quest data.
class QuestItem : public Component {
public:
  Ref<QuestsCanvas> owner;
  Ref<RectTransform> selfRect;
  Ref<Text> titleText;
  Ref<Text> progressText;
  Ref<Text> rewardText;
  /// "SHOW" or "HIDE" on the start button.
  Ref<Text> showText;
  Ref<Image> rewardImage;
  /// A filled image; its parent object is the bar's frame.
  Ref<Image> progressBar;
  Ref<GameObject> startButton;
  /// The attention mark on the start button while the quest is not started.
  Ref<GameObject> showIndicator;
  Ref<GameObject> claimButton;

  /// Shows `definition` with its reward `rewardItem` and grows the row in on real time.
  void init(QuestsCanvas& board, QuestDefiniton& definition, const InventoryItem& rewardItem);
  /// SHOW: puts an objective for the quest at the front of the mission chain and closes the board;
  /// HIDE: takes it back.
  void OnStartClick();
  /// Pays the reward and marks the quest claimed, once, then shrinks the row and lists again.
  void OnClaimClick();

  const QuestDefiniton* quest() const { return definition; }

  static void reflect(TypeBuilder& t);

private:
  /// Takes the quest objective at the front of the chain back, if the chain holds one.
  static void takeBackQuestObjective(bool onlyIfTitled);

  QuestDefiniton* definition = nullptr;
  const InventoryItem* rewardInventoryItem = nullptr;
};

}  // namespace dw
