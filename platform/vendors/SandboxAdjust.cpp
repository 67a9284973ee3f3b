#include "platform/vendors/SandboxAdjust.h"

#include "platform/vendors/VendorServices.h"

namespace dw {

void SandboxAdjust::trackEvent(const std::string& eventToken) {
  services_.record("Adjust", "trackEvent", {{"eventToken", maskSecret(eventToken)}},
                   eventToken.empty() ? "empty event token" : "");
}

}  // namespace dw
