#pragma once
// Facts about the device the game runs on.

#include <string>

#include "platform/core/Engine.h"

namespace dw {

/// The device's identity; headless runs take it from the vendor sandbox configuration.
class DeviceInfo : public EngineService {
public:
  explicit DeviceInfo(Engine&) {}

  /// A stable identifier of this device, the same in every run.
  const std::string& uniqueIdentifier() const { return uniqueIdentifier_; }
  void setUniqueIdentifier(std::string id) { uniqueIdentifier_ = std::move(id); }

private:
  std::string uniqueIdentifier_ = "headless-device";
};

}  // namespace dw
