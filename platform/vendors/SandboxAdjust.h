#pragma once
// Local stand-in for the Adjust service.

#include "platform/vendors/Adjust.h"

namespace dw {

class VendorServices;

/// Becomes enabled after the configured start delay, then reports the configured attribution and
/// session result. Journals every call with tokens masked; refuses empty tokens and ad revenue
/// without a source or a currency.
class SandboxAdjust : public Adjust {
public:
  explicit SandboxAdjust(VendorServices& services) : services_(services) {}
  void start(const AdjustConfig& config) override;
  void trackMeasurementConsent(bool consent) override;
  bool isEnabled() override { return enabled_; }
  void trackEvent(const std::string& eventToken) override;
  void trackAdRevenue(const AdjustAdRevenue& adRevenue) override;

private:
  VendorServices& services_;
  bool started_ = false;
  bool enabled_ = false;
};

}  // namespace dw
