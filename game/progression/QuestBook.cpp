#include "game/progression/QuestBook.h"

#include <algorithm>
#include <cassert>
#include <cstdint>

#include "platform/log/Log.h"
#include "platform/store/Store.h"

namespace dw {

namespace {

// Distinct substituted texts grow with every counter value seen; past this many they start over.
constexpr size_t kMaxKeptTexts = 8192;

/// Whether substituting `key` can ever change a text made from `formula`: it occurs in the formula, or
/// it contains a character of a decimal number, so substituted digits may complete it.
bool canChange(const std::string& key, const std::string& formula) {
  return !key.empty() &&
         (formula.find(key) != std::string::npos || key.find_first_of("-0123456789") != std::string::npos);
}

/// `text` as a JSON string.
void appendJsonString(std::string& out, const std::string& text) {
  bool plain = true;
  for (unsigned char c : text)
    if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') plain = false;
  if (!plain) {
    out += Json(text).dump(-1, ' ', false, Json::error_handler_t::replace);
    return;
  }
  out += '"';
  out += text;
  out += '"';
}

/// The int32 member `name` of a stored record, or a message saying what is wrong.
bool readInt(const Json& record, const char* name, int& out, std::string& error) {
  const auto it = record.find(name);
  if (it == record.end()) return true;  // absent members keep their defaults
  if (!it->is_number_integer() || (it->is_number_unsigned() && it->get<uint64_t>() > uint64_t(INT32_MAX)) ||
      (!it->is_number_unsigned() && (it->get<int64_t>() < INT32_MIN || it->get<int64_t>() > INT32_MAX))) {
    error = std::string("member \"") + name + "\" must be a 32-bit integer, not " + it->dump();
    return false;
  }
  out = it->get<int>();
  return true;
}

/// Reads the stored records; on any fault returns nothing and says where and what.
std::optional<AllQuestDataContainers> parseRecords(const std::string& text, std::string& error) {
  const Json j = Json::parse(text, nullptr, false);
  if (j.is_discarded()) {
    error = "not valid JSON";
    return std::nullopt;
  }
  if (!j.is_object()) {
    error = std::string("expected an object, got ") + jsonTypeName(j);
    return std::nullopt;
  }
  AllQuestDataContainers out;
  const auto list = j.find("list");
  if (list == j.end()) return out;
  if (!list->is_array()) {
    error = std::string("member \"list\" must be an array, not ") + jsonTypeName(*list);
    return std::nullopt;
  }
  for (size_t i = 0; i < list->size(); ++i) {
    const Json& item = (*list)[i];
    const std::string where = "list[" + std::to_string(i) + "]: ";
    if (!item.is_object()) {
      error = where + "expected an object, got " + jsonTypeName(item);
      return std::nullopt;
    }
    QuestDataContainer record;
    if (const auto key = item.find("key"); key != item.end()) {
      if (!key->is_string()) {
        error = where + "member \"key\" must be a string, not " + key->dump();
        return std::nullopt;
      }
      record.key = key->get<std::string>();
    }
    std::string what;
    if (!readInt(item, "intValue", record.intValue, what) || !readInt(item, "questId", record.questId, what)) {
      error = where + what;
      return std::nullopt;
    }
    out.list.push_back(std::move(record));
  }
  return out;
}

}  // namespace

QuestBook& QuestBook::current() {
  Engine* engine = Engine::current();
  assert(engine && "quests are used inside a running engine");
  return engine->service<QuestBook>();
}

Quests& QuestBook::data() {
  if (!data_) {
    // A missing or broken asset is logged by the loader; the board then has no quests.
    const std::shared_ptr<const Quests> asset = Resources::load<Quests>("Quests");
    data_ = asset ? *asset : Quests{};
  }
  return *data_;
}

const QuestDefiniton* QuestBook::quest(int id) {
  const std::vector<QuestDefiniton>& list = data().questsContainer.List;
  auto it = questById_.find(id);
  if (it == questById_.end() || it->second >= list.size() || list[it->second].id != id) {
    // First use, or the list was edited since: index it again.
    questById_.clear();
    for (size_t i = list.size(); i-- > 0;) questById_[list[i].id] = i;
    it = questById_.find(id);
    if (it == questById_.end()) return nullptr;
  }
  return &list[it->second];
}

const AllQuestDataContainers& QuestBook::records() {
  if (!records_) loadRecords();
  return *records_;
}

void QuestBook::loadRecords() {
  records_.emplace();
  const Store& store = engine_.store();
  if (!store.hasKey(kStoreKey)) return;
  const std::optional<StoreValue> stored = store.get(kStoreKey);
  std::string error;
  std::optional<AllQuestDataContainers> parsed;
  if (!std::holds_alternative<std::string>(*stored))
    error = "stored as a number, not as text";
  else
    parsed = parseRecords(std::get<std::string>(*stored), error);
  if (!parsed) {
    // The stored text stays as it is until the next counter change writes the records anew.
    logError(std::string("quest counters: store key \"") + kStoreKey + "\": " + error +
             "; starting with no counters");
    return;
  }
  for (QuestDataContainer& record : parsed->list) append(std::move(record));
}

void QuestBook::append(QuestDataContainer record) {
  const size_t index = records_->list.size();
  firstByKey_.try_emplace(record.key, index);
  if (record.questId != -1) ownByKey_[record.key].try_emplace(record.questId, index);
  records_->list.push_back(std::move(record));
}

void QuestBook::set(const std::string& key, int value) {
  records();
  if (const auto it = firstByKey_.find(key); it != firstByKey_.end())
    records_->list[it->second].intValue = value;
  else
    append({key, value, -1});
}

void QuestBook::add(const std::string& key, int value, int questId) {
  records();
  if (const auto own = ownByKey_.find(key); own != ownByKey_.end())
    if (const auto it = own->second.find(questId); it != own->second.end()) {
      int& counter = records_->list[it->second].intValue;
      counter = int(std::clamp<int64_t>(int64_t(counter) + value, INT32_MIN, INT32_MAX));  // never wraps
      return;
    }
  append({key, value, questId});
}

void QuestBook::save() {
  std::string text = "{\"list\":[";
  bool first = true;
  for (const QuestDataContainer& record : records().list) {
    if (!first) text += ',';
    first = false;
    text += "{\"key\":";
    appendJsonString(text, record.key);
    text += ",\"intValue\":";
    text += std::to_string(record.intValue);
    text += ",\"questId\":";
    text += std::to_string(record.questId);
    text += '}';
  }
  text += "]}";
  engine_.store().setString(kStoreKey, text);
}

const QuestFormulaResult& QuestBook::resultOfText(const std::string& text) {
  if (const auto it = results_.find(text); it != results_.end()) return it->second;
  if (results_.size() >= kMaxKeptTexts) results_.clear();
  return results_.emplace(text, QuestFormula::evaluate(text)).first->second;
}

int QuestBook::result(const std::string& formula, int questId) {
  if (formula.empty()) return 0;
  const std::vector<QuestDataContainer>& list = records().list;
  if (!caching_) {
    const QuestFormulaResult fresh = QuestFormula::evaluate(QuestFormula::substitute(formula, list, questId));
    if (!fresh.parseError.empty()) logInfo(fresh.parseError);
    return fresh.value;
  }
  Plan& plan = plans_[questId][formula];
  bool changed = !plan.made;
  for (; plan.scanned < list.size(); ++plan.scanned) {
    const QuestDataContainer& record = list[plan.scanned];
    if (QuestFormula::visible(record, questId) && canChange(record.key, formula)) {
      plan.relevant.push_back(plan.scanned);
      plan.values.push_back(record.intValue);
      changed = true;
    }
  }
  for (size_t k = 0; !changed && k < plan.relevant.size(); ++k)
    changed = list[plan.relevant[k]].intValue != plan.values[k];
  if (changed) {
    std::string text = formula;
    for (size_t k = 0; k < plan.relevant.size(); ++k) {
      const QuestDataContainer& record = list[plan.relevant[k]];
      plan.values[k] = record.intValue;
      QuestFormula::replaceAll(text, record.key, record.intValue);
    }
    plan.last = resultOfText(text);
    plan.made = true;
  }
  if (!plan.last.parseError.empty()) logInfo(plan.last.parseError);
  return plan.last.value;
}

}  // namespace dw
