#pragma once
// The quest counter records, as stored under "QuestDatas".

#include <string>
#include <vector>

#include "platform/core/TypeRegistry.h"

namespace dw {

/// One counter: a global one every quest sees (`questId` -1) or the private one of a quest.
struct QuestDataContainer {
  std::string key;
  int intValue = 0;
  int questId = -1;

  static void reflect(TypeBuilder& t) {
    t.field("key", &QuestDataContainer::key)
        .field("intValue", &QuestDataContainer::intValue)
        .field("questId", &QuestDataContainer::questId);
  }
};

/// Every counter record, in creation order; records are never removed.
struct AllQuestDataContainers {
  std::vector<QuestDataContainer> list;

  static void reflect(TypeBuilder& t) { t.field("list", &AllQuestDataContainers::list); }
};

}  // namespace dw
