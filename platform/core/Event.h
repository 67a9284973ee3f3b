#pragma once
// Typed events with code listeners and listeners wired in scene data. A wired listener names an
// object path, a component type and an operation, with an optional constant argument:
//   "onOpened": [{"target": "Village/Gate", "component": "Door", "operation": "Open"},
//                {"target": "Audio", "component": "AudioManager", "operation": "PlaySFX", "arg": 3}]
// Without a constant, an operation that takes one argument receives the event's argument; scene
// loading refuses an operation that cannot take what the event passes.
//
// A code listener lasts as long as the Subscription that adding it returns, or as long as the object
// it is tied to:
//   Subscription transfers_ = inventory.onTransfer.addListener([this](auto& r) { show(r); });
//   button.onClick.addListener(*this, [this] { close(); });   // ends when this component is destroyed

#include <algorithm>
#include <functional>
#include <memory>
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
  const OperationInfo* op = nullptr;  // the resolved component's own operation once built
  OpArg arg;                          // the constant, converted to the operation's kind
};

/// Reads the wired listener list of an event field that passes `passed`, validating names and
/// argument types now and objects once built.
void readWiredListeners(const Json& j, std::vector<WiredListener>& out, const ArgType& passed,
                        LoadContext& ctx);
Json writeWiredListeners(const std::vector<WiredListener>& listeners);
/// Calls a wired listener; `passed` is the event's argument when it has one.
void callWired(const WiredListener& l, const OpArg& passed);

/// The registration of one code listener, shared by its event and its Subscription.
struct ListenerSlot {
  std::shared_ptr<const void> listener;  // the event's std::function; empty once removed
  std::weak_ptr<void> owner;             // the life of the object the listener is tied to
  bool owned = false;
  bool live() const { return listener && (!owned || !owner.expired()); }
};

/// Keeps a code listener on its event; the listener is removed when the subscription is reset,
/// reassigned or destroyed. Outliving the event is harmless.
class [[nodiscard]] Subscription {
public:
  Subscription() = default;
  explicit Subscription(std::weak_ptr<ListenerSlot> slot) : slot_(std::move(slot)) {}
  Subscription(Subscription&&) noexcept = default;
  Subscription& operator=(Subscription&& other) noexcept;
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  ~Subscription() { reset(); }

  /// Removes the listener now; a call in progress finishes.
  void reset();
  /// The listener is still on its event.
  bool active() const;

private:
  std::weak_ptr<ListenerSlot> slot_;
};

namespace event_detail {
/// The kind an event with the single argument type A passes to wired operations.
template <class A>
constexpr ArgKind passedKind() {
  using D = std::decay_t<A>;
  if constexpr (std::is_same_v<D, bool>) return ArgKind::Bool;
  else if constexpr (std::is_integral_v<D> || std::is_enum_v<D>) return ArgKind::Int;
  else if constexpr (std::is_floating_point_v<D>) return ArgKind::Float;
  else if constexpr (std::is_convertible_v<D, std::string>) return ArgKind::String;
  else if constexpr (std::is_same_v<D, GameObject*> || std::is_same_v<D, Ref<GameObject>>)
    return ArgKind::Object;
  else if constexpr (registry_detail::isComponentArg<A>) return ArgKind::Component;
  else if constexpr (std::is_class_v<D>) return ArgKind::Record;
  else return ArgKind::None;
}
template <class A>
ArgType passedType() {
  constexpr ArgKind kind = passedKind<A>();
  if constexpr (kind == ArgKind::Component)
    return {kind, std::type_index(typeid(registry_detail::ComponentOf<A>))};
  else if constexpr (kind == ArgKind::Record) return {kind, std::type_index(typeid(std::decay_t<A>))};
  else return {kind};
}
template <class A>
OpArg passedValue(const std::decay_t<A>& a) {
  using D = std::decay_t<A>;
  constexpr ArgKind kind = passedKind<A>();
  if constexpr (kind == ArgKind::Bool) return a;
  else if constexpr (kind == ArgKind::Int) return int(a);
  else if constexpr (kind == ArgKind::Float) return float(a);
  else if constexpr (kind == ArgKind::String) return std::string(a);
  else if constexpr (std::is_same_v<D, GameObject*>) return Ref<GameObject>(a);
  else if constexpr (std::is_same_v<D, Ref<GameObject>>) return a;
  else if constexpr (registry_detail::isComponentArg<A>) {
    using T = registry_detail::ComponentOf<A>;
    if constexpr (std::is_pointer_v<D>) return Ref<Component>(const_cast<T*>(a));
    else if constexpr (std::is_same_v<D, Ref<T>>) return Ref<Component>(a.get());
    else return Ref<Component>(const_cast<T*>(&a));
  } else if constexpr (kind == ArgKind::Record) {
    return RecordArg{std::type_index(typeid(D)), &a};
  } else {
    return std::monostate{};
  }
}
}  // namespace event_detail

template <class... Args>
class Event {
public:
  using Listener = std::function<void(Args...)>;

  Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  /// Adds a listener that lasts as long as the returned subscription.
  Subscription addListener(Listener listener) { return Subscription(add(std::move(listener), nullptr)); }
  /// Adds a listener that lasts until `owner` (a component or object, usually the one the listener
  /// captures) is destroyed.
  void addListener(const Object& owner, Listener listener) { add(std::move(listener), &owner); }
  /// Removes the code listeners; wired ones belong to the scene data.
  void removeAllListeners() {
    for (auto& s : slots_) s->listener.reset();
    slots_.clear();
  }
  size_t listenerCount() const {
    return wired.size() +
           size_t(std::count_if(slots_.begin(), slots_.end(), [](auto& s) { return s->live(); }));
  }

  void invoke(Args... args) const {
    const auto wiredNow = wired;  // listeners may change the event while it runs
    const auto codeNow = slots_;
    OpArg passed;
    if constexpr (sizeof...(Args) == 1) passed = event_detail::passedValue<Args...>(args...);
    for (auto& w : wiredNow) callWired(w, passed);
    for (auto& s : codeNow) {
      if (!s->live()) continue;  // removed by an earlier listener of this call
      const auto fn = std::static_pointer_cast<const Listener>(s->listener);  // alive while it runs
      (*fn)(args...);
    }
  }

  /// What the event hands to a wired operation that takes an argument.
  static ArgType passedType() {
    if constexpr (sizeof...(Args) == 1) return event_detail::passedType<Args...>();
    else return {};
  }

  std::vector<WiredListener> wired;

private:
  std::weak_ptr<ListenerSlot> add(Listener listener, const Object* owner) {
    std::erase_if(slots_, [](auto& s) { return !s->live(); });
    auto slot = std::make_shared<ListenerSlot>();
    slot->listener = std::make_shared<const Listener>(std::move(listener));
    if (owner) {
      slot->owner = owner->lifeToken();
      slot->owned = true;
    }
    slots_.push_back(slot);
    return slot;
  }

  std::vector<std::shared_ptr<ListenerSlot>> slots_;
};

template <class... Args>
struct Codec<Event<Args...>> {
  static void read(const Json& j, Event<Args...>& e, LoadContext& ctx) {
    readWiredListeners(j, e.wired, Event<Args...>::passedType(), ctx);
  }
  static Json write(const Event<Args...>& e) { return writeWiredListeners(e.wired); }
};

}  // namespace dw
