#pragma once
// Local stand-in for the Facebook service, enforcing its documented limits.

#include <set>

#include "platform/vendors/Facebook.h"

namespace dw {

class VendorServices;

/// Initialises after the configured delay (or fails to); journals and filters app events.
class SandboxFacebook : public Facebook {
public:
  explicit SandboxFacebook(VendorServices& services) : services_(services) {}
  bool isInitialized() override { return initialized_; }
  void init(std::function<void()> onInit, std::function<void(bool gameShown)> onVisibility) override;
  void activateApp() override;
  void logAppEvent(const std::string& name, std::optional<float> valueToSum,
                   const std::optional<std::map<std::string, FacebookValue>>& parameters) override;
  void setAdvertiserTrackingEnabled(bool enabled) override;

  static constexpr size_t kMaxEventNames = 1000;
  static constexpr size_t kMaxParameters = 25;

private:
  VendorServices& services_;
  bool initialized_ = false;
  bool initRequested_ = false;
  std::set<std::string> eventNames_;
};

}  // namespace dw
