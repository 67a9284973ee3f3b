#pragma once
// The player's fishing: the net taken into the left hand, thrown over the school and hauled back in
// two stages while the progress bar fills, then the catch; leaving the spot calls it all off.

#include <functional>
#include <glm/glm.hpp>
#include <utility>

namespace dw {

class GameObject;
class Player;

/// Runs the net for the player; the player's fields are its settings and state.
class PlayerFishing {
public:
  /// Units one haul brings in.
  static constexpr int kCatch = 3;

  explicit PlayerFishing(Player& player) : player_(player) {}

  /// A fresh net in the left hand and the bar shown empty.
  void takeOutNet();
  /// The net flies over the school and spreads; its spreading, once done, starts the haul.
  void throwNet();
  /// The haul, ending with the catch.
  void pullBack();
  /// Stops the net and its tweens and hides the bar.
  void cancel();
  /// Tweens the bar's fill from `from` to `to`.
  void tweenBar(float from, float to, float seconds);

private:
  /// The second half of the haul, once the net is 40 % of the way in.
  void pullLastStretch();
  /// One stretch of the haul, `after` seconds from now: the net tilts and back (first id) while it
  /// moves to `to` (second id) and the bar fills a quarter from `barFrom`; then `then`.
  void haulStretch(GameObject& net, const glm::vec3& to, float after, std::pair<const char*, const char*> ids,
                   float barFrom, std::function<void()> then);
  void land();

  Player& player_;
};

}  // namespace dw
