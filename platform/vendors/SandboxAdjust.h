#pragma once
// Local stand-in for the Adjust service's event tracking.

#include "platform/vendors/Adjust.h"

namespace dw {

class VendorServices;

/// Journals tracked events with the token masked; refuses an empty token.
class SandboxAdjust : public Adjust {
public:
  explicit SandboxAdjust(VendorServices& services) : services_(services) {}
  void trackEvent(const std::string& eventToken) override;

private:
  VendorServices& services_;
};

}  // namespace dw
