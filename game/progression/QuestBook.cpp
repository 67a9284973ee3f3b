#include "game/progression/QuestBook.h"

#include <algorithm>
#include <cassert>
#include <charconv>
#include <cstdint>

#include "platform/log/Log.h"
#include "platform/store/Store.h"

namespace dw {

namespace {

// Distinct substituted texts grow with every counter value seen; past this many they start over.
constexpr size_t kMaxKeptTexts = 8192;

/// Whether substituting `key` can ever change a text made from `formula`. Substituted numbers are
/// made of "-" and digits, so a name can appear in the text only if it occurs in the formula, or if it
/// contains such characters and each of its stretches without them occurs in the formula.
bool canChange(const std::string& key, const std::string& formula) {
  // An empty name would be found at position 0 of any formula and so count as relevant.
  if (key.empty()) return false;
  if (formula.find(key) != std::string::npos) return true;
  constexpr const char* kNumberChars = "-0123456789";
  // A substitution always leaves at least one digit behind, so it can't join two pieces of the
  // formula into a new name without number characters.
  if (key.find_first_of(kNumberChars) == std::string::npos) return false;
  // With the formula "lvlN" and N at 2 the text becomes "lvl2", so a record named "lvl2" matters
  // although the formula lacks it: its stretch "lvl" occurs. "axe2" is ruled out because "axe"
  // does not. A name made only of number characters has no stretch and is accepted.
  for (size_t begin = key.find_first_not_of(kNumberChars); begin != std::string::npos;) {
    const size_t end = std::min(key.find_first_of(kNumberChars, begin), key.size());
    if (formula.find(std::string_view(key).substr(begin, end - begin)) == std::string::npos) return false;
    begin = key.find_first_not_of(kNumberChars, end);
  }
  return true;
}

/// Letters, digits, "_" and ".": what joins digits into a name or a longer number.
bool isNameChar(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '.';
}

/// `text` as a JSON string.
void appendJsonString(std::string& out, const std::string& text) {
  bool plain = true;
  for (unsigned char c : text)
    if (c < 0x20 || c >= 0x80 || c == '"' || c == '\\') plain = false;
  if (!plain) {
    // Quotes, backslashes, control characters and non-ASCII bytes go through the JSON library; its
    // replace handler substitutes invalid UTF-8 where the default would throw.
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
  // Unsigned values are tested apart, since a huge one read as int64 could turn negative and pass.
  // 2147483648 is refused, -2147483648 is accepted, and so is no fraction, not even 5.0.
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
  // With exceptions turned off, broken text yields a discarded value instead of a throw.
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
  // `data()` hands out an editable list, so a remembered position is verified on every use: it may
  // now lie past the end or hold another id.
  if (it == questById_.end() || it->second >= list.size() || list[it->second].id != id) {
    // First use, or the list was edited since: index it again.
    questById_.clear();
    // Walks backwards so that the first of several equal ids is written last and wins: with one id
    // at 4 and 0, position 0 remains.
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
  // Made empty before anything can fail, so every early return leaves usable records and the load
  // is not repeated.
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
  StoredForm form;
  form.head = "{\"key\":";
  appendJsonString(form.head, record.key);
  form.head += ",\"intValue\":";
  form.tail = ",\"questId\":" + std::to_string(record.questId) + "}";
  storedForms_.push_back(std::move(form));
  ++version_;
  firstByKey_.try_emplace(record.key, index);
  if (record.questId != -1) ownByKey_[record.key].try_emplace(record.questId, index);
  records_->list.push_back(std::move(record));
}

void QuestBook::set(const std::string& key, int value) {
  records();
  if (const auto it = firstByKey_.find(key); it != firstByKey_.end())
    changed(it->second, value);
  else
    append({key, value, -1});
}

void QuestBook::add(const std::string& key, int value, int questId) {
  records();
  if (const auto own = ownByKey_.find(key); own != ownByKey_.end())
    if (const auto it = own->second.find(questId); it != own->second.end()) {
      const int counter = records_->list[it->second].intValue;
      changed(it->second, int(std::clamp<int64_t>(int64_t(counter) + value, INT32_MIN, INT32_MAX)));  // never wraps
      return;
    }
  append({key, value, questId});
}

void QuestBook::changed(size_t index, int value) {
  records_->list[index].intValue = value;
  ++version_;
  if (!storedForms_[index].dirty) {
    storedForms_[index].dirty = true;
    dirty_.push_back(index);
  }
}

void QuestBook::save() {
  const std::vector<QuestDataContainer>& list = records().list;
  char digits[16];
  const auto writeRecord = [&](size_t i) {
    if (i) storedText_ += ',';
    StoredForm& form = storedForms_[i];
    storedText_ += form.head;
    const char* end = std::to_chars(digits, digits + sizeof digits, list[i].intValue).ptr;
    form.at = storedText_.size();
    form.length = size_t(end - digits);
    storedText_.append(digits, form.length);
    storedText_ += form.tail;
  };
  // The text written last is kept with where each value stands in it: values that changed are written
  // over, records created since go before the end.
  if (storedText_.empty()) {
    storedText_.assign("{\"list\":[");
    for (size_t i = 0; i < list.size(); ++i) writeRecord(i);
    storedText_ += "]}";
  } else {
    for (size_t index : dirty_) {
      if (index >= savedRecords_) continue;
      StoredForm& form = storedForms_[index];
      const size_t length = size_t(std::to_chars(digits, digits + sizeof digits, list[index].intValue).ptr - digits);
      storedText_.replace(form.at, form.length, digits, length);
      if (length != form.length) {
        for (size_t later = index + 1; later < savedRecords_; ++later) storedForms_[later].at += length - form.length;
        form.length = length;
      }
    }
    if (savedRecords_ < list.size()) {
      storedText_.resize(storedText_.size() - 2);  // "]}"
      for (size_t i = savedRecords_; i < list.size(); ++i) writeRecord(i);
      storedText_ += "]}";
    }
  }
  for (size_t index : dirty_) storedForms_[index].dirty = false;
  dirty_.clear();
  savedRecords_ = list.size();
  engine_.store().setString(kStoreKey, storedText_);
}

QuestFormulaResult QuestBook::evaluateShape(Plan& plan) {
  for (size_t slot = 0; slot < plan.slots.size(); ++slot)
    plan.shaped->set(plan.slots[slot], plan.values[plan.slotRecords[slot]]);
  return {QuestFormula::toInt(plan.shaped->evaluate()), {}};
}

const QuestFormulaResult& QuestBook::resultOfText(const std::string& text) {
  if (const auto it = results_.find(text); it != results_.end()) return it->second;
  // Cleared before the insertion, so the new entry survives. References returned earlier die here,
  // which is why `result` copies what it gets.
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
  std::vector<Plan>& plans = plans_[questId];
  auto planIt = std::find_if(plans.begin(), plans.end(), [&](const Plan& p) { return p.formula == formula; });
  if (planIt == plans.end()) {
    plans.push_back({});
    planIt = plans.end() - 1;
    planIt->formula = formula;
  }
  Plan& plan = *planIt;
  if (!plan.made || plan.checked != version_) {
    bool stale = !plan.made;
    // Records created since come after all others: one that can change the text is looked for in it.
    for (; plan.scanned < list.size(); ++plan.scanned) {
      const QuestDataContainer& record = list[plan.scanned];
      if (!QuestFormula::visible(record, questId) || !canChange(record.key, formula)) continue;
      plan.relevant.push_back(plan.scanned);
      stale = true;
    }
    bool moved = false;  // a watched value changed
    for (size_t k = 0; !stale && k < plan.watched.size(); ++k) {
      const int value = list[plan.watched[k]].intValue;
      if (value == plan.values[k]) continue;
      if (!plan.settled || value < 0) stale = true;
      moved = true;
    }
    if (stale) {
      rebuild(plan, list);
    } else {
      plan.checked = version_;
      if (moved) {
        for (size_t k = 0; k < plan.watched.size(); ++k) plan.values[k] = list[plan.watched[k]].intValue;
        plan.last = evaluateShape(plan);
      }
    }
  }
  if (!plan.last.parseError.empty()) logInfo(plan.last.parseError);
  return plan.last.value;
}

void QuestBook::rebuild(Plan& plan, const std::vector<QuestDataContainer>& list) {
  // The substituted text, and for each of its characters the substitution it came from (-1: the
  // formula's own).
  std::string text = plan.formula;
  std::vector<int> from(text.size(), -1);
  std::vector<int> numbers;     // the value of each substitution
  std::vector<int> slotOwner;   // the watched record each substitution came from
  bool crossed = false;      // a name was found across digits an earlier record put in
  plan.watched.clear();
  plan.values.clear();
  for (size_t index : plan.relevant) {
    const QuestDataContainer& record = list[index];
    const std::string& key = record.key;
    size_t at = key.empty() ? std::string::npos : text.find(key);
    if (at == std::string::npos) continue;
    plan.watched.push_back(index);
    plan.values.push_back(record.intValue);
    const std::string digits = std::to_string(record.intValue);
    do {
      crossed = crossed || std::any_of(from.begin() + ptrdiff_t(at), from.begin() + ptrdiff_t(at + key.size()),
                                       [](int origin) { return origin != -1; });
      text.replace(at, key.size(), digits);
      from.erase(from.begin() + ptrdiff_t(at), from.begin() + ptrdiff_t(at + key.size()));
      from.insert(from.begin() + ptrdiff_t(at), digits.size(), int(numbers.size()));
      numbers.push_back(record.intValue);
      slotOwner.push_back(int(plan.watched.size() - 1));
      at = text.find(key, at + digits.size());
    } while (at != std::string::npos);
  }
  plan.made = true;
  plan.checked = version_;

  // Each substituted number becomes a variable, unless its text could read differently from a lone
  // number: a sign (the operators around it bind differently), or a neighbour that joins it into a
  // name, a longer number or a call.
  constexpr std::string_view kSlot = "__n";
  bool byShape = !crossed && plan.formula.find(kSlot) == std::string::npos;
  std::string shape;
  plan.slots.clear();
  plan.slotRecords.clear();
  for (size_t i = 0; byShape && i < text.size();) {
    if (from[i] == -1) {
      shape += text[i++];
      continue;
    }
    const int slot = from[i];
    size_t end = i;
    while (end < text.size() && from[end] == slot) ++end;
    byShape = numbers[size_t(slot)] >= 0 && (i == 0 || !isNameChar(text[i - 1])) &&
              (end == text.size() || (!isNameChar(text[end]) && text[end] != '('));
    plan.slots.push_back(std::string(kSlot) + std::to_string(slot));
    plan.slotRecords.push_back(size_t(slotOwner[size_t(slot)]));
    shape += plan.slots.back();
    i = end;
  }
  plan.settled = byShape && std::all_of(plan.relevant.begin(), plan.relevant.end(), [&](size_t index) {
                   const std::string& key = list[index].key;
                   return std::all_of(key.begin(), key.end(), isNameChar) &&
                          !std::all_of(key.begin(), key.end(), [](char c) { return c >= '0' && c <= '9'; });
                 });
  if (byShape) {
    if (shape != plan.shape) {
      plan.shape = shape;
      plan.shaped = Formula::parse(shape);
    }
    if (plan.shaped) {  // a shape that does not parse leaves the text's own message to the text
      plan.last = evaluateShape(plan);
      return;
    }
  }
  plan.settled = false;
  plan.last = resultOfText(text);
}

}  // namespace dw
