#include "game/feedback/FadeScreen.h"

namespace dw {

void FadeScreen::Fadeout() {}

void FadeScreen::Fadein(float /*delay*/) {}

void FadeScreen::reflect(TypeBuilder&) {}

DW_REGISTER_COMPONENT(FadeScreen);

}  // namespace dw
