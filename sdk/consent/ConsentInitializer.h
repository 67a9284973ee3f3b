#pragma once
// The consent module: settles the tracking-consent state early in start-up, after showing the game's
// pre-permission popup when it is due (at most twice per installation, never twice on one day of the
// month).

#include "platform/assets/Template.h"
#include "platform/core/Routine.h"
#include "sdk/consent/PrePermissionPopup.h"
#include "sdk/core/BaseInitializer.h"
#include "sdk/core/IConsentManager.h"

namespace kiln {

/// Consent module and manager (key ConsentInitializer, no dependencies). Always ends Incompatible.
class ConsentInitializer : public BaseInitializer, public IConsentManager {
public:
  static constexpr float PrePopupOpenDelay = 1.0f;
  static constexpr int PrePopupMaxCount = 2;

  dw::TemplateRef _prePopupPrefab;

  KilnModuleKey ModuleKey() const override { return KilnModuleKey::ConsentInitializer; }
  std::vector<KilnModuleKey> ModuleDependencies() const override { return {}; }

  void Initialize() override {}
  bool IsInitalized() const override { return _preInit; }
  ATTResponseStatus ATTStatus() const override { return _attStatus; }

  /// The open popup, or null.
  PrePermissionPopup* Popup() const { return _prePermissionPopup.get(); }

  static void reflect(dw::TypeBuilder& t) { t.field("_prePopupPrefab", &ConsentInitializer::_prePopupPrefab); }

protected:
  void InitStep() override;

private:
  dw::Routine OpenPopupAfterDelay();
  void FinishIncompatible();

  ATTResponseStatus _attStatus = ATTResponseStatus::Authorized;
  bool _preInit = false;
  dw::Ref<PrePermissionPopup> _prePermissionPopup;
};

}  // namespace kiln
