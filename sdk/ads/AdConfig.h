/*
 * Carries the advert keys and ad unit ids as passive data, which ALAdProvider holds through a
 * shared pointer to const. The table in reflect ties stored names to members, and the getters hand
 * the values out without checking them. Android and iOS ids sit side by side, so the caller
 * chooses the platform by choosing the getter.
 */
#pragma once
// The advert settings asset ("KilnConfigs/AdConfiguration"). Keys and ad unit ids are project data and
// never logged in the clear.

#include <string>

#include "platform/assets/Resources.h"

namespace kiln {

/// Mediation keys and ad unit ids; only the AppLovin key, the Android ad units and the refresh
/// choice are read.
struct AdConfig : dw::Asset {
  std::string _ironSourceAppKeyIOS, _ironSourceAdQualityAppKeyIOS, _ironSourceAppKeyAndroid,
      _ironSourceAdQualityAppKeyAndroid;
  std::string _appLovinSdkKey;
  // An id that was never filled in stays an empty string, and its getter returns that without any
  // log line, so a check for a missing id belongs with the reader.
  std::string _appLovinIntAdUnitAndroid, _appLovinRewardedAdUnitAndroid, _appLovinBannerAdUnitAndroid;
  std::string _appLovinIntAdUnitIOS, _appLovinRewardedAdUnitIOS, _appLovinBannerAdUnitIOS;
  std::string _gADApplicationIdentifierIOS, _gADApplicationIdentifierAndroid;
  /// Let the mediation service refresh the banner itself.
  bool _useMediationAutoRefresh = false;

  // The string getters return references into this asset, not copies. Code that keeps an id longer
  // than the asset lives must copy the string or hold the shared pointer.
  const std::string& IronSourceAppKeyIOS() const { return _ironSourceAppKeyIOS; }
  const std::string& IronSourceAdQualityAppKeyIOS() const { return _ironSourceAdQualityAppKeyIOS; }
  const std::string& IronSourceAppKeyAndroid() const { return _ironSourceAppKeyAndroid; }
  const std::string& IronSourceAdQualityAppKeyAndroid() const { return _ironSourceAdQualityAppKeyAndroid; }
  const std::string& AppLovinSdkKey() const { return _appLovinSdkKey; }
  const std::string& AppLovinIntAdUnitAndroid() const { return _appLovinIntAdUnitAndroid; }
  const std::string& AppLovinRewardedAdUnitAndroid() const { return _appLovinRewardedAdUnitAndroid; }
  const std::string& AppLovinBannerAdUnitAndroid() const { return _appLovinBannerAdUnitAndroid; }
  const std::string& AppLovinIntAdUnitIOS() const { return _appLovinIntAdUnitIOS; }
  const std::string& AppLovinRewardedAdUnitIOS() const { return _appLovinRewardedAdUnitIOS; }
  const std::string& AppLovinBannerAdUnitIOS() const { return _appLovinBannerAdUnitIOS; }
  const std::string& GADApplicationIdentifierIOS() const { return _gADApplicationIdentifierIOS; }
  const std::string& GADApplicationIdentifierAndroid() const { return _gADApplicationIdentifierAndroid; }
  bool UseMediationAutoRefresh() const { return _useMediationAutoRefresh; }

  static void reflect(dw::TypeBuilder& t) {
    // The compiler cannot tell whether a quoted name and its member belong together. Nearly all
    // members are strings, so pairing "_appLovinIntAdUnitIOS" with the Android member would still
    // build and would put one platform's id in the other's field. A new setting needs an entry
    // here as well as a member.
    t.field("_ironSourceAppKeyIOS", &AdConfig::_ironSourceAppKeyIOS)
        .field("_ironSourceAdQualityAppKeyIOS", &AdConfig::_ironSourceAdQualityAppKeyIOS)
        .field("_ironSourceAppKeyAndroid", &AdConfig::_ironSourceAppKeyAndroid)
        .field("_ironSourceAdQualityAppKeyAndroid", &AdConfig::_ironSourceAdQualityAppKeyAndroid)
        .field("_appLovinSdkKey", &AdConfig::_appLovinSdkKey)
        .field("_appLovinIntAdUnitAndroid", &AdConfig::_appLovinIntAdUnitAndroid)
        .field("_appLovinRewardedAdUnitAndroid", &AdConfig::_appLovinRewardedAdUnitAndroid)
        .field("_appLovinBannerAdUnitAndroid", &AdConfig::_appLovinBannerAdUnitAndroid)
        .field("_appLovinIntAdUnitIOS", &AdConfig::_appLovinIntAdUnitIOS)
        .field("_appLovinRewardedAdUnitIOS", &AdConfig::_appLovinRewardedAdUnitIOS)
        .field("_appLovinBannerAdUnitIOS", &AdConfig::_appLovinBannerAdUnitIOS)
        .field("_gADApplicationIdentifierIOS", &AdConfig::_gADApplicationIdentifierIOS)
        .field("_gADApplicationIdentifierAndroid", &AdConfig::_gADApplicationIdentifierAndroid)
        .field("_useMediationAutoRefresh", &AdConfig::_useMediationAutoRefresh);
  }
};

}  // namespace kiln
