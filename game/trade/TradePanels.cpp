#include "game/trade/TradePanels.h"

namespace dw {

std::function<void(bool)> MerchantPanel::sink;
std::function<void(bool)> MerchantChestPanel::sink;
std::function<void(bool)> OrderBoardPanel::sink;

void MerchantPanel::ShowPanel(bool) {
  if (sink) sink(true);
}
void MerchantPanel::HidePanel() {
  if (sink) sink(false);
}
void MerchantChestPanel::ShowPanel() {
  if (sink) sink(true);
}
void MerchantChestPanel::HidePanel() {
  if (sink) sink(false);
}
void OrderBoardPanel::ShowPanel(bool) {
  if (sink) sink(true);
}
void OrderBoardPanel::HidePanel() {
  if (sink) sink(false);
}

}  // namespace dw
