/*
 * Builds the run's totals in two ways. Spins and coins come from comparing each Observe() call
 * with the one before, so only the net change between two calls is seen. Errors are pushed in by a
 * listener that stays registered for the record's lifetime. Callers hand in the moves and building
 * levels, and the text methods join all of these with values read from the shared data at that
 * moment.
 */
#include "autoplay/play_record.h"

#include <fmt/format.h>

#include "data/data_field.h"
#include "scenes/game_scenes.h"

namespace Autoplay {

using Zorbel::Data::DataFieldInt;
using Zorbel::Data::DataFieldString;

PlayRecord::PlayRecord(GameScenes::SharedAssets& assets)
    : _assets(assets),
      _errorListener(Zorbel::Data::OnNotify<Zorbel::Online::ErrorType>::FromCallable(
          [this](const Zorbel::Online::ErrorType& type) { OnError(type); })) {
  // The listener captures this and the destructor unregisters the same stored object, so the
  // assets and their error tracker must outlive the record.
  _assets.ErrorTracker->Type.RegisterOnChange(_errorListener);
}

PlayRecord::~PlayRecord() { _assets.ErrorTracker->Type.UnRegisterOnChange(_errorListener); }

void PlayRecord::OnError(const Zorbel::Online::ErrorType& type) {
  // NONE means that no error is set, so it must not count as one. Names are kept in order of
  // arrival, repeats included.
  if (type != Zorbel::Online::ErrorType::NONE) _errors.push_back(Zorbel::Online::ErrorTypeName(type));
}

void PlayRecord::Observe(bool slotAtRest) {
  // Only the step from rest to motion counts, so a spin lasting many frames adds one.
  if (_wasAtRest && !slotAtRest) ++_spins;
  _wasAtRest = slotAtRest;
  const std::string& coins = _assets.Data.Field<DataFieldString>("PlayerCoins").Value();
  if (coins == _lastCoins) return;
  Zorbel::Base::BigInteger now, before;
  // The first sample has nothing to compare with and only sets the baseline, which keeps the
  // starting coins out of the winnings. Text that doesn't parse adds nothing either, and the
  // change after it is skipped too.
  if (Zorbel::Base::BigInteger::TryParse(coins, now) && !_lastCoins.empty() &&
      Zorbel::Base::BigInteger::TryParse(_lastCoins, before)) {
    if (now > before) {
      // A gain of 200 and a charge of 50 between two calls show up as 150 won and nothing spent.
      _coinsWon += now - before;
    } else {
      _coinsSpent += before - now;
    }
  }
  _lastCoins = coins;
}

int PlayRecord::Moves(const std::string& move) const {
  // Looked up with find() because operator[] would add a zero entry, which Summary() would then
  // list.
  const auto found = _moves.find(move);
  return found == _moves.end() ? 0 : found->second;
}

std::string PlayRecord::ProgressLine(int minute) const {
  int buildings = 0;
  for (const auto& [level, count] : _buildingLevels) buildings += count;
  const auto& data = _assets.Data;
  return fmt::format("minute {}: level {}, xp {}, coins {}, spins {}, {} spins played, {} buildings, {} errors", minute,
                     data.Field<DataFieldInt>("PlayerLevel").Value(), data.Field<DataFieldInt>("PlayerXp").Value(),
                     data.Field<DataFieldString>("PlayerCoins").Value(),
                     data.Field<DataFieldInt>("PlayerSpins").Value(), _spins, buildings, _errors.size());
}

std::string PlayRecord::Summary() const {
  std::string levels, moves, errors;
  for (const auto& [level, count] : _buildingLevels) levels += fmt::format(" L{}: {}", level, count);
  for (const auto& [move, count] : _moves) moves += fmt::format(" {} {}", move, count);
  for (const auto& error : _errors) errors += " " + error;
  const auto& data = _assets.Data;
  return fmt::format(
      "spins played: {}\ncoins won: {}, spent: {}, now: {}\nlevel: {} (xp {})\nbuildings by level:{}\nmoves:{}\n"
      "errors seen: {}{}",
      _spins, _coinsWon.ToString(), _coinsSpent.ToString(), data.Field<DataFieldString>("PlayerCoins").Value(),
      data.Field<DataFieldInt>("PlayerLevel").Value(), data.Field<DataFieldInt>("PlayerXp").Value(),
      levels.empty() ? " none" : levels, moves.empty() ? " none" : moves, _errors.size(), errors);
}

}  // namespace Autoplay
