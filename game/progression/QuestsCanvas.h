#pragma once
// The quest board: a modal window listing the visible quests, each row with its progress, reward and
// a SHOW/HIDE or claim button. It holds the game (time scale 0) while open and animates on real time.

#include <string>
#include <vector>

#include "platform/assets/Template.h"
#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/core/Routine.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class Button;
class RectTransform;

/// At the root of the board's window, made from the "QuestsCanvas" template each time the board
/// opens and destroyed when it closes.
class QuestsCanvas : public Component {
public:
  static constexpr const char* kTemplate = "QuestsCanvas";
  /// Store key prefix of the one-time tutorial arrows: + "Claim" or "Show" + the quest id.
  static constexpr const char* kTutorialKey = "TutorialArrowShown";

  /// The window body that scales in and out.
  Ref<RectTransform> insideBgr;
  /// Container of the rows.
  Ref<RectTransform> contents;
  /// One row, with a QuestItem at its root.
  TemplateRef questItemPrefab;
  /// Darkening overlay while a tutorial arrow is shown.
  Ref<GameObject> tutorialPanel;
  /// The tutorial arrow; its first child bobs.
  Ref<RectTransform> arrowRect;
  /// Quests whose claim button gets a one-time tutorial arrow.
  std::vector<int> tutorialArrowQuestClaimIds;
  /// Quests whose show button gets a one-time tutorial arrow.
  std::vector<int> tutorialArrowQuestShowIds;

  /// Opens the board: makes the window from its template and shows it; null, with the error logged,
  /// when the template is missing or bad.
  static QuestsCanvas* show();
  /// Scales the body in on real time, freezes the game and lists the quests.
  QuestsCanvas& showClass();
  /// Lists the visible quests on tab 0; other tabs list nothing.
  void SetTab(int index);
  /// Lists the current tab again.
  void Refresh() { SetTab(tabIndex); }
  /// The close button.
  void onCloseClick() { hideClass(); }
  /// Scales the body out on real time, then gives the game its time scale back and goes; a second
  /// call while closing does nothing.
  void hideClass();
  /// Points the tutorial arrow at `rect`, bobbing on real time and drawn on top; null hides it.
  void SetArrow2d(RectTransform* rect);
  /// The tutorial arrow's click handler: gives the button back to `parent` and lifts the darkening.
  void OnMissionButtonClick(Button& button, GameObject* parent);

  int tab() const { return tabIndex; }
  bool closing() const { return closing_; }

  /// Gives the time scale back if the window goes before its closing ended.
  void onDestroy() override;

  static void reflect(TypeBuilder& t);

private:
  /// After 0.5 s of real time: darkens the board around `button`, points the arrow at it and
  /// remembers that this arrow was shown.
  Routine tutorialArrow(Ref<Button> button, std::string type, int questId);
  void restoreTimeScale();

  int tabIndex = 0;
  float prevTimeScale = 1;
  bool frozen_ = false;
  bool closing_ = false;
  Subscription tutorialClick_;
};

}  // namespace dw
