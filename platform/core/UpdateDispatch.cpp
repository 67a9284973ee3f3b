#include "platform/core/UpdateDispatch.h"

#include <algorithm>
#include <limits>

#include "platform/core/Engine.h"
#include "platform/core/GameObject.h"

namespace dw {

namespace {
// Consecutive objects (a scene built in order, children added one after another) are this far
// apart, leaving room for about 2^40 more in any gap that spreading left between two objects.
constexpr uint64_t kStep = uint64_t(1) << 24;
constexpr uint64_t kNone = std::numeric_limits<uint64_t>::max();

void collect(GameObject& o, std::vector<GameObject*>& out) {
  out.push_back(&o);
  for (auto& child : o.children()) collect(*child, out);
}

const GameObject& lastInSubtree(const GameObject& o) {
  const GameObject* last = &o;
  while (!last->children().empty()) last = last->children().back().get();
  return *last;
}
}  // namespace

unsigned UpdateDispatch::bit(int list) {
  static constexpr unsigned bits[] = {Component::kFixedUpdate, Component::kUpdate, Component::kLateUpdate};
  return bits[list];
}

UpdateDispatch::Entry UpdateDispatch::entryOf(Component& c) {
  // The object's key is the one the entry was made with: keys change only while out of the lists.
  return {c.executionOrder_, c.owner_->orderKey_, c.dispatchSeq_, &c};
}

uint64_t UpdateDispatch::keyBefore(const GameObject& root, size_t index) const {
  const auto& siblings = root.parent() ? root.parent()->children() : root.scene().roots();
  if (index > 0) return lastInSubtree(*siblings[index - 1]).orderKey_;
  if (root.parent()) return root.parent()->orderKey_;
  // The first root of its scene follows the last object of the nearest earlier scene that has any.
  std::vector<const Scene*> order{&engine_.persistentScene()};
  for (auto& scene : engine_.scenes()) order.push_back(scene.get());
  auto at = std::find(order.begin(), order.end(), &root.scene());
  while (at != order.begin()) {
    --at;
    if (!(*at)->roots().empty()) return lastInSubtree(*(*at)->roots().back()).orderKey_;
  }
  return 0;
}

bool UpdateDispatch::spread(const std::vector<GameObject*>& objects, uint64_t lo, uint64_t hi) {
  uint64_t key = lo;
  for (size_t i = 0; i < objects.size(); ++i) {
    const uint64_t step = std::min((hi - key) / (objects.size() - i + 1), kStep);
    if (step == 0) return false;
    key += step;
    objects[i]->orderKey_ = key;
  }
  return true;
}

void UpdateDispatch::placed(GameObject& root, size_t index) {
  std::vector<GameObject*>& subtree = subtree_;  // reused: placing an object allocates nothing here
  subtree.clear();
  collect(root, subtree);
  const uint64_t lo = keyBefore(root, index);
  // The subtree's keys are out of keys_ (new, or unplaced before the move), so the next key is the
  // first object after the place.
  const auto next = keys_.upper_bound(lo);
  const uint64_t hi = next == keys_.end() ? kNone : *next;
  if (!spread(subtree, lo, hi)) return rekeyAll();
  for (GameObject* o : subtree) insert(*o);
}

void UpdateDispatch::unplaced(GameObject& root) {
  erase(root);
  for (auto& child : root.children()) unplaced(*child);
}

void UpdateDispatch::added(Component& c) {
  c.dispatchSeq_ = ++nextSeq_;
  for (int i = 0; i < 3; ++i)
    if (c.callbacks_ & bit(i)) {
      lists_[i].members.insert(entryOf(c));
      lists_[i].stale = true;
    }
}

void UpdateDispatch::removed(Component& c) {
  for (int i = 0; i < 3; ++i)
    if ((c.callbacks_ & bit(i)) && lists_[i].members.erase(entryOf(c))) lists_[i].stale = true;
}

void UpdateDispatch::insert(GameObject& o) {
  keys_.insert(o.orderKey_);
  for (auto& c : o.components()) added(*c);
}

void UpdateDispatch::erase(GameObject& o) {
  for (auto& c : o.components()) removed(*c);
  keys_.erase(o.orderKey_);
}

void UpdateDispatch::rekeyAll() {
  std::vector<GameObject*> all;
  engine_.forEachObject([&all](GameObject& o) { all.push_back(&o); });
  keys_.clear();
  for (List& list : lists_) {
    list.members.clear();
    list.stale = true;
  }
  // The lower half of the key range, evenly; objects appended at the end grow into the upper half.
  const uint64_t spacing = (kNone / 2) / (all.size() + 1);
  for (size_t i = 0; i < all.size(); ++i) all[i]->orderKey_ = spacing * (i + 1);
  for (GameObject* o : all) {
    keys_.insert(o->orderKey_);
    for (auto& c : o->components())
      for (int i = 0; i < 3; ++i)
        if (c->callbacks_ & bit(i)) lists_[i].members.insert(entryOf(*c));
  }
}

const std::vector<Component*>& UpdateDispatch::snapshot(FrameCallback callback) {
  List& list = lists_[int(callback)];
  if (list.stale) {
    list.snapshot.clear();
    for (const Entry& e : list.members) list.snapshot.push_back(e.component);
    list.stale = false;
  }
  return list.snapshot;
}

}  // namespace dw
