#pragma once
// The advert chest's offer to the player: the panel shown in its volume, and the reward once the
// advert was watched.

namespace dw {

class ChestAD;
class GameObject;
class Player;

/// Offers the advert chest in a volume tagged "ADObject" and pays out its reward.
class PlayerAdvertOffer {
public:
  explicit PlayerAdvertOffer(Player& player) : player_(player) {}

  /// The player entered the chest's volume: shows the advert panel with its first reward.
  void offer(GameObject& volume);

private:
  /// The advert at `chest` was watched: its rewards, its opening and its counter.
  void reward(ChestAD& chest);

  Player& player_;
};

}  // namespace dw
