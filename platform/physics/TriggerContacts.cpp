/*
 * Compares the pairs touching now with those kept from the last step and derives the callbacks. A
 * collider pair counts in up to four presences, one for each receiver and other object, and it is
 * these counts that decide who hears what. Counts are settled before the first callback, since a
 * callback may change the maps; after that, pairs are looked up again by key.
 */
#include "platform/physics/TriggerContacts.h"

#include <algorithm>

namespace dw {

void TriggerContacts::update(const std::vector<std::pair<Side, Side>>& touchingNow) {
  struct Found {
    PairKey key;
    Side a, b;
  };
  std::vector<Found> found;
  found.reserve(touchingNow.size());
  for (auto [a, b] : touchingNow) {
    if (a.serial == b.serial) continue;
    // With the lower serial first, (7, 3) and (3, 7) share one key, and key order is creation
    // order.
    if (b.serial < a.serial) std::swap(a, b);
    found.push_back({{a.serial, b.serial}, a, b});
  }
  std::sort(found.begin(), found.end(), [](const Found& x, const Found& y) { return x.key < y.key; });
  found.erase(
      std::unique(found.begin(), found.end(), [](const Found& x, const Found& y) { return x.key == y.key; }),
      found.end());

  // Work out every callback first and commit the new state; callbacks may then change anything.
  std::vector<Contact> exits;
  // These point into found, which must not change from here on.
  std::vector<const Found*> enters;
  std::vector<PairKey> touching;
  size_t next = 0;
  // Merges two sorted lists. With (1,2) and (1,5) found and (1,2) and (3,4) known, (1,2) goes on,
  // (1,5) enters and (3,4) exits.
  for (auto it = contacts_.begin(); it != contacts_.end();) {
    while (next < found.size() && found[next].key < it->first) enters.push_back(&found[next++]);
    if (next < found.size() && found[next].key == it->first) {
      // A known pair that could not join earlier, because a side was unusable, tries again.
      if (!it->second.entered) enters.push_back(&found[next]);
      touching.push_back(it->first);
      ++next;
      ++it;
      continue;
    }
    if (it->second.entered) exits.push_back(it->second);
    it = contacts_.erase(it);
  }
  for (; next < found.size(); ++next) enters.push_back(&found[next]);
  for (const Found& f : found) {
    // A known contact keeps its shares, as try_emplace leaves existing entries alone. New keys
    // land behind the old ones, hence the sort below.
    auto [it, added] =
        contacts_.try_emplace(f.key, Contact{Ref<Object>(f.a.collider), Ref<Object>(f.b.collider)});
    if (added) touching.push_back(f.key);
  }
  std::sort(touching.begin(), touching.end());
  // Presences count every pair before anyone hears of them, so an object whose contact passes from one
  // of its colliders to another within the step neither leaves nor enters.
  for (const Contact& contact : exits) leave(contact);
  for (const Found* f : enters)
    if (auto it = contacts_.find(f->key);
        it != contacts_.end() && host_.usable(it->second.a) && host_.usable(it->second.b))
      join(it->second, f->a, f->b);

  // Advanced before any callback, so toldStep equal to steps_ means the enter was sent in this
  // step.
  ++steps_;
  for (const Contact& contact : exits) tell(contact, Phase::Exit);
  // Every touching pair is offered the enter: one whose enter could not be delivered (a side was
  // leaving the world) gets it once both sides are usable again.
  for (const PairKey& key : touching)
    if (auto it = contacts_.find(key); it != contacts_.end() && it->second.entered) {
      // A copy, because the callback may erase the contact.
      const Contact contact = it->second;
      tell(contact, Phase::Enter);
    }
  for (const PairKey& key : touching)
    if (auto it = contacts_.find(key); it != contacts_.end() && it->second.entered) {
      const Contact contact = it->second;
      tell(contact, Phase::Stay);
    }
}

void TriggerContacts::remove(uint64_t serial, bool notify) {
  std::vector<Contact> ended;
  for (auto it = contacts_.begin(); it != contacts_.end();) {
    if (it->first.first != serial && it->first.second != serial) {
      ++it;
      continue;
    }
    if (it->second.entered) ended.push_back(it->second);
    it = contacts_.erase(it);
  }
  // Every pair leaves before any exit is told, so a receiver hears one only if no pair remains.
  for (const Contact& contact : ended) leave(contact);
  for (const Contact& contact : ended) tell(contact, Phase::Exit, notify);
}

void TriggerContacts::join(Contact& contact, const Side& a, const Side& b) {
  contact.entered = true;
  contact.shareCount = 0;
  auto shareFrom = [&](const Side& self, const Side& other, bool fromA) {
    auto add = [&](Object& receiver) {
      const PresenceKey key{&receiver, other.object};
      Presence& p = presences_[key];
      // An address reused by a new object starts a new presence.
      if (p.receiver.get() != &receiver || p.other.get() != other.object)
        p = Presence{Ref<Object>(&receiver), Ref<Object>(other.object)};
      ++p.pairs;
      // Each side has at most two receivers, so four shares are enough.
      contact.shares[contact.shareCount++] = {key, fromA};
    };
    add(*self.object);
    if (self.bodyObject && self.bodyObject != self.object) add(*self.bodyObject);
  };
  shareFrom(a, b, true);
  shareFrom(b, a, false);
}

void TriggerContacts::leave(const Contact& contact) {
  for (uint8_t i = 0; i < contact.shareCount; ++i)
    if (auto it = presences_.find(contact.shares[i].key); it != presences_.end() && it->second.pairs > 0)
      --it->second.pairs;
}

void TriggerContacts::tell(const Contact& contact, Phase phase, bool notify) {
  for (uint8_t i = 0; i < contact.shareCount; ++i) {
    const Share& share = contact.shares[i];
    auto it = presences_.find(share.key);
    // Another pair ending in the same step may have closed this presence already, which keeps the
    // exit single.
    if (it == presences_.end()) continue;
    Presence& p = it->second;
    const Ref<Object> other = share.fromA ? contact.b : contact.a;
    const Ref<Object> receiver = p.receiver;
    switch (phase) {
      case Phase::Exit: {
        if (p.pairs > 0) continue;
        const bool told = p.told;
        // Erased before calling out, so the callback finds the presence gone; told is copied first
        // because p dies here.
        presences_.erase(it);
        if (told && notify && receiver && other) host_.deliver(*receiver, *other, phase);
        break;
      }
      case Phase::Enter:
        if (p.told || p.pairs == 0 || !receiver || !host_.usable(contact.a) || !host_.usable(contact.b))
          continue;
        // Marked before delivery, since the callback may erase p.
        p.told = true;
        p.toldStep = steps_;
        host_.deliver(*receiver, *other, phase);
        break;
      case Phase::Stay:
        // No stay in the step of the enter, and one per step however many pairs join the two
        // objects.
        if (!p.told || p.pairs == 0 || p.toldStep == steps_ || p.stayStep == steps_ || !receiver ||
            !host_.usable(contact.a) || !host_.usable(contact.b))
          continue;
        p.stayStep = steps_;
        host_.deliver(*receiver, *other, phase);
        break;
    }
  }
}

}  // namespace dw
