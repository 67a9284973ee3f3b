#pragma once
// The advert offers the player meets in the world: an advert chest's panel and its reward once the
// advert was watched, or a boost offer (SkillAD), which grants its own boost.

namespace dw {

class ChestAD;
class GameObject;
class Player;

/// Offers what a volume tagged "ADObject" holds: a boost, or an advert chest whose reward it pays out.
class PlayerAdvertOffer {
public:
  explicit PlayerAdvertOffer(Player& player) : player_(player) {}

  /// The player entered the volume: shows the advert panel with the boost, or the chest's first reward.
  void offer(GameObject& volume);

private:
  /// The advert at `chest` was watched: its rewards, its opening and its counter.
  void reward(ChestAD& chest);

  Player& player_;
};

}  // namespace dw
