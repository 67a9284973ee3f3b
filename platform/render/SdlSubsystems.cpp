#include "platform/render/SdlSubsystems.h"

namespace dw {

std::unique_lock<std::mutex> lockSdlSubsystems() {
  static std::mutex subsystems;
  return std::unique_lock<std::mutex>(subsystems);
}

}  // namespace dw
