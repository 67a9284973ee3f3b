#pragma once
// The character as the game tests write it in scene data: one shape, each test adding what it needs.

#include <string>
#include <vector>

#include <glm/glm.hpp>
#include <nlohmann/json.hpp>

#include "support/Expect.h"

namespace dw::testing {

using PlayerJson = nlohmann::ordered_json;

/// What differs between the tests' characters.
struct PlayerSetup {
  glm::vec3 position{0.0f};
  /// Omitted when negative (the default layer).
  int layer = -1;
  /// Steered by the stick object "Stick" over the ground layers 4 (sea), 11 (land) and 16 (lake),
  /// stepping up by the ray child "StepRayUpper".
  bool steered = false;
  /// Item names of the player's stacks: "Wood" is the stack "PlayerWood" of "Items/Wood".
  std::vector<std::string> stacks;
  /// Components between the inventory and the kinematic body (health, animator, volumes...).
  PlayerJson components = PlayerJson::array();
  /// The Player component's fields.
  PlayerJson fields = PlayerJson::object();
  PlayerJson children = PlayerJson::array();
};

/// The object "Player", tagged "Player": its inventory, `components`, a kinematic body without gravity
/// and the Player component, in that order.
inline PlayerJson playerObject(const PlayerSetup& setup) {
  PlayerJson inventory = {{"component", "InventorySystem"}};
  if (!setup.stacks.empty()) {
    PlayerJson stacks = PlayerJson::array();
    for (const std::string& item : setup.stacks) stacks.push_back({{"uniqueId", "Player" + item}, {"item", "Items/" + item}});
    inventory["containers"] = stacks;
  }
  PlayerJson components = PlayerJson::array({inventory});
  for (const auto& c : setup.components) components.push_back(c);
  components.push_back({{"component", "Rigidbody"}, {"isKinematic", true}, {"useGravity", false}});
  PlayerJson player = {{"component", "Player"}};
  PlayerJson children = PlayerJson::array();
  if (setup.steered) {
    player.update({{"joystick", "Stick"},
                   {"groundLayer", (1 << 4) | (1 << 11) | (1 << 16)},
                   {"stepRayUpper", "Player/StepRayUpper"}});
    children.push_back({{"name", "StepRayUpper"}, {"position", vec(0, 1.2f, 0.4f)}});
  }
  player.update(setup.fields);
  components.push_back(player);
  for (const auto& c : setup.children) children.push_back(c);

  PlayerJson object = {{"name", "Player"}, {"tag", "Player"}};
  if (setup.layer >= 0) object["layer"] = setup.layer;
  object["position"] = vec(setup.position);
  object["components"] = components;
  object["children"] = children;
  return object;
}

/// A tool child of the player: an UpgradeSystem keeping its level under `uniqueId`.
inline PlayerJson toolObject(const std::string& name, const std::string& uniqueId, int level,
                             PlayerJson children = PlayerJson::array()) {
  PlayerJson tool = {{"name", name},
                     {"components", PlayerJson::array({{{"component", "UpgradeSystem"},
                                                        {"uniqueId", uniqueId},
                                                        {"currentLevel", level}}})}};
  if (!children.empty()) tool["children"] = children;
  return tool;
}

}  // namespace dw::testing
