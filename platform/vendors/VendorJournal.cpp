/*
 * Stores each received call in memory and, while a file is open, writes it there as one JSON line;
 * filtered queries return copies in arrival order.
 */
#include "platform/vendors/VendorJournal.h"

#include "platform/log/Log.h"

namespace dw {

Json JournalEntry::toJson() const {
  Json j{{"t", t}, {"service", service}, {"operation", operation}, {"args", args}};
  if (!rejected.empty()) j["rejected"] = rejected;
  return j;
}

VendorJournal::~VendorJournal() {
  if (file_) std::fclose(file_);
}

bool VendorJournal::openFile(const std::string& path) {
  if (file_) std::fclose(file_);
  // Mode "w" empties an existing file. After a failed open file_ is null and calls are kept in
  // memory only.
  file_ = std::fopen(path.c_str(), "w");
  if (!file_) logError("Vendor journal: cannot open '" + path + "' for writing");
  return file_ != nullptr;
}

void VendorJournal::record(JournalEntry entry) {
  if (file_) {
    const std::string line = entry.toJson().dump() + "\n";
    std::fputs(line.c_str(), file_);
    // Flushing each line hands it to the system, so the file stays complete up to the last call if
    // the program crashes.
    std::fflush(file_);
  }
  entries_.push_back(std::move(entry));
}

std::vector<JournalEntry> VendorJournal::entries(const std::string& service, const std::string& operation) const {
  std::vector<JournalEntry> out;
  for (auto& e : entries_)
    if (e.service == service && (operation.empty() || e.operation == operation)) out.push_back(e);
  return out;
}

std::vector<JournalEntry> VendorJournal::accepted(const std::string& service, const std::string& operation) const {
  std::vector<JournalEntry> out = entries(service, operation);
  std::erase_if(out, [](const JournalEntry& e) { return !e.rejected.empty(); });
  return out;
}

}  // namespace dw
