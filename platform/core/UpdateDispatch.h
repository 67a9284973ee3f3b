#pragma once
// The engine's per-frame callback lists, kept in order as objects and components come and go.

#include <cstddef>
#include <cstdint>
#include <set>
#include <vector>

namespace dw {

class Component;
class Engine;
class GameObject;

/// The per-frame callbacks a component can receive from the engine's lists.
enum class FrameCallback { FixedUpdate, Update, LateUpdate };

/// The components that receive fixedUpdate, update and lateUpdate, in the engine's order: by execution
/// order, then scene order (the persistent scene first, then each scene, every tree depth first), then
/// the order they were added to their object. Every object carries a key that grows along the scene
/// order, so placing, moving or removing an object touches only its own subtree, whatever the size of
/// the scene; only when a gap between two keys is used up are all keys spread out again.
class UpdateDispatch {
public:
  explicit UpdateDispatch(Engine& engine) : engine_(engine) {}
  UpdateDispatch(const UpdateDispatch&) = delete;
  UpdateDispatch& operator=(const UpdateDispatch&) = delete;

  /// After `root`, with its subtree, was put at `index` of its parent's children or its scene's roots.
  void placed(GameObject& root, size_t index);
  /// Before `root`, with its subtree, leaves its place: removed, or about to be placed elsewhere.
  void unplaced(GameObject& root);
  /// After a component was attached to an object that is placed.
  void added(Component& component);
  /// Before a component goes.
  void removed(Component& component);

  /// The components for a callback as they stand now; the engine walks this copy, so components added
  /// while it runs join the next time. It is copied again only after that list changed.
  const std::vector<Component*>& snapshot(FrameCallback callback);

private:
  /// A component's place in a list, held by value so that ordering reads no component or object.
  struct Entry {
    int executionOrder;
    uint64_t objectKey;
    uint64_t seq;  // attach order; unique
    Component* component;
    bool operator<(const Entry& o) const {
      if (executionOrder != o.executionOrder) return executionOrder < o.executionOrder;
      if (objectKey != o.objectKey) return objectKey < o.objectKey;
      return seq < o.seq;
    }
  };
  static Entry entryOf(Component& c);
  struct List {
    std::set<Entry> members;
    std::vector<Component*> snapshot;
    bool stale = false;
  };

  /// The callback mask bit of list `list` (a FrameCallback).
  static unsigned bit(int list);
  /// The key of the object just before position `index` of `root`'s owner in scene order; 0 if none.
  uint64_t keyBefore(const GameObject& root, size_t index) const;
  /// Gives the subtree keys between `lo` and `hi` (exclusive) in scene order; false if they do not fit.
  static bool spread(const std::vector<GameObject*>& objects, uint64_t lo, uint64_t hi);
  /// Spreads every object's key evenly again and refills every list.
  void rekeyAll();
  void insert(GameObject& object);
  void erase(GameObject& object);

  Engine& engine_;
  std::set<uint64_t> keys_;  // every placed object's key, for the key that follows a place
  List lists_[3];
  uint64_t nextSeq_ = 0;
  std::vector<GameObject*> subtree_;
};

}  // namespace dw
