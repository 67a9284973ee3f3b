#pragma once
// The remote configuration manager's interface.

#include <string>

#include "sdk/core/IManager.h"

namespace kiln {

/// Which layers the getters consult.
enum class RemoteConfigMode { DefaultParameter = 0, Local = 1, Remote = 2 };
DW_ENUM_NAMES(RemoteConfigMode, "DefaultParameter", "Local", "Remote");

/// Tunable values by key, always with the caller's default.
class IRemoteConfigManager : public IManager {
public:
  virtual float GetFloat(const std::string& key, float defaultValue) = 0;
  virtual std::string GetString(const std::string& key, const std::string& defaultValue) = 0;
  virtual bool GetBool(const std::string& key, bool defaultValue) = 0;
  virtual int GetInt(const std::string& key, int defaultValue) = 0;
  virtual RemoteConfigMode GetMode() const = 0;
  virtual void SetMode(RemoteConfigMode mode) = 0;
  virtual bool HasKey(const std::string& key) const = 0;
};

}  // namespace kiln
