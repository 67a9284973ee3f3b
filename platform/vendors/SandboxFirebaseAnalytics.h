#pragma once
// Local stand-in for Firebase Analytics, enforcing the service's documented limits.

#include <set>
#include <string>

#include "platform/vendors/FirebaseAnalytics.h"

namespace dw {

class VendorServices;

/// Journals every call; drops what the real service drops and journals its error event.
class SandboxFirebaseAnalytics : public FirebaseAnalytics {
public:
  explicit SandboxFirebaseAnalytics(VendorServices& services) : services_(services) {}
  void setUserProperty(const std::string& name, const std::string& value) override;
  void setUserId(const std::string& id) override;
  void logEvent(const std::string& name, const std::vector<FirebaseParameter>& parameters) override;
  void logEvent(const std::string& name) override;

  static constexpr size_t kMaxEventNames = 500;
  static constexpr size_t kMaxParameters = 25;
  static constexpr size_t kMaxUserProperties = 25;

private:
  /// Returns the error code that drops the event, or 0.
  int checkEventName(const std::string& name) const;
  void errorEvent(int code, const std::string& about);

  VendorServices& services_;
  std::set<std::string> eventNames_;
  std::set<std::string> userProperties_;
};

}  // namespace dw
