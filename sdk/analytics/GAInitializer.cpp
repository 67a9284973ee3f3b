/*
 * Starts GameAnalytics and finalises the module in the same call, without waiting.
 */
#include "sdk/analytics/GAInitializer.h"

#include "platform/vendors/VendorServices.h"

namespace kiln {

void GAInitializer::InitStep() {
  engine().service<dw::VendorServices>().gameAnalytics().initialize();
  FinalizeInit();
}

DW_REGISTER_COMPONENT(GAInitializer);

}  // namespace kiln
