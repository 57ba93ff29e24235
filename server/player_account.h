#pragma once
// A player's stored state inside one transaction: the player-data keys, with coins, spins and XP
// read and changed through this class only, so that every change writes its ledger entry (function,
// delta, balance after, time). Save() writes the changed keys back and deletes the erased ones.
#include <cstdint>
#include <optional>
#include <set>
#include <string>

#include <gmpxx.h>

#include "server/game_content.h"
#include "server/storage.h"

namespace Zorbel::Server {

// The player-data keys the economy owns (the columns of the content's player.json, plus the server's
// own bookkeeping keys).
namespace Keys {
inline constexpr const char* XP = "xp";
inline constexpr const char* LEVEL = "level";
inline constexpr const char* COINS = "coins";
inline constexpr const char* SPINS = "spins";
inline constexpr const char* LAST_RECHARGE = "last_recharge";
inline constexpr const char* QUEST_ID = "quest_id";
inline constexpr const char* QUEST_POINTS = "quest_pts";
inline constexpr const char* TUTORIAL_ID = "current_tutorial_id";
inline constexpr const char* HIGHEST_PREFIX = "bld_type_highest_";
inline constexpr const char* DAILY_DAY = "daily_bonus_id";     // the last daily bonus day claimed
inline constexpr const char* DAILY_DATE = "daily_bonus_date";  // the UTC day number it was claimed on
inline constexpr const char* ADS_DATE = "ads_date";            // the UTC day number ads_count counts
inline constexpr const char* ADS_COUNT = "ads_count";
inline constexpr const char* PENDING_DOUBLE = "pending_double_coins";  // the last mini game win, until doubled
inline constexpr const char* TUTORIAL_SPINS_USED = "tutorial_spins_used";
}  // namespace Keys

class PlayerAccount {
 public:
  // Loads every key of the player; keys of a new player that are still missing get their start values
  // from the content (the start coins, spins and XP are written to the ledger).
  PlayerAccount(StorageTransaction& tx, const GameContent& content, std::string playerId, std::string function,
                int64_t now);

  const std::string& PlayerId() const { return _playerId; }
  StorageTransaction& Tx() { return _tx; }
  int64_t Now() const { return _now; }

  std::optional<std::string> Get(const std::string& key) const;
  // The key's value as an integer; `fallback` when absent. A stored value that is not an integer is a
  // fault of the stored data and throws.
  int64_t GetInt(const std::string& key, int64_t fallback) const;
  void Set(const std::string& key, const std::string& value);
  void SetInt(const std::string& key, int64_t value) { Set(key, std::to_string(value)); }
  void Erase(const std::string& key);
  const DataMap& Data() const { return _data; }

  const mpz_class& Coins() const { return _coins; }
  int64_t Spins() const { return _spins; }
  int64_t Xp() const { return _xp; }
  int Level() const { return static_cast<int>(GetInt(Keys::LEVEL, 1)); }

  // Change a balance and write the ledger entry; a change that would take it below 0 throws
  // (callers check first: the economy never spends what the player does not have).
  void ChangeCoins(const mpz_class& delta);
  void ChangeSpins(int64_t delta);
  void ChangeXp(int64_t delta);

  // Wipes every key, the inventory, and starts again from the content's start values; the ledger gets
  // the entries that bring each balance to its start value.
  void Reset();

  void Save();

 private:
  void ApplyDefaults();
  void Ledger(const char* currency, const std::string& delta, const std::string& after);

  StorageTransaction& _tx;
  const GameContent& _content;
  std::string _playerId;
  std::string _function;
  int64_t _now;
  DataMap _data;
  std::set<std::string> _dirty;   // keys set since the last Save
  std::set<std::string> _erased;  // stored keys erased since the last Save (and not set again)
  // Everything was wiped (Reset): Save deletes the player's data and writes every key.
  bool _wiped = false;
  mpz_class _coins;
  int64_t _spins = 0;
  int64_t _xp = 0;
};

// Parses a decimal integer of any size; false for anything else.
bool ParseCoins(const std::string& text, mpz_class& out);

}  // namespace Zorbel::Server
