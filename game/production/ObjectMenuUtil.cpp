#include "game/production/ObjectMenuUtil.h"

namespace dw {

std::function<void()> ObjectMenuUtil::sink;

void ObjectMenuUtil::syncAll() {
  if (sink) sink();
}

}  // namespace dw
