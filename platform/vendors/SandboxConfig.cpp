/*
 * Turns a JSON document into the settings the vendor sandboxes run on. Parsing starts from a
 * default SandboxConfig and overwrites just the members that are present and valid, so one bad
 * value does not spoil the rest. A Reader wraps each object of settings, and child() makes one for
 * a nested object with a longer path for messages. Every lookup is remembered and the Reader's
 * destructor reports the keys nobody looked up, so all reads of an object must happen while its
 * Reader lives.
 */
#include "platform/vendors/SandboxConfig.h"

#include <algorithm>

#include "platform/assets/Resources.h"
#include "platform/log/Log.h"

namespace dw {

namespace {

/// Reads members of one JSON object, logging each bad one with its path. When it goes, it names every
/// member nobody asked for (a misspelt name would otherwise keep its default in silence), with the
/// members that were asked for.
class Reader {
public:
  // Keeps a reference to the JSON, not a copy, so `j` must outlive the Reader.
  Reader(const Json& j, std::string source, std::string path) : j_(j), source_(std::move(source)), path_(std::move(path)) {}
  // A copy would report unknown members a second time, judged by its own list of names.
  Reader(const Reader&) = delete;
  Reader& operator=(const Reader&) = delete;
  ~Reader() {
    if (!j_.is_object()) return;
    for (auto& [key, value] : j_.items()) {
      if (std::find(asked_.begin(), asked_.end(), key) != asked_.end()) continue;
      std::string known;
      for (const std::string& name : asked_) known += (known.empty() ? "" : ", ") + name;
      logError("Vendor sandbox config " + source_ + ": " + path_ + key + ": unknown member; the members here are " +
               known);
    }
  }

  bool isObject() const {
    if (j_.is_object()) return true;
    bad("", "an object", j_);
    return false;
  }
  Reader child(const char* key) const {
    // Static because the Reader stores a reference: a local object would be gone once child()
    // returned. An absent child thus reads as an empty object, and every default under it stays.
    static const Json empty = Json::object();
    asked_.push_back(key);
    auto it = j_.find(key);
    // Built directly in the caller's variable, as C++17 guarantees for a returned temporary; the
    // deleted copy constructor allows no other way.
    return Reader(it == j_.end() ? empty : *it, source_, path_ + key + ".");
  }
  const Json* find(const char* key) const {
    asked_.push_back(key);
    auto it = j_.find(key);
    return it == j_.end() ? nullptr : &*it;
  }
  // An absent member leaves `out` untouched, and so does a bad one, after logging: -1 is refused,
  // 0 is accepted.
  void read(const char* key, double& out) const {
    if (const Json* v = find(key)) {
      if (v->is_number() && v->get<double>() >= 0) out = v->get<double>();
      else bad(key, "a number of seconds, 0 or more", *v);
    }
  }
  void read(const char* key, bool& out) const {
    if (const Json* v = find(key)) {
      if (v->is_boolean()) out = v->get<bool>();
      else bad(key, "a bool", *v);
    }
  }
  void read(const char* key, std::string& out) const {
    if (const Json* v = find(key)) {
      if (v->is_string()) out = v->get<std::string>();
      else bad(key, "a string", *v);
    }
  }
  template <class E>
  void readEnum(const char* key, E& out) const {
    const Json* v = find(key);
    if (!v) return;
    // The type test must come first, since get_ref throws on a value that is not a string.
    if (!v->is_string() || !enumFromName(v->get_ref<const std::string&>(), out))
      bad(key, "one of the value names", *v);
  }
  // The path ends in a dot, so the key is simply appended: path "mediation.banner." and key
  // "loadDelay" give "mediation.banner.loadDelay: expected a number of seconds, 0 or more, got
  // -1".
  void bad(const std::string& key, const char* expected, const Json& got) const {
    logError("Vendor sandbox config " + source_ + ": " + path_ + key + ": expected " + expected + ", got " +
             got.dump());
  }
  const Json& json() const { return j_; }
  const std::string& path() const { return path_; }

private:
  const Json& j_;
  std::string source_, path_;
  // Mutable because lookups are const, yet each must leave its name here for the destructor.
  mutable std::vector<std::string> asked_;
};

void readAdUnit(const Reader& r, SandboxConfig::AdUnit& unit) {
  r.read("loadDelay", unit.loadDelay);
  r.read("failReason", unit.failReason);
  r.read("duration", unit.duration);
  r.read("network", unit.network);
  r.read("precision", unit.precision);
  // Not left to read(), whose message speaks of seconds.
  if (const Json* revenue = r.find("revenue")) {
    if (revenue->is_number() && revenue->get<double>() >= 0) unit.revenue = revenue->get<double>();
    else r.bad("revenue", "a number of US dollars, 0 or more", *revenue);
  }
  // A list is taken whole or not at all. Unknown entries are skipped while copying, so the sizes
  // then differ: ["fill", "oops"] yields one entry out of two and the default stays. An empty list
  // is refused too, since the mediation sandbox needs a last entry to repeat.
  if (const Json* fills = r.find("fills")) {
    std::vector<bool> sequence;
    if (fills->is_array())
      for (const Json& f : *fills)
        if (f == "fill" || f == "fail") sequence.push_back(f == "fill");
    if (sequence.empty() || sequence.size() != fills->size())
      r.bad("fills", "a list of \"fill\" and \"fail\"", *fills);
    else unit.fills = sequence;
  }
  if (const Json* outcomes = r.find("outcomes")) {
    std::vector<SandboxAdOutcome> sequence;
    if (outcomes->is_array())
      for (const Json& o : *outcomes)
        if (SandboxAdOutcome outcome; o.is_string() && enumFromName(o.get_ref<const std::string&>(), outcome))
          sequence.push_back(outcome);
    if (sequence.empty() || sequence.size() != outcomes->size())
      r.bad("outcomes", "a list of Watched, ClosedEarly and DisplayFailed", *outcomes);
    else unit.outcomes = sequence;
  }
}

}  // namespace

SandboxConfig SandboxConfig::parse(const Json& j, const std::string& source) {
  SandboxConfig c;
  Reader root(j, source, "");
  if (!root.isObject()) return c;

  // This temporary Reader ends with the statement, so unknown members of "device" are reported
  // right here.
  root.child("device").read("uniqueIdentifier", c.deviceId);

  if (const Json* timeline = root.find("reachability")) {
    if (!timeline->is_array()) root.bad("reachability", "a list of {at, state}", *timeline);
    else
      for (size_t i = 0; i < timeline->size(); ++i) {
        // Lives for one pass of the loop, so unknown members are reported per entry, under a path
        // such as "reachability[0].". An entry that is not an object is skipped, while one with a
        // bad member is kept with that member's default.
        Reader change((*timeline)[i], source, "reachability[" + std::to_string(i) + "].");
        if (!change.isObject()) continue;
        Reachability::Change entry;
        change.read("at", entry.at);
        change.readEnum("state", entry.state);
        c.reachability.push_back(entry);
      }
  }

  // This Reader and the named ones below live until parse() returns, so their unknown members are
  // logged after all the bad values.
  const Reader firebase = root.child("firebase");
  firebase.readEnum("dependencyStatus", c.firebase.dependencyStatus);
  firebase.read("dependencyDelay", c.firebase.dependencyDelay);
  firebase.read("crashlyticsCollection", c.firebase.crashlyticsCollection);

  const Reader remote = root.child("remoteConfig");
  remote.read("configured", c.remoteConfig.configured);
  remote.read("fetchLatency", c.remoteConfig.fetchLatency);
  remote.read("fetchFails", c.remoteConfig.fetchFails);
  remote.read("activateFails", c.remoteConfig.activateFails);
  // Fetched with find, not child: the keys here are free data, and a Reader would report each as
  // an unknown member. Numbers and bools are stored as their JSON text, 5 as "5" and true as
  // "true"; null, lists and objects are refused.
  if (const Json* values = remote.find("values")) {
    if (!values->is_object()) remote.bad("values", "an object of key to value", *values);
    else
      for (auto& [key, value] : values->items()) {
        // The server keeps every value as text.
        if (value.is_string()) c.remoteConfig.values[key] = value.get<std::string>();
        else if (value.is_number() || value.is_boolean()) c.remoteConfig.values[key] = value.dump();
        else remote.bad("values." + key, "a string, number or bool", value);
      }
  }

  const Reader facebook = root.child("facebook");
  facebook.read("initDelay", c.facebook.initDelay);
  facebook.read("initSucceeds", c.facebook.initSucceeds);

  const Reader mediation = root.child("mediation");
  mediation.read("initDelay", c.mediation.initDelay);
  // The pairs hold pointers, so that readAdUnit writes into `c` and not into copies.
  for (auto [key, unit] :
       {std::pair{"interstitial", &c.mediation.interstitial}, std::pair{"rewarded", &c.mediation.rewarded},
        std::pair{"banner", &c.mediation.banner}})
    readAdUnit(mediation.child(key), *unit);

  const Reader attribution = root.child("attribution");
  attribution.read("startDelay", c.attribution.startDelay);
  attribution.read("sessionSucceeds", c.attribution.sessionSucceeds);
  if (const Json* result = attribution.find("result")) {
    if (!result->is_object()) attribution.bad("result", "an object of field to text", *result);
    else
      for (auto& [key, value] : result->items()) {
        if (value.is_string()) c.attribution.result[key] = value.get<std::string>();
        else attribution.bad("result." + key, "a string", value);
      }
  }
  return c;
}

// Only a LoadError leads to the defaults as a whole; bad members inside a readable file are
// handled one by one in parse().
SandboxConfig SandboxConfig::loadFile(const std::string& path) {
  try {
    return parse(readJsonFile(path), path);
  } catch (const LoadError& e) {
    logError(std::string("Vendor sandbox config: ") + e.what() + "; using the built-in defaults");
    return SandboxConfig{};
  }
}

}  // namespace dw
