#pragma once
// Stand-in user-interface manager for builds without one.

#include "sdk/core/IManager.h"

namespace kiln {

/// Does nothing but log; never raises Initialized.
class DummyUIManager : public IUIManager {
public:
  void Initialize() override;
  bool IsInitalized() const override { return false; }
  void LevelEnd();
};

}  // namespace kiln
