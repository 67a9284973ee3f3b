#pragma once
// Every call the vendor sandboxes receive, in order: kept in memory and, when a file is set, appended
// to it as JSON lines {"t": game time, "service": ..., "operation": ..., "args": {...}}.

#include <cstdio>
#include <string>
#include <vector>

#include "platform/core/TypeRegistry.h"

namespace dw {

/// One received call; `rejected` says why the service refused or dropped it (empty when accepted).
struct JournalEntry {
  double t = 0;
  std::string service;
  std::string operation;
  Json args = Json::object();
  std::string rejected;

  Json toJson() const;
};

/// The sandboxes' call journal.
class VendorJournal {
public:
  VendorJournal() = default;
  ~VendorJournal();
  VendorJournal(const VendorJournal&) = delete;
  VendorJournal& operator=(const VendorJournal&) = delete;

  /// Writes lines to `path` from now on, replacing what an earlier run left there, as the log file does;
  /// returns false (with an error line) if it cannot be opened.
  bool openFile(const std::string& path);
  void record(JournalEntry entry);
  void clear() { entries_.clear(); }

  const std::vector<JournalEntry>& entries() const { return entries_; }
  /// The entries of one service, optionally of one operation, in order.
  std::vector<JournalEntry> entries(const std::string& service, const std::string& operation = "") const;
  /// The same, accepted entries only.
  std::vector<JournalEntry> accepted(const std::string& service, const std::string& operation = "") const;

private:
  std::vector<JournalEntry> entries_;
  std::FILE* file_ = nullptr;
};

}  // namespace dw
