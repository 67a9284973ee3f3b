/*
 * Writes one log line per call and keeps no state.
 */
#include "sdk/core/DummyUIManager.h"

#include "platform/log/Log.h"

namespace kiln {

void DummyUIManager::Initialize() { dw::logInfo("Dummy UI Manager initialized."); }
void DummyUIManager::LevelEnd() { dw::logInfo("Dummy UI"); }

}  // namespace kiln
