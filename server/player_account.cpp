/*
 * Keeps a player's data in memory while an operation changes it. The constructor loads the keys
 * and fills in defaults, Set and Erase change the map and mark the key, and Save writes what was
 * marked. Coins, spins and XP are also held as numbers, which the Change methods move together
 * with the map. Ledger entries go to the transaction at once but data waits for Save, so leaving
 * Save out would part the two.
 */
#include "server/player_account.h"

#include <stdexcept>

#include <fmt/format.h>

namespace Zorbel::Server {

// Accepts an optional minus and then digits, at most 4096 characters in all: "-12" passes, "-",
// "+5" and "1 2" do not. The digit test is needed because GMP itself skips white space.
bool ParseCoins(const std::string& text, mpz_class& out) {
  if (text.empty() || text.size() > 4096) return false;
  const std::size_t start = text[0] == '-' ? 1 : 0;
  if (start == text.size() || text.find_first_not_of("0123456789", start) != std::string::npos) return false;
  return out.set_str(text, 10) == 0;
}

PlayerAccount::PlayerAccount(StorageTransaction& tx, const GameContent& content, std::string playerId,
                             std::string function, int64_t now)
    : _tx(tx), _content(content), _playerId(std::move(playerId)), _function(std::move(function)), _now(now) {
  _data = _tx.ReadAllData(_playerId);
  ApplyDefaults();
}

void PlayerAccount::ApplyDefaults() {
  for (const auto& [key, value] : _content.PlayerDefaults()) {
    if (_data.count(key)) continue;
    if (key == Keys::LAST_RECHARGE && value == "0") {
      Set(key, std::to_string(_now));  // a new player's recharge clock starts now
    } else {
      Set(key, value);
    }
    if (key == Keys::COINS || key == Keys::SPINS || key == Keys::XP) {
      // The start value is both delta and balance, as if counted up from 0; a start value of 0
      // needs no entry.
      if (value != "0") Ledger(key == Keys::COINS ? "coins" : key == Keys::SPINS ? "spins" : "xp", value, value);
    }
  }
  const auto coins = Get(Keys::COINS);
  if (!ParseCoins(*coins, _coins) || _coins < 0) {
    throw std::runtime_error(fmt::format("player {}: stored coins are not a decimal integer", _playerId));
  }
  _spins = GetInt(Keys::SPINS, 0);
  _xp = GetInt(Keys::XP, 0);
}

std::optional<std::string> PlayerAccount::Get(const std::string& key) const {
  auto it = _data.find(key);
  if (it == _data.end()) return std::nullopt;
  return it->second;
}

int64_t PlayerAccount::GetInt(const std::string& key, int64_t fallback) const {
  auto it = _data.find(key);
  if (it == _data.end()) return fallback;
  try {
    std::size_t used = 0;
    const long long value = std::stoll(it->second, &used);
    // Rejects trailing text: for "12abc" stoll reads 2 of 5 characters, so the error below is
    // thrown. Values out of range end there too.
    if (used == it->second.size()) return value;
  } catch (const std::exception&) {
  }
  throw std::runtime_error(fmt::format("player {}: stored key {} is not an integer", _playerId, key));
}

void PlayerAccount::Set(const std::string& key, const std::string& value) {
  _data[key] = value;
  _dirty.insert(key);
  // A key is never in both sets; Save relies on this when it looks up each dirty key in the map.
  _erased.erase(key);
}

void PlayerAccount::Erase(const std::string& key) {
  if (_data.erase(key) == 0) return;
  _dirty.erase(key);
  _erased.insert(key);
}

void PlayerAccount::Ledger(const char* currency, const std::string& delta, const std::string& after) {
  _tx.AppendLedger({_playerId, _function, currency, delta, after, _now});
}

void PlayerAccount::ChangeCoins(const mpz_class& delta) {
  if (delta == 0) return;
  // The result is worked out apart, so a refused change leaves the balance as it was: 50 coins and
  // a delta of -80 give -30 and throw.
  const mpz_class after = _coins + delta;
  if (after < 0) throw std::logic_error("coins would fall below 0");
  _coins = after;
  Set(Keys::COINS, _coins.get_str());
  Ledger("coins", delta.get_str(), _coins.get_str());
}

void PlayerAccount::ChangeSpins(int64_t delta) {
  if (delta == 0) return;
  if (_spins + delta < 0) throw std::logic_error("spins would fall below 0");
  _spins += delta;
  SetInt(Keys::SPINS, _spins);
  Ledger("spins", std::to_string(delta), std::to_string(_spins));
}

void PlayerAccount::ChangeXp(int64_t delta) {
  if (delta == 0) return;
  if (_xp + delta < 0) throw std::logic_error("XP would fall below 0");
  _xp += delta;
  SetInt(Keys::XP, _xp);
  Ledger("xp", std::to_string(delta), std::to_string(_xp));
}

void PlayerAccount::Reset() {
  const auto& defaults = _content.PlayerDefaults();
  mpz_class startCoins;
  ParseCoins(defaults.at(Keys::COINS), startCoins);
  // The balances move before the map is cleared, since the ledger needs the difference from the
  // old ones: 700 coins with a start of 500 record -200. The marks these calls leave are dropped
  // below, and the loop sets the start values again.
  ChangeCoins(startCoins - _coins);
  ChangeSpins(std::stoll(defaults.at(Keys::SPINS)) - _spins);
  ChangeXp(std::stoll(defaults.at(Keys::XP)) - _xp);
  _tx.DeleteInventory(_playerId);
  _data.clear();
  _dirty.clear();
  _erased.clear();
  _wiped = true;
  for (const auto& [key, value] : defaults) {
    Set(key, key == Keys::LAST_RECHARGE && value == "0" ? std::to_string(_now) : value);
  }
}

void PlayerAccount::Save() {
  if (_wiped) {
    // The delete must come first, or it would remove the fresh values. The whole map is written,
    // so the two key sets are not needed here.
    _tx.DeleteAllData(_playerId);
    _tx.WriteData(_playerId, _data);
  } else {
    for (const auto& key : _erased) _tx.DeleteData(_playerId, key);
    DataMap changed;
    for (const auto& key : _dirty) changed.emplace(key, _data.at(key));
    _tx.WriteData(_playerId, changed);
  }
  _dirty.clear();
  _erased.clear();
  _wiped = false;
}

}  // namespace Zorbel::Server
