#pragma once
// Typed events with code listeners and listeners wired in scene data. A wired listener names an
// object path, a component type and an operation, with an optional constant argument:
//   "onOpened": [{"target": "Village/Gate", "component": "Door", "operation": "Open"},
//                {"target": "Audio", "component": "AudioManager", "operation": "PlaySFX", "arg": 3}]
// Without a constant, an operation that takes one argument receives the event's argument.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/core/Codec.h"

namespace dw {

/// One scene-wired listener.
struct WiredListener {
  std::string target;
  std::string component;
  std::string operation;
  std::optional<Json> constant;  // as written, for dumps
  Ref<Component> resolved;
  const OperationInfo* op = nullptr;
  OpArg arg;  // the constant, converted to the operation's kind
};

/// Reads the wired listener list of an event field, validating names now and objects once built.
void readWiredListeners(const Json& j, std::vector<WiredListener>& out, LoadContext& ctx);
Json writeWiredListeners(const std::vector<WiredListener>& listeners);
/// Calls a wired listener; `passed` is the event's argument when it has one.
void callWired(const WiredListener& l, const OpArg& passed);

template <class... Args>
class Event {
public:
  using Listener = std::function<void(Args...)>;

  int addListener(Listener listener) {
    listeners_.push_back({nextId_, std::move(listener)});
    return nextId_++;
  }
  void removeListener(int id) {
    std::erase_if(listeners_, [id](const Entry& e) { return e.id == id; });
  }
  /// Removes the code listeners; wired ones belong to the scene data.
  void removeAllListeners() { listeners_.clear(); }
  size_t listenerCount() const { return listeners_.size() + wired.size(); }

  void invoke(Args... args) const {
    const auto wiredNow = wired;  // listeners may change the event while it runs
    const auto codeNow = listeners_;
    OpArg passed;
    if constexpr (sizeof...(Args) == 1) passed = toArg(args...);
    for (auto& w : wiredNow) callWired(w, passed);
    for (auto& e : codeNow) e.fn(args...);
  }

  std::vector<WiredListener> wired;

private:
  struct Entry {
    int id;
    Listener fn;
  };
  template <class A>
  static OpArg toArg(const A& a) {
    using D = std::decay_t<A>;
    if constexpr (std::is_same_v<D, bool>) return a;
    else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) return int(a);
    else if constexpr (std::is_floating_point_v<D>) return float(a);
    else if constexpr (std::is_convertible_v<D, std::string>) return std::string(a);
    else if constexpr (std::is_same_v<D, GameObject*>) return Ref<GameObject>(a);
    else return std::monostate{};
  }
  std::vector<Entry> listeners_;
  int nextId_ = 1;
};

template <class... Args>
struct Codec<Event<Args...>> {
  static void read(const Json& j, Event<Args...>& e, LoadContext& ctx) { readWiredListeners(j, e.wired, ctx); }
  static Json write(const Event<Args...>& e) { return writeWiredListeners(e.wired); }
};

}  // namespace dw
