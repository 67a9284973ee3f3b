#pragma once
// The mission chain's display: the title of the current objective between two ornaments, the 3D
// arrow that leads the player to the objective's target, the darkened mission canvas that isolates a
// button the player must press with its pointing arrow, and the achievement particles.

#include <string>

#include <glm/glm.hpp>
#include <glm/gtc/quaternion.hpp>

#include "game/progression/TitlePanel.h"
#include "platform/animation/AnimationCurve.h"
#include "platform/assets/Template.h"
#include "platform/core/Component.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

struct MissionObjective;
class RectTransform;

/// Shows the chain's current title, guides the player to its target and highlights the mission
/// button; on the mission chain's object. Every animation runs on game time, so it halts while the
/// quest board holds the game.
class MissionSystemUI : public Component, public TitlePanel {
public:
  /// How long an animated title change takes until the new title has opened.
  static constexpr double kAnimatedTitleSeconds = 1.8 + 0.3;
  /// How long a plain title change takes.
  static constexpr double kPlainTitleSeconds = 0.8 + 0.3;
  /// Smoothing rate of the 3D arrow per second.
  static constexpr float arrowLerpSpeed = 5;

  /// The title panel's root; hidden when the chain is over.
  Ref<GameObject> bgrMask;
  /// The character; the achievement particles appear on it.
  Ref<GameObject> player;
  /// The point the camera follows.
  Ref<GameObject> camFollow;
  /// The 3D guidance arrow; its first child is the part that bobs.
  Ref<GameObject> arrow;
  /// Bobbing offset of the arrow over time.
  AnimationCurve arrowIndicatorCurve;
  TemplateRef achievementParticles;
  /// Darkened overlay for button objectives; inactive on creation.
  Ref<GameObject> MissionCanvas;
  /// The overlay's backdrop: a highlighted button is moved under it.
  Ref<Image> BgrPanel;
  /// The screen-space arrow that points at a highlighted button; its first child bobs.
  Ref<RectTransform> arrowRect;
  /// From a title change until the new title has opened; the 3D arrow hides meanwhile.
  bool isOrnamentAnimating = false;

  /// Where the 3D arrow heads this frame.
  struct ArrowGoal {
    enum class Kind { Hidden, MenuEntry, AboveTarget, Edge, ShortOfTarget };
    Kind kind = Kind::Hidden;
    glm::vec3 position{0.0f};
    glm::quat rotation{1, 0, 0, 0};
    float scale = 0;
  };

  /// On creation: registers as the scene's display (held by handle, so it reads as gone with its
  /// object) and hides the mission canvas.
  void awake() override;
  /// Each frame: moves the 3D arrow towards its goal.
  void update() override;

  /// Shows the title panel with `objective` after `delay` (the opening takes `duration`).
  void ShowPanel(const std::string& objective, float delay, float duration);
  /// Changes the title; once the new one has opened, the mission check runs.
  void setTitle(const std::string& title, bool animate);
  /// After `delay`, spreads the ornaments and opens `objective`, then runs the mission check.
  void OpenPanel(const std::string& objective, float delay, float duration);
  void HideMissionUI();
  /// Does nothing: the panel comes back with the next title.
  void ShowMissionUI() {}
  /// Creates the achievement particles on the player.
  void ShowAchievementEffect();
  /// Points the screen-space arrow at `rect`, bobbing and drawn above everything; null hides it.
  void SetArrow2d(RectTransform* rect);

  /// The 3D arrow's goal for the current objective, with the screen's height ÷ width `aspect`.
  ArrowGoal arrowGoal(float heightOverWidth) const;

  static void reflect(TypeBuilder& t);

private:
  /// Places the bobbing child of the arrow for this frame's goal.
  void bob(const ArrowGoal& goal, float step);
  /// Height ÷ width of the screen the game is drawn on.
  float screenHeightOverWidth() const;
  /// The time the arrow's bobbing is measured from.
  float sinceSceneLoaded() const;

  /// The arrow's target scale this frame: 0 (hidden) or 1.
  float arrowLerp = 0;
  /// Game time when the scene woke this display.
  double loadedAt_ = 0;
};

}  // namespace dw
