/*
 * Decides whether the pre-permission popup is due, shows it if so, and then declares the consent
 * state final. InitStep goes through the configuration, the stored answer, the show count and the
 * last show date; a check that rules the popup out ends in FinishIncompatible at once. Otherwise
 * the window is created, opened after a delay with the game paused, and its answer leads to the
 * same function. The store carries answer, count and date from one run to the next.
 */
#include "sdk/consent/ConsentInitializer.h"

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"
#include "platform/log/Log.h"
#include "platform/store/Store.h"
#include "platform/system/SystemClock.h"
#include "sdk/core/KilnCore.h"

namespace kiln {

namespace {
constexpr const char* kAcceptedKey = "kiln-prepopup-accepted";
constexpr const char* kShowCountKey = "kiln-prepopup-show-count";
constexpr const char* kShowDateKey = "kiln-prepopup-show-date";

// The show date is a local wall-clock reading in ISO form without a zone: "2026-12-23T10:00:00".
std::string formatLocal(dw::SystemClock::TimePoint local) {
  std::string text = dw::formatUtcTimestamp(local);
  text.pop_back();  // the "Z": this is not a UTC reading
  return text;
}
bool parseLocal(const std::string& text, dw::SystemClock::TimePoint& out) {
  // The formatter's "Z" is put back for parsing. Text that already ends in "Z" is refused, and the
  // empty test must come first because back() needs a character.
  return !text.empty() && text.back() != 'Z' && dw::parseUtcTimestamp(text + "Z", out);
}
}  // namespace

void ConsentInitializer::InitStep() {
  const KilnAppConfiguration* config = KilnCore::Configuration();
  // A missing configuration passes this test and is caught by the next one, so it also ends
  // without a popup.
  if (config && !config->UseConsentFlow()) {
    dw::logInfo("[CONSENT] Bypass consent flow");
    FinishIncompatible();
    return;
  }

  dw::Store& store = engine().store();
  const int accepted = store.getInt(kAcceptedKey, 0);
  const int count = store.getInt(kShowCountKey, 0);
  dw::logInfo("[KILN][CONSENT] Checking consent. isPrePopupAccepted: " + std::to_string(accepted));
  // A refusal is stored as 0, the same as no answer yet. Only acceptance stops the popup for good
  // here; after a refusal the count and date decide.
  if (accepted != 0 || !config || !config->ShowPrePermissionPopup()) {
    FinishIncompatible();
    return;
  }
  dw::logInfo("[KILN][CONSENT] Checking show count. count: " + std::to_string(count) +
              ", max: " + std::to_string(PrePopupMaxCount));
  // With a maximum of 2, stored counts 0 and 1 go on and 2 stops.
  if (count >= PrePopupMaxCount) {
    FinishIncompatible();
    return;
  }
  const dw::SystemClock& clock = engine().service<dw::SystemClock>();
  const std::string lastShown = store.getString(kShowDateKey, "");
  if (!lastShown.empty()) {
    dw::SystemClock::TimePoint shown;
    // An unreadable date only warns: the popup is still shown, and a fresh date replaces the bad
    // one.
    if (!parseLocal(lastShown, shown))
      dw::logWarning("[KILN][CONSENT] Saved date for the pre permission popup is corrupted.");
    else if (dw::SystemClock::dateOf(shown).day == clock.localDate().day) {
      FinishIncompatible();
      return;
    }
  }
  if (!_prePopupPrefab) {
    dw::logError("[KILN][CONSENT] " + gameObject().path() + ": no pre-permission popup template is set; no popup.");
    FinishIncompatible();
    return;
  }
  // Date and count are saved before the window exists, so a showing counts even if the game is
  // closed before the player answers.
  store.setString(kShowDateKey, formatLocal(clock.nowLocal()));
  store.setInt(kShowCountKey, count + 1);
  dw::GameObject* popup = dw::instantiate(*_prePopupPrefab.tpl);
  if (popup) {
    // One window at a time, under a stable name that scripted input and tools address.
    std::string name = popup->name();
    if (name.ends_with(dw::kCloneSuffix)) name.resize(name.size() - dw::kCloneSuffix.size());
    popup->setName(std::move(name));
    // The boot scene hands over to the game scene before the player answers: the window must outlive it.
    engine().dontDestroyOnLoad(*popup);
  }
  _prePermissionPopup = popup ? popup->getComponent<PrePermissionPopup>() : nullptr;
  if (!_prePermissionPopup) {
    dw::logError("[KILN][CONSENT] The popup template " + _prePopupPrefab.tpl->name +
                 " has no PrePermissionPopup component; no popup.");
    if (popup) engine().destroy(popup);
    FinishIncompatible();
    return;
  }
  startRoutine(OpenPopupAfterDelay());
}

dw::Routine ConsentInitializer::OpenPopupAfterDelay() {
  dw::logInfo("[CONSENT] waiting " + std::to_string(int(PrePopupOpenDelay)) + " seconds for prepopup.");
  // Real time, so the delay does not depend on the game's time scale.
  co_await dw::waitRealSeconds(PrePopupOpenDelay);
  // The window may have been destroyed during the delay. Finishing here keeps modules that wait
  // for consent from being stuck.
  if (!_prePermissionPopup) {
    FinishIncompatible();
    co_return;
  }
  dw::logInfo("[KILN][CONSENT] Opening pre-permission popup.");
  // Read after the delay, so the answer restores the scale that was in force just before the
  // pause.
  const double timeScale = engine().time().timeScale;
  engine().time().timeScale = 0;
  dw::Engine* engine = &this->engine();
  auto self = dw::Ref<ConsentInitializer>(this);
  // Either answer: the game runs again, the answer is stored, and consent is final.
  const auto answer = [self, engine, timeScale](bool accepted) {
    engine->time().timeScale = timeScale;
    dw::logInfo(accepted ? "[CONSENT] OPT-IN" : "[CONSENT] OPT-OUT");
    engine->store().setInt(kAcceptedKey, accepted ? 1 : 0);
    if (self) self->FinishIncompatible();
  };
  _prePermissionPopup->Open(0.25f, [answer] { answer(false); }, [answer] { answer(true); });
}

void ConsentInitializer::FinishIncompatible() {
  // The state is set before the event because listeners such as FacebookInitializer::OnConsent
  // read it during the call.
  _preInit = true;
  _attStatus = ATTResponseStatus::Incompatible;
  Initialized.invoke();
  FinalizeInit();
}

DW_REGISTER_COMPONENT(ConsentInitializer);

}  // namespace kiln
