#include "sdk/core/BaseInitializer.h"

namespace kiln {

const char* moduleKeyName(KilnModuleKey key) {
  const auto names = dwEnumNames(key);
  return size_t(key) < names.size() ? names[size_t(key)] : "Custom";
}

bool BaseInitializer::StartInit() {
  if (_status != InitStatus::NotStarted) return false;
  _status = InitStatus::Pending;
  InitStep();
  return true;
}

void BaseInitializer::FinalizeInit() {
  _status = InitStatus::Finished;
  ModuleInitialized.invoke(this);
}

}  // namespace kiln
