/*
 * Drives the mission display: panel, title text, particles and the screen-space arrow. Title
 * changes are delayed calls, so the panel appears at once while the text follows later. `setTitle`
 * also feeds control back to the chain by asking for a check once its text is written, which lets
 * the chain advance without any further game event.
 */
#include "game/progression/MissionSystemUI.h"

#include "game/progression/Missions.h"
#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/core/SceneSingletons.h"
#include "platform/ui/Image.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"

namespace dw {

void MissionSystemUI::awake() {
  engine().service<SceneSingletons>().set<MissionSystemUI>(*this);
  if (MissionCanvas) MissionCanvas->setActive(false);
}


void MissionSystemUI::writeTitle(const std::string& title) {
  if (text) text->setText(title);
  if (textShadow) textShadow->setText(title);
}

std::string MissionSystemUI::title() const { return text ? text->text : std::string(); }

void MissionSystemUI::ShowPanel(const std::string& objective, float delay, float duration) {
  if (bgrMask) bgrMask->setActive(true);
  // The title is captured by value because the caller's string may be gone when the call runs. A
  // delay of 0 and a duration of 0.3 write it 0.3 seconds from now.
  invoke([this, objective] { writeTitle(objective); }, double(delay) + duration);
}

void MissionSystemUI::setTitle(const std::string& title, bool animate) {
  // Stays true until the delayed call has written the title: 2.1 seconds when animated, 1.1 when
  // plain. It is cleared before the check, which may start another title change and set it again.
  isOrnamentAnimating = true;
  if (bgrMask) bgrMask->setActive(true);
  invoke(
      [this, title] {
        writeTitle(title);
        isOrnamentAnimating = false;
        // The next objective may be satisfied already (a product held, a level bought).
        Missions::checkObjective();
      },
      animate ? kAnimatedTitleSeconds : kPlainTitleSeconds);
}

void MissionSystemUI::HideMissionUI() {
  if (bgrMask) bgrMask->setActive(false);
}

void MissionSystemUI::ShowAchievementEffect() {
  if (!achievementParticles || !player) return;
  // The quaternion takes w first, so this is the identity: no rotation.
  instantiate(*achievementParticles.tpl, player->transform().position(), glm::quat(1, 0, 0, 0), player.get());
}

void MissionSystemUI::SetArrow2d(RectTransform* rect) {
  if (!arrowRect) return;
  GameObject& shown = arrowRect->gameObject();
  if (!rect) {
    shown.setActive(false);
    return;
  }
  arrowRect->setPosition(rect->position());
  shown.setActive(true);
  // Sibling indices start at 0, so the last of 4 children has index 3.
  if (GameObject* parent = shown.parent()) shown.setSiblingIndex(int(parent->children().size()) - 1);
}

void MissionSystemUI::reflect(TypeBuilder& t) {
  t.field("bgrMask", &MissionSystemUI::bgrMask)
      .field("text", &MissionSystemUI::text)
      .field("textShadow", &MissionSystemUI::textShadow)
      .field("player", &MissionSystemUI::player)
      .field("arrow", &MissionSystemUI::arrow)
      .field("achievementParticles", &MissionSystemUI::achievementParticles)
      .field("MissionCanvas", &MissionSystemUI::MissionCanvas)
      .field("BgrPanel", &MissionSystemUI::BgrPanel)
      .field("arrowRect", &MissionSystemUI::arrowRect)
      .field("isOrnamentAnimating", &MissionSystemUI::isOrnamentAnimating)
      .op("HideMissionUI", &MissionSystemUI::HideMissionUI)
      .op("ShowMissionUI", &MissionSystemUI::ShowMissionUI)
      .op("ShowAchievementEffect", &MissionSystemUI::ShowAchievementEffect);
}

DW_REGISTER_COMPONENT(MissionSystemUI);

}  // namespace dw
