#pragma once
// Local stand-in for the GameAnalytics service, enforcing its design event rules.

#include "platform/vendors/GameAnalytics.h"

namespace dw {

class VendorServices;

/// Journals every call; refuses malformed design events and events before initialisation.
class SandboxGameAnalytics : public GameAnalytics {
public:
  explicit SandboxGameAnalytics(VendorServices& services) : services_(services) {}
  void initialize() override;
  void newDesignEvent(const std::string& eventId) override;

  static constexpr size_t kMaxParts = 5;
  static constexpr size_t kMaxPartLength = 32;

private:
  VendorServices& services_;
  bool initialized_ = false;
};

}  // namespace dw
