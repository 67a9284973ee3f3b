/*
 * Routes each static call to the window registered for that panel type; the template argument
 * alone keeps the three kinds apart.
 */
#include "game/trade/TradePanels.h"

#include "platform/core/SceneSingletons.h"

namespace dw {

void MerchantPanel::ShowPanel(bool animate) { sceneSingleton<TradeWindow<MerchantPanel>>().show(animate); }
void MerchantPanel::HidePanel() { sceneSingleton<TradeWindow<MerchantPanel>>().hide(); }
// This facade takes no flag, so the chest window is always asked to slide in.
void MerchantChestPanel::ShowPanel() { sceneSingleton<TradeWindow<MerchantChestPanel>>().show(true); }
void MerchantChestPanel::HidePanel() { sceneSingleton<TradeWindow<MerchantChestPanel>>().hide(); }
void OrderBoardPanel::ShowPanel(bool animate) { sceneSingleton<TradeWindow<OrderBoardPanel>>().show(animate); }
void OrderBoardPanel::HidePanel() { sceneSingleton<TradeWindow<OrderBoardPanel>>().hide(); }

}  // namespace dw
