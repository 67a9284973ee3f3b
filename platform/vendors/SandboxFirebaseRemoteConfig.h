#pragma once
// Local stand-in for Firebase Remote Config: a simulated server, a fetch throttle and the device-side
// fetched and active value sets. Like the real service it keeps its device state between runs (in the
// store, under "vendor-firebase-rc-" keys).

#include "platform/vendors/FirebaseRemoteConfig.h"

namespace dw {

class VendorServices;

/// Serves the configured server values after the configured latency.
class SandboxFirebaseRemoteConfig : public FirebaseRemoteConfig {
public:
  explicit SandboxFirebaseRemoteConfig(VendorServices& services) : services_(services) {}

  void setConfigSettings(int64_t fetchTimeoutMs, int64_t minimumFetchIntervalMs, Done done) override;
  void setDefaults(const std::map<std::string, std::string>& defaults, Done done) override;
  void fetch(std::chrono::seconds cacheExpiration, Done done) override;
  void activate(Done done) override;
  std::vector<std::string> keys() override;
  RemoteValue getValue(const std::string& key) override;

private:
  std::map<std::string, std::string> storedValues(const char* key) const;
  void storeValues(const char* key, const std::map<std::string, std::string>& values);

  VendorServices& services_;
  int64_t fetchTimeoutMs_ = 30'000;
  std::map<std::string, std::string> defaults_;
};

}  // namespace dw
