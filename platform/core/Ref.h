#pragma once
// Handles to engine objects that read as null once their target is gone, so game code never
// holds a pointer that can dangle.

#include <atomic>
#include <cstdint>
#include <memory>

namespace dw {

/// Base of everything a handle can point at. The life token expires when the object is destroyed.
class Object {
public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() {
    if (life_) noteLifeEnd();
  }

  std::weak_ptr<void> lifeToken() const { return life_; }
  bool alive() const { return life_ != nullptr; }

  /// How many objects' lives have ended, on any thread: while it reads the same, every object seen
  /// alive since is alive still. Only grows.
  static uint64_t lifeEnds() { return lifeEnds_.load(std::memory_order_relaxed); }

private:
  friend class Engine;
  /// Called by the destruction sweep: every handle to this object now reads null.
  void expireLife() {
    if (!life_) return;
    life_.reset();
    noteLifeEnd();
  }
  // Counted as the token expires, or as an object never swept is freed, so always before its memory
  // can be reused.
  static void noteLifeEnd() { lifeEnds_.fetch_add(1, std::memory_order_relaxed); }

  static inline std::atomic<uint64_t> lifeEnds_{0};
  std::shared_ptr<void> life_ = std::make_shared<char>(0);
};

/// A non-owning handle to an Object of type T.
template <class T>
class Ref {
public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* target) : target_(target) {
    if (target) life_ = static_cast<const Object*>(target)->lifeToken();
  }
  template <class U>
  Ref(const Ref<U>& other) : Ref(static_cast<T*>(other.get())) {}

  T* get() const { return target_ && !life_.expired() ? target_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  explicit operator bool() const { return get() != nullptr; }
  bool operator==(const Ref& other) const { return get() == other.get(); }
  bool operator==(const T* other) const { return get() == other; }
  void reset() { *this = Ref(); }

private:
  T* target_ = nullptr;
  std::weak_ptr<void> life_;
};

}  // namespace dw
