#pragma once
// Handles to engine objects that read as null once their target is gone, so game code never
// holds a pointer that can dangle.

#include <memory>

namespace dw {

/// Base of everything a handle can point at. The life token expires when the object is destroyed.
class Object {
public:
  Object() = default;
  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;
  virtual ~Object() = default;

  std::weak_ptr<void> lifeToken() const { return life_; }
  bool alive() const { return life_ != nullptr; }

private:
  friend class Engine;
  /// Called by the destruction sweep: every handle to this object now reads null.
  void expireLife() { life_.reset(); }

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
