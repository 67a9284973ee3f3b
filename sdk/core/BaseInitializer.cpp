/*
 * Sets each status before running the code that can react to it, so InitStep may call FinalizeInit
 * at once.
 */
#include "sdk/core/BaseInitializer.h"

namespace kiln {

const char* moduleKeyName(KilnModuleKey key) { return dw::enumName(key, "Custom"); }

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
