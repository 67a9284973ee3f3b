#include "app/RunClock.h"

namespace dw {

void RunClock::onPhase(FramePhase phase) {
  if (phase != FramePhase::Input) return;
  // The frame's game length is fixed before its Input phase; zero means game time stands still.
  const Time& t = engine_.time();
  elapsed_ += t.deltaTime() > 0 ? t.deltaTime() : t.unscaledDeltaTime();
}

}  // namespace dw
