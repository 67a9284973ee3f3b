#include "game/progression/QuestDefiniton.h"

#include "game/progression/QuestBook.h"
#include "platform/core/GameObject.h"
#include "platform/store/Store.h"

namespace dw {

const std::string& QuestDefiniton::claimedKey() const {
  // Kept, since it is read on every state query; made again if the id was changed.
  if (claimedKey_.empty() || claimedKeyId_ != id) {
    claimedKey_ = "Quest_" + std::to_string(id) + "_Claimed";
    claimedKeyId_ = id;
  }
  return claimedKey_;
}

int QuestDefiniton::progress() const { return Quests::GetIntResult(formula, id); }

bool QuestDefiniton::isClaimed() const { return Engine::current()->store().getInt(claimedKey(), 0) == 1; }

void QuestDefiniton::setClaimed(bool claimed) const {
  if (claimed) unlockObjects();
  Engine::current()->store().setInt(claimedKey(), claimed ? 1 : 0);
}

QuestState QuestDefiniton::GetState() const {
  if (isClaimed()) return QuestState::COMPLETED;
  QuestBook& book = QuestBook::current();
  // Looks at each dependency's claim flag and not at its state, so the check goes one level deep
  // and quests that depend on each other cannot recurse.
  for (int dependency : dependencies)
    if (const QuestDefiniton* before = book.quest(dependency); before && !before->isClaimed())
      return QuestState::UNAVAILABLE;
  // With an empty formula and goal 0 the test is 0 < 0, so such a quest is claimable at once.
  return progress() < goal ? QuestState::AVAILABLE : QuestState::CLAIMABLE;
}

bool QuestDefiniton::IsVisible() const {
  const QuestState state = GetState();
  return state == QuestState::AVAILABLE || state == QuestState::CLAIMABLE;
}

void QuestDefiniton::unlockObjects() const {
  if (unlockObjectsList.empty()) return;
  Engine& engine = *Engine::current();
  size_t begin = 0;
  // For "a,b" begin runs 0, 2, 4 and stops past size 3. The <= lets a trailing comma yield one
  // last, empty name.
  while (begin <= unlockObjectsList.size()) {
    size_t end = unlockObjectsList.find(',', begin);
    if (end == std::string::npos) end = unlockObjectsList.size();
    const std::string name = unlockObjectsList.substr(begin, end - begin);
    GameObject* match = nullptr;
    engine.forEachObject([&](GameObject& object) {
      // Objects on their way out (a scene being replaced) are not the ones to unlock.
      if (!match && !object.destroyPending() && !object.components().empty() && object.name() == name)
        match = &object;
    });
    if (match) match->setActive(true);
    begin = end + 1;
  }
}

}  // namespace dw
