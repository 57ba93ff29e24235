// The PostgreSQL schema, one migration per version (applied in order by PostgresStorage at open).
#include "server/postgres_storage.h"

namespace Zorbel::Server {

// Migrate walks this list from front to back and skips each version not above the highest one
// recorded, so versions must rise along the list. A change to an entry that a database has already
// applied never reaches that database; a schema change needs a new entry at the end with the next
// number, here 4.
const std::vector<Migration>& PostgresStorage::Migrations() {
  // Built on the first call and shared by later ones; C++ makes this initialization happen once
  // even when threads race to it.
  static const std::vector<Migration> migrations = {
      {1,
       "accounts, player data, inventory, ledger, sessions",
       {"CREATE TABLE players (player_id TEXT PRIMARY KEY, device_hash TEXT NOT NULL UNIQUE, "
        "created_at BIGINT NOT NULL)",
        "CREATE TABLE player_data (player_id TEXT NOT NULL REFERENCES players(player_id), key TEXT NOT NULL, "
        "value TEXT NOT NULL, PRIMARY KEY (player_id, key))",
        "CREATE TABLE inventory (seq BIGSERIAL PRIMARY KEY, instance_id TEXT NOT NULL UNIQUE, "
        "player_id TEXT NOT NULL REFERENCES players(player_id), item_id TEXT NOT NULL, "
        "acquired_at BIGINT NOT NULL)",
        "CREATE TABLE ledger (entry_id BIGSERIAL PRIMARY KEY, "
        "player_id TEXT NOT NULL REFERENCES players(player_id), function TEXT NOT NULL, "
        "currency TEXT NOT NULL, delta TEXT NOT NULL, balance_after TEXT NOT NULL, at BIGINT NOT NULL)",
        "CREATE TABLE sessions (ticket_hash TEXT PRIMARY KEY, player_id TEXT NOT NULL REFERENCES players(player_id), "
        "created_at BIGINT NOT NULL, expires_at BIGINT NOT NULL)"}},
      {2,
       "lookup indexes for inventory, ledger and session expiry",
       {"CREATE INDEX inventory_player ON inventory (player_id)",
        "CREATE INDEX ledger_player ON ledger (player_id, entry_id)",
        "CREATE INDEX sessions_expiry ON sessions (expires_at)"}},
      {3,
       "answers kept for idempotency keys",
       {"CREATE TABLE idempotency_keys (player_id TEXT NOT NULL REFERENCES players(player_id), "
        "idempotency_key TEXT NOT NULL, request_hash TEXT NOT NULL, answer TEXT NOT NULL, "
        "created_at BIGINT NOT NULL, PRIMARY KEY (player_id, idempotency_key))",
        "CREATE INDEX idempotency_keys_age ON idempotency_keys (player_id, created_at)"}},
  };
  // The reference stays valid until the program ends, since the list is static.
  return migrations;
}

}  // namespace Zorbel::Server
