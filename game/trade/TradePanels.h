#pragma once
// The trade windows the character opens by walking up to them: the merchant's stand, his chest and
// the order board. Each is reached through its static operations; until a window is in place, its
// calls go to its `sink` (true when shown, false when hidden).

#include <functional>

namespace dw {

/// The merchant's trade window.
class MerchantPanel {
public:
  static std::function<void(bool shown)> sink;
  /// `animate`: slide in (walking up), or refresh in place (after a trade).
  static void ShowPanel(bool animate);
  static void HidePanel();
};

/// The window of the merchant's chest.
class MerchantChestPanel {
public:
  static std::function<void(bool shown)> sink;
  static void ShowPanel();
  static void HidePanel();
};

/// The order board's window.
class OrderBoardPanel {
public:
  static std::function<void(bool shown)> sink;
  /// `animate`: slide in (walking up), or refresh in place (after an order).
  static void ShowPanel(bool animate);
  static void HidePanel();
};

}  // namespace dw
