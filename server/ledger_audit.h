#pragma once
// Checks that the ledger explains the balances: for each player, every entry's balance follows from the
// one before, and the entries of coins, spins and XP add up to the stored values.
#include <string>
#include <vector>

#include "server/storage.h"

namespace Zorbel::Server {

struct AuditFinding {
  std::string playerId;
  std::string problem;
};

// Empty when the player's ledger and balances agree; else one text per disagreement.
std::vector<std::string> AuditPlayer(StorageTransaction& tx, const std::string& playerId);
// Every player of the storage.
std::vector<AuditFinding> AuditAll(Storage& storage);

}  // namespace Zorbel::Server
