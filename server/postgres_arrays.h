#pragma once
// Array parameters for PostgreSQL statements: many values sent as one text[] (or bigint[]) parameter and
// taken apart in the statement with unnest, so that many rows take one round trip.
#include <string>
#include <vector>

#include "server/storage.h"

namespace Zorbel::Server {

// A text[] parameter's value: every element quoted, its quotes and backslashes escaped.
std::string ArrayLiteral(const std::vector<std::string>& elements);

// A transaction's ledger rows not yet sent: a call makes two or three, and they go to the database
// together, as array parameters of one statement, instead of one round trip each.
class PendingLedger {
 public:
  // One array literal per ledger column, one element per row, in the order of writing.
  struct Columns {
    std::string players, functions, currencies, deltas, balances, times;
  };

  void Add(const LedgerEntry& entry) { _entries.push_back(entry); }
  bool Empty() const { return _entries.empty(); }
  // The rows as array literals, and none left pending.
  Columns Take();

 private:
  std::vector<LedgerEntry> _entries;
};

}  // namespace Zorbel::Server
