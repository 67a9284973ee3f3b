#include "platform/animation/Attachment.h"

#include "platform/core/GameObject.h"

namespace dw {

DW_REGISTER_COMPONENT(Attachment);

void Attachment::reflect(TypeBuilder& t) { t.field("target", &Attachment::target); }

void Attachment::lateUpdate() {
  GameObject* followed = target.get();
  if (!followed) return;
  transform().setPosition(followed->transform().position());
  transform().setRotation(followed->transform().rotation());
}

}  // namespace dw
