#pragma once
// A timed boost with its badge: announced in the middle of the screen, then counting down in the
// badge row until the bonus ends. Its end is kept in the store as a wall-clock moment, so a boost
// running when the game closes goes on at the next start, and one whose time ran out meanwhile ends.

#include <string>

#include <glm/glm.hpp>

#include "platform/core/Component.h"
#include "platform/core/Event.h"
#include "platform/system/StoredDeadline.h"
#include "platform/ui/Sprite.h"

namespace dw {

class Image;
class RectTransform;

/// One boost; what it applies is wired to `onStart` and `onEnd`, what grants it calls `Gain`.
class Skill : public Component {
public:
  /// Raised when the bonus starts, with the factor (percentage + 1).
  Event<float> onStart;
  /// Raised with 1 when the bonus ends.
  Event<float> onEnd;
  /// Filled with the share of the boost left.
  Ref<Image> progressImage;
  /// Seconds the boost lasts.
  int duration = 60;
  float percentageData = 1;
  AssetRef<Sprite> iconSprite;
  /// The large announcement icon; its third child shows the icon.
  Ref<RectTransform> bigIcon;
  std::string iconTextString;
  /// The caption under the announcement; carries a text.
  Ref<RectTransform> bigIconText;

  /// Starts (or restarts) the boost for its full duration.
  void Gain();
  /// The bonus fraction while the boost runs, else 0.
  float percentage() const;
  /// Whole seconds left (rounded up); never negative, never above the length, however the clock moved.
  int remainingSeconds() const;
  /// The bonus is applied.
  bool applied() const { return applied_; }

  /// When first active: folds the badge; a boost left from the previous run resumes.
  void start() override;

  static void reflect(TypeBuilder& t);

  /// Where the announcement starts, and its caption, on the layout's reference canvas.
  static constexpr glm::vec2 kBigIconHome{720, -600};
  static constexpr glm::vec2 kCaptionHome{720, -820};

private:
  StoredDeadline deadline() const;
  Routine Cooldown();
  /// Tweens the badge's size, laying the row out again at every step.
  Routine resizeBadge(glm::vec2 size);

  Ref<RectTransform> selfRect;
  Ref<RectTransform> parentRect;
  glm::vec2 startSize{0.0f};
  RoutineHandle cooldownCoroutine;
  bool applied_ = false;
};

/// Holds the game's two boosts for scene wiring.
class SkillSystem : public Component {
public:
  static Ref<SkillSystem> instance;
  Ref<Skill> movementSpeedBuff;
  Ref<Skill> chopBuff;

  void awake() override { instance = this; }

  static void reflect(TypeBuilder& t);
};

}  // namespace dw
