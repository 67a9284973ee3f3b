#pragma once
// The mission chain's display: the title of the current objective, the achievement particles and the
// darkened mission canvas that isolates a button the player must press, with its pointing arrow.

#include <string>

#include "platform/assets/Template.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class Image;
class RectTransform;
class Text;

/// Shows the chain's current title and the highlighted mission button; on the mission chain's object.
class MissionSystemUI : public Component {
public:
  /// How long an animated title change takes until the new title has opened.
  static constexpr double kAnimatedTitleSeconds = 1.8 + 0.3;
  /// How long a plain title change takes.
  static constexpr double kPlainTitleSeconds = 0.8 + 0.3;

  /// The title panel's root; hidden when the chain is over.
  Ref<GameObject> bgrMask;
  Ref<Text> text;
  Ref<Text> textShadow;
  /// The character; the achievement particles appear on it.
  Ref<GameObject> player;
  /// The 3D guidance arrow.
  Ref<GameObject> arrow;
  TemplateRef achievementParticles;
  /// Darkened overlay for button objectives; inactive on creation.
  Ref<GameObject> MissionCanvas;
  /// The overlay's backdrop: a highlighted button is moved under it.
  Ref<Image> BgrPanel;
  /// The screen-space arrow that points at a highlighted button.
  Ref<RectTransform> arrowRect;
  /// From a title change until the new title has opened.
  bool isOrnamentAnimating = false;

  /// On creation: registers as the scene's display (held by handle, so it reads as gone with its
  /// object) and hides the mission canvas.
  void awake() override;

  /// Shows the title panel with `objective` after `delay` (the opening takes `duration`).
  void ShowPanel(const std::string& objective, float delay, float duration);
  /// Changes the title; once the new one has opened, the mission check runs.
  void setTitle(const std::string& title, bool animate);
  void HideMissionUI();
  /// Does nothing: the panel comes back with the next title.
  void ShowMissionUI() {}
  /// Creates the achievement particles on the player.
  void ShowAchievementEffect();
  /// Points the screen-space arrow at `rect`, drawn above everything; null hides it.
  void SetArrow2d(RectTransform* rect);

  /// The title shown now.
  std::string title() const;

  static void reflect(TypeBuilder& t);

private:
  void writeTitle(const std::string& title);
};

}  // namespace dw
