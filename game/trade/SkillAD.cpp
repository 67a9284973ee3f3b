#include "game/trade/SkillAD.h"

#include "game/production/Skill.h"
#include "game/trade/MyAdManager.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"

namespace dw {

void SkillAD::offer() {
  const Skill* boost = skill.get();
  if (!boost) {
    logWarning("SkillAD '" + gameObject().path() + "': no skill to grant; nothing offered");
    return;
  }
  MyAdManager::ShowAdPanel(boost->iconSprite, boost->duration, [self = Ref<SkillAD>(this)](bool watched) {
    // The spot may be gone by the time the video ends.
    if (self) self->onAdvertWatched(watched);
  });
}

void SkillAD::onAdvertWatched(bool watched) {
  if (Skill* boost = skill.get(); watched && boost) boost->Gain();
}

void SkillAD::reflect(TypeBuilder& t) {
  t.field("skill", &SkillAD::skill);
}

DW_REGISTER_COMPONENT(SkillAD);

}  // namespace dw
