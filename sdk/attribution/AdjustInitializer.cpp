/*
 * Starts Adjust after consent is final and reports advert revenue to it. The service's scene
 * object is created in awake; InitStep then loads the settings and leaves the rest to
 * ConsentWaitRoutine. That routine builds the configuration, starts the service, passes the
 * measurement consent, subscribes to impressions and finalises the module once the service is
 * enabled. The order matters: the consent status is meaningful only after the consent module has
 * finished.
 */
#include "sdk/attribution/AdjustInitializer.h"

#include <sstream>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/vendors/VendorServices.h"
#include "sdk/core/KilnCore.h"

namespace kiln {

dw::Ref<AdjustInitializer> AdjustInitializer::_instance;

namespace {
constexpr const char* kServiceObjectName = "Adjust";

std::string orEmpty(const std::optional<std::string>& field) { return field.value_or(""); }

// For the log only. The stream keeps six significant digits, so 0.0123456789 reads "0.0123457";
// the tracked revenue keeps its own value.
std::string revenueText(double revenue) {
  std::ostringstream out;
  out << revenue;
  return out.str();
}
}  // namespace

void AdjustInitializer::awake() {
  _instance = dw::Ref<AdjustInitializer>(this);
  if (!_adjustPrefab) return;
  if (dw::GameObject* service = dw::instantiate(*_adjustPrefab.tpl)) {
    service->setName(kServiceObjectName);
    // The service must survive scene changes, so its object is not tied to the scene that created
    // it.
    engine().dontDestroyOnLoad(*service);
  }
}

void AdjustInitializer::onDestroy() {
  // The impression listener checks its reference: the advert manager may already be gone here.
  if (_instance == this) _instance.reset();
}

void AdjustInitializer::InitStep() {
  _attribConfiguration = dw::Resources::load<AdjustAttribConfiguration>(_configurationPath);
  if (!_attribConfiguration)
    dw::logError(
        "No attribution configuration is found in the project. Please create one under the path "
        "\"Resources/KilnConfigs\" with the default name.");
  // Started even without settings; the routine tests for them after its wait.
  startRoutine(ConsentWaitRoutine());
}

dw::Routine AdjustInitializer::ConsentWaitRoutine() {
  // ModuleDependencies is empty, so nothing but this loop makes the module wait for consent.
  // Without it, the status read below could still be the initial one.
  while (!KilnCore::Instance() || !KilnCore::Instance()->IsModuleFinalized(KilnModuleKey::ConsentInitializer))
    co_await dw::waitNextFrame();
  // The token and the secret come from the asset: without it the service cannot start.
  if (!_attribConfiguration) co_return;
  const AdjustAttribConfiguration& settings = *_attribConfiguration;
  const KilnAppConfiguration* app = KilnCore::Configuration();
  dw::AdjustConfig config;
  config.appToken = settings.AppToken();
  // Only an explicit Production setting selects the production environment; a missing
  // configuration falls back to Sandbox.
  config.environment = app && app->GetEnvironment() == Environment::Production
                           ? dw::AdjustEnvironment::Production
                           : dw::AdjustEnvironment::Sandbox;
  config.allowSuppressLogLevel = true;
  // The secret is handed over unless the settings bypass it. Only its id is logged, not the four
  // info values.
  if (!settings.BypassAppSecret()) {
    dw::logInfo("[Adjust] Using the app secret. SecretId: " + std::to_string(settings.SecretId()));
    config.setAppSecret(settings.SecretId(), settings.Info1(), settings.Info2(), settings.Info3(),
                        settings.Info4());
  }
  const char* levelName = dw::enumName(settings.LogLevel(), "Unknown");
  config.logLevel = levelName;
  // Must be the name given to the clone in awake, hence the shared constant.
  config.sceneObjectName = kServiceObjectName;
  config.attributionChanged = &AdjustInitializer::OnAttributionChanged;
  config.sessionSuccess = [](const dw::AdjustSessionResult& session) {
    dw::logInfo("[Adjust] Session success. " + session.message);
  };
  config.sessionFailure = [](const dw::AdjustSessionResult& session) {
    dw::logInfo("[Adjust] Session failure. Message: " + session.message);
  };
  dw::Adjust& adjust = engine().service<dw::VendorServices>().adjust();
  adjust.start(config);

  const IConsentManager* consentManager = KilnCore::ConsentManager();
  // Only Authorized counts as consent here. Incompatible, the state ConsentInitializer ends in,
  // therefore passes false, and so does a missing manager.
  const bool consent = consentManager && consentManager->ATTStatus() == ATTResponseStatus::Authorized;
  dw::logInfo(std::string("[Adjust] Consent: ") + (consent ? "True" : "False"));
  dw::logInfo(std::string("[Adjust] LogLevel: ") + levelName);
  adjust.trackMeasurementConsent(consent);

  // Subscribed before the wait below, so impressions that arrive while the service is still being
  // enabled are forwarded too.
  KilnCore::AdManager().ImpressionSuccess.addListener(
      *this, [this](const ImpressionData& impression) { OnImpression(impression); });

  while (!engine().service<dw::VendorServices>().adjust().isEnabled()) co_await dw::waitNextFrame();
  // Reached only after the service has reported itself enabled; until then, modules that wait for
  // this one keep waiting.
  FinalizeInit();
}

// Absent fields are logged as empty text, so each label still appears.
void AdjustInitializer::OnAttributionChanged(const dw::AdjustAttribution& a) {
  dw::logInfo("[Adjust] Attribution changed.Tracker name: " + orEmpty(a.trackerName) + "\n" +
              "Network name: " + orEmpty(a.network) + "\n" + "Adgroup name: " + orEmpty(a.adgroup) + "\n" +
              "AdID name: " + orEmpty(a.adid) + "\n" + "Campaign name: " + orEmpty(a.campaign) + "\n" +
              "Creative name: " + orEmpty(a.creative) + "\n");
}

// Copies the impression into Adjust's revenue record, logs it and sends it. The advert unit is
// masked in the log but sent in full.
void AdjustInitializer::OnImpression(const ImpressionData& impression) {
  dw::AdjustAdRevenue revenue;
  // There are two source names: every source other than AppLovinMAX is reported as
  // "ironsource_sdk".
  revenue.source = impression.source == AdRevenueSource::AppLovinMAX ? "applovin_max_sdk" : "ironsource_sdk";
  revenue.revenue = impression.revenue;
  revenue.currency = impression.currency;
  revenue.adRevenueNetwork = impression.network;
  revenue.adRevenueUnit = impression.adunit;
  revenue.adRevenuePlacement = impression.placement;
  dw::logInfo(std::string("[Adjust] Ad Impression Success.Source: ") +
              dw::enumName(impression.source, "Unknown") + "\n" +
              "Revenue: " + revenueText(impression.revenue) + "\n" + "Network: " + impression.network + "\n" +
              "AdUnit: " + dw::maskSecret(impression.adunit) + "\n" + "Placement: " + impression.placement +
              "\n");
  engine().service<dw::VendorServices>().adjust().trackAdRevenue(revenue);
}

DW_REGISTER_COMPONENT(AdjustInitializer);

}  // namespace kiln
