/*
 * Recomputes balances from the ledger entries and reports where they differ from the recorded
 * ones. AuditPlayer first follows a running sum per currency through the entries, then compares
 * the final sums with the stored values; AuditAll repeats this for the listed players inside one
 * transaction.
 */
#include "server/ledger_audit.h"

#include <map>

#include <fmt/format.h>
#include <gmpxx.h>

#include "server/player_account.h"

namespace Zorbel::Server {

std::vector<std::string> AuditPlayer(StorageTransaction& tx, const std::string& playerId) {
  std::vector<std::string> problems;
  std::map<std::string, mpz_class> sums;
  for (const auto& entry : tx.ReadLedger(playerId)) {
    mpz_class delta, after;
    if (!ParseCoins(entry.delta, delta) || !ParseCoins(entry.balanceAfter, after)) {
      problems.push_back(fmt::format("a {} entry of {} is not a number", entry.currency, entry.function));
      continue;
    }
    // A currency's sum starts at 0, so entries of +100 and -30 must record 100 and 70. The sum is
    // not reset to the recorded balance after a mismatch, so one wrong delta can be reported again
    // for later entries.
    mpz_class& sum = sums[entry.currency];
    sum += delta;
    if (sum != after) {
      problems.push_back(fmt::format("{} entry of {} at {}: balance after {} but the entries add up to {}",
                                     entry.currency, entry.function, entry.at, entry.balanceAfter, sum.get_str()));
    }
  }
  const auto data = tx.ReadAllData(playerId);
  for (const auto& [currency, key] :
       std::map<std::string, std::string>{{"coins", Keys::COINS}, {"spins", Keys::SPINS}, {"xp", Keys::XP}}) {
    auto it = data.find(key);
    mpz_class stored;
    // A missing key counts as 0, which agrees with a ledger without entries for that currency.
    if (it == data.end()) {
      stored = 0;
    } else if (!ParseCoins(it->second, stored)) {
      problems.push_back(fmt::format("stored {} \"{}\" is not a number", currency, it->second));
      continue;
    }
    if (stored != sums[currency]) {
      problems.push_back(fmt::format("stored {} {} but the ledger adds up to {}", currency, stored.get_str(),
                                     sums[currency].get_str()));
    }
  }
  return problems;
}

std::vector<AuditFinding> AuditAll(Storage& storage) {
  std::vector<AuditFinding> findings;
  auto tx = storage.Begin();
  for (const auto& player : tx->ListPlayers()) {
    for (auto& problem : AuditPlayer(*tx, player)) findings.push_back({player, std::move(problem)});
  }
  return findings;
}

}  // namespace Zorbel::Server
