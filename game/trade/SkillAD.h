#pragma once
// The advert boost offer: a spot in the village where a watched rewarded video grants a timed boost
// (the chopping boost beside the sawmill). The character's trigger handling offers it.

#include "platform/core/Component.h"
#include "platform/core/Ref.h"
#include "platform/core/TypeRegistry.h"

namespace dw {

class Skill;

/// On an object whose volume is tagged "ADObject". Offers its boost through the advert offer panel,
/// shown with the boost's icon and its length in seconds; a watched video gains the boost, and the
/// spot can be used again at once.
class SkillAD : public Component {
public:
  /// The boost a watched video grants.
  Ref<Skill> skill;

  /// The character entered the volume: the offer panel slides in for this boost.
  void offer();
  /// The outcome of the offered video: a watched one gains the boost.
  void onAdvertWatched(bool watched);

  static void reflect(TypeBuilder& t);
};

}  // namespace dw
