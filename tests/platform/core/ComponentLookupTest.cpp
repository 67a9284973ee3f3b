// Component lookups by type: remembered casts must give the same answer as a dynamic_cast for every
// concrete type, however many types share the lookup table and in whatever order they are asked.

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "platform/core/GameObject.h"
#include "platform/core/Scene.h"
#include "support/HeadlessWorld.h"

namespace dw {
namespace {

/// A second base, so that the part looked up sits at an offset inside the component.
struct Marker {
  virtual ~Marker() = default;
  int mark = 0;
};

/// Many distinct concrete types, more than the lookup table has room for; every third one is no Marker.
template <int N>
struct Kind : Component, Marker {
  Kind() { mark = N; }
};
template <int N>
  requires(N % 3 == 0)
struct Kind<N> : Component {};

template <int... N>
std::vector<Component*> addKinds(GameObject& object, std::integer_sequence<int, N...>) {
  return {object.addComponent<Kind<N>>()...};
}

std::vector<Marker*> markersByDynamicCast(const GameObject& object) {
  std::vector<Marker*> out;
  for (const auto& c : object.components())
    if (auto* m = dynamic_cast<Marker*>(c.get())) out.push_back(m);
  return out;
}

TEST(ComponentLookup, EveryConcreteTypeAnswersAsADynamicCastWouldInAnyOrder) {
  constexpr int kKinds = 150;
  HeadlessWorld w;
  // One object holds every kind; each single object holds one kind, so lookups alternate between types.
  GameObject& all = w.scene().createObject("All");
  const std::vector<Component*> kinds = addKinds(all, std::make_integer_sequence<int, kKinds>());
  std::vector<GameObject*> singles;
  for (int i = 0; i < kKinds; ++i) {
    singles.push_back(&w.scene().createObject("Single"));
    singles.back()->addComponent<Kind<0>>();  // no Marker, first in each single
  }
  addKinds(*singles[5], std::integer_sequence<int, 5>());
  addKinds(*singles[77], std::integer_sequence<int, 77>());

  const std::vector<Marker*> expected = markersByDynamicCast(all);
  ASSERT_EQ(expected.size(), size_t(kKinds - kKinds / 3));
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    EXPECT_EQ(all.getComponents<Marker>(), expected);
    for (int i = kKinds - 1; i >= 0; i -= 7) {
      EXPECT_EQ(singles[size_t(i)]->getComponent<Marker>(), markersByDynamicCast(*singles[size_t(i)]).empty()
                                                                ? nullptr
                                                                : markersByDynamicCast(*singles[size_t(i)]).front());
      EXPECT_EQ(all.getComponent<Kind<77>>(), kinds[77]);
    }
    EXPECT_EQ(singles[5]->getComponent<Marker>()->mark, 5);
    EXPECT_EQ(singles[77]->getComponent<Marker>()->mark, 77);
    EXPECT_EQ(singles[6]->getComponent<Marker>(), nullptr);
  }
}

}  // namespace
}  // namespace dw
