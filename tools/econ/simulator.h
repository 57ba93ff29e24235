#pragma once
// The economy simulator: players who log in a few times a day, claim the daily bonus, watch adverts, spin
// while their spins last, unlock building types, buy, merge and sell, all through the backend library
// (the same calls the client makes), on a clock that the simulation moves day by day.
#include <cstdint>
#include <string>
#include <vector>

namespace Zorbel::Econ {

struct SimulationSettings {
  int players = 20;
  int days = 30;
  int sessionsPerDay = 3;
  int advertsPerDay = 3;
  uint64_t seed = 1;
  std::string contentDir;
  std::string databasePath;  // a SQLite file; the simulation starts it empty
};

// One player's state at the end of a day.
struct DaySample {
  int day = 0;
  int player = 0;
  double coins = 0;  // as a double: for charts and means only
  int level = 0;
  int64_t xp = 0;
  double parkValue = 0;  // the base prices of the buildings owned
  int64_t spinsLeft = 0;
  int64_t spinsPlayed = 0;
};

struct SimulationResult {
  std::vector<DaySample> samples;
  int64_t spins = 0;          // every spin played (tutorial spins excluded)
  double ratioSum = 0;        // sum of spinRtp
  double miniGameSum = 0;     // mini game wins in units of SpinLvlPayOut × bet
  double designRatio = 0;     // the outcome table's long-run ratio per spin
  double designVariance = 0;  // and its variance per spin
  int64_t auditFindings = 0;  // ledger disagreements at the end (must be 0)
};

// Runs the simulation; throws std::runtime_error when the backend answers an unexpected error.
SimulationResult Simulate(const SimulationSettings& settings);

}  // namespace Zorbel::Econ
