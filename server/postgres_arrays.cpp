/*
 * Turns a batch of ledger rows on its side, into one vector per column, and writes each vector as
 * PostgreSQL array text.
 */
#include "server/postgres_arrays.h"

namespace Zorbel::Server {

std::string ArrayLiteral(const std::vector<std::string>& elements) {
  std::string out = "{";
  for (const auto& element : elements) {
    if (out.size() > 1) out += ',';
    out += '"';
    for (const char c : element) {
      // The element a"b goes out as "a\"b"; unescaped, its quote would end the element early.
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
  }
  return out + "}";
}

PendingLedger::Columns PendingLedger::Take() {
  std::vector<std::string> players, functions, currencies, deltas, balances, times;
  for (const auto& e : _entries) {
    players.push_back(e.playerId);
    functions.push_back(e.function);
    currencies.push_back(e.currency);
    deltas.push_back(e.delta);
    balances.push_back(e.balanceAfter);
    times.push_back(std::to_string(e.at));
  }
  // Emptied here, so a row is handed out for sending just once.
  _entries.clear();
  return {ArrayLiteral(players), ArrayLiteral(functions), ArrayLiteral(currencies),
          ArrayLiteral(deltas),  ArrayLiteral(balances),  ArrayLiteral(times)};
}

}  // namespace Zorbel::Server
