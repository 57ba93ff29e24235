/*
 * Plays a set of simulated players against an in-process backend whose clock is set by hand, so
 * many days pass in one run. Simulate prepares an empty database, logs the players in once, then
 * steps through days and visits; in each visit every player collects rewards, spins and tends the
 * park through backend calls. Spin totals gather in one shared result, while a sample per player
 * is taken at the end of each day. An unexpected backend failure throws and ends the whole run;
 * the ledger audit comes last.
 */
#include "simulator.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <stdexcept>

#include <unistd.h>

#include <fmt/format.h>
#include <gmpxx.h>

#include "server/backend.h"
#include "server/game_content.h"
#include "server/ledger_audit.h"
#include "server/sqlite_storage.h"

namespace Zorbel::Econ {
namespace {

using nlohmann::json;
using namespace Zorbel::Server;

constexpr int64_t DAY = 86400;
// The division drops the part of a day: 1'800'000'000 / 86400 is 20833, which gives 1'799'971'200.
constexpr int64_t START = 1'800'000'000 / DAY * DAY;  // a midnight (UTC)

// Holds references only, so the backend, content and random source must outlive it; Simulate
// declares them before its vector of players.
class SimPlayer {
 public:
  SimPlayer(Backend& backend, const GameContent& content, Mt64RandomSource& random, int index)
      : _backend(backend), _content(content), _random(random), _index(index) {
    const Response login = _backend.LoginWithDeviceId({{"deviceId", fmt::format("econ-player-{}", index)}});
    if (!login.Ok()) throw std::runtime_error("log-in failed: " + login.report);
    _ticket = login.value["sessionTicket"];
    _playerId = login.value["playerId"];
    Call("returnPlayer");
    Call("setTutorialId", {{"tutorialId", -1}});  // the simulated players skip the tutorial
  }

  // One visit: daily bonus, adverts, spins, then the park.
  void Session(bool firstOfDay, int adverts, SimulationResult& result, int64_t& spinsToday) {
    if (firstOfDay) Call("dailyLoginRequest", {{"tutorialIncreament", 0}});
    // Calls the backend directly because Call would throw on a refusal, which is an accepted
    // answer here. The reward kind alternates from the start of each visit: three adverts send
    // true, false, true.
    for (int i = 0; i < adverts; ++i) {
      const Response r = _backend.CallFunction(_ticket, "adsRewardRequest", {{"rewardSpin", i % 2 == 0}});
      if (!r.Ok() && r.code != ErrorCode::ACTION_REFUSED) throw std::runtime_error(r.report);
    }
    Call("refreshSpin");
    for (int guard = 0; guard < 10000; ++guard) {
      // Read again on every turn, since the last spin may have changed both the balance and the
      // row of bets it selects. A drawn bet above the balance ends the spinning, even if a smaller
      // one in the row would fit.
      const int64_t spins = DataInt("spins");
      const auto& bets = _content.BetRowFor(spins).multipliers;
      const int64_t bet = bets[_random.UniformBelow(bets.size())];
      if (spins < bet) break;
      const json a = Call("doSpin", {{"noOfSpinsBet", bet}});
      if (a.contains("spin_outcome")) break;
      ++result.spins;
      ++spinsToday;
      // Each spin adds its ratio once, whatever the bet, so dividing by the spin count gives an
      // unweighted mean.
      result.ratioSum += a["spinRtp"].get<double>();
      if (a["bonus"] == 1) {
        const int64_t rate = a["miniRate"], rtp = a["miniRtp"];
        // A rate of 100 or more counts the return in full, a lower one as a percentage: a return
        // of 40 at rate 50 adds 20.
        result.miniGameSum +=
            rate > 99 ? static_cast<double>(rtp) : static_cast<double>(rtp) * static_cast<double>(rate) / 100.0;
        if (_random.UniformBelow(2) == 0) Call("adsDoubleCoinRewardRequest", {{"isDouble", true}});
      }
    }
    Park();
  }

  DaySample Sample(int day) {
    DaySample s;
    s.day = day;
    s.player = _index;
    const auto data = _backend.ReadPlayerData(_playerId);
    // Coins are parsed as a big integer, so a balance beyond 64 bits still converts, though a
    // double rounds large values.
    s.coins = mpz_class(data.at("coins")).get_d();
    s.level = std::stoi(data.at("level"));
    s.xp = std::stoll(data.at("xp"));
    s.spinsLeft = std::stoll(data.at("spins"));
    for (const auto& item : _backend.ReadInventory(_playerId)) {
      // Counts base prices without the tax, and skips items the content doesn't know.
      if (const Building* b = _content.FindBuilding(item.itemId)) s.parkValue += static_cast<double>(b->price);
    }
    return s;
  }

 private:
  json Call(const std::string& function, const json& args = nullptr) {
    const Response r = _backend.CallFunction(_ticket, function, args);
    if (!r.Ok()) throw std::runtime_error(fmt::format("{} failed: {}", function, r.report));
    return r.value;
  }
  int64_t DataInt(const std::string& key) { return std::stoll(_backend.ReadPlayerData(_playerId).at(key)); }

  // Sends a single request. A refusal returns false and fills in the reason, while a failed call
  // throws from Call.
  bool Batch(const std::string& type, const std::string& item, std::string* reason = nullptr) {
    const json answer = Call("mergeRequest", {{"requests", {{{"RequestType", type}, {"ItemId", item}}}},
                                              {"hasBuySell", type != "merge"},
                                              {"tutorialIncreament", 0}});
    if (reason) *reason = answer.value("reason", "");
    return answer["success"] == true;
  }

  // Frees a block by selling the cheapest building that has no equal to merge with; false when none.
  bool SellCheapestSingle() {
    std::map<std::string, int> counts;
    for (const auto& item : _backend.ReadInventory(_playerId)) ++counts[item.itemId];
    std::string cheapest;
    int64_t lowest = 0;
    for (const auto& [itemId, count] : counts) {
      const Building* b = _content.FindBuilding(itemId);
      // The strict comparison keeps the first item id in map order when prices tie, so the choice
      // is repeatable.
      if (count == 1 && b && (cheapest.empty() || b->price < lowest)) {
        cheapest = itemId;
        lowest = b->price;
      }
    }
    return !cheapest.empty() && Batch("sell", cheapest);
  }

  // Unlocks what the level allows, merges every pair, and buys while coins and blocks last: each time the
  // item whose price has risen least over its base price (the better level when equal), among the levels
  // the shop sells.
  void Park() {
    for (int type = 1; const TypeUnlock* unlock = _content.FindTypeUnlock(type); ++type) {
      if (DataInt("level") >= unlock->level) {
        Call("unlockFirstBuilding", {{"itemType", std::to_string(type)}, {"tutorialIncreament", 0}});
      }
    }
    // Every pass reads the state afresh after merging, because each purchase changes prices and
    // free blocks. The guard caps a visit at 200 passes.
    for (int guard = 0; guard < 200; ++guard) {
      MergeAll();
      const auto data = _backend.ReadPlayerData(_playerId);
      std::string best;
      double bestRise = 0;
      for (int type = 1; _content.FindTypeUnlock(type); ++type) {
        auto highest = data.find("bld_type_highest_" + std::to_string(type));
        if (highest == data.end()) continue;
        const int top = static_cast<int>(std::min<int64_t>(std::stoll(highest->second), _content.ItemMax(type)));
        for (int level = 1; level <= top; ++level) {
          const Building* b = _content.FindBuilding(type, level);
          // Also keeps the division below from meeting a zero price.
          if (!b || b->price <= 0) continue;
          auto bought = data.find(b->itemId);
          const int64_t count = bought == data.end() ? 0 : std::stoll(bought->second);
          // A base price of 100 that now costs 130 has a rise of 1.3.
          const double rise = static_cast<double>(PriceWithTax(b->price, _content.BuildingTax(), count)) /
                              static_cast<double>(b->price);
          // Levels and types are walked upwards, so on a tie the later type wins too.
          if (best.empty() || rise <= bestRise) {
            best = b->itemId;
            bestRise = rise;
          }
        }
      }
      std::string reason;
      if (best.empty()) break;
      // A full park is the one refusal that continues: after a successful sale the next pass
      // chooses again. Any other refusal, or nothing to sell, ends the buying.
      if (!Batch("buy", best, &reason) && !(reason == "park_full" && SellCheapestSingle())) break;
    }
    // Needed when the guard runs out, as the last purchase may have completed a pair.
    MergeAll();
  }

  // Counts the inventory again after each merge because the old counts no longer hold. A refused
  // merge moves on to the next item, so the loop ends once a full pass merges nothing.
  void MergeAll() {
    for (bool merged = true; merged;) {
      merged = false;
      std::map<std::string, int> counts;
      for (const auto& item : _backend.ReadInventory(_playerId)) ++counts[item.itemId];
      for (const auto& [itemId, count] : counts) {
        if (count >= 2 && Batch("merge", itemId)) {
          merged = true;
          break;
        }
      }
    }
  }

  Backend& _backend;
  const GameContent& _content;
  Mt64RandomSource& _random;
  int _index;
  std::string _ticket;
  std::string _playerId;
};

}  // namespace

SimulationResult Simulate(const SimulationSettings& settings) {
  // The -wal and -shm files are SQLite's companions to the database; leftovers must not be paired
  // with the new file.
  std::filesystem::remove(settings.databasePath);
  std::filesystem::remove(settings.databasePath + "-wal");
  std::filesystem::remove(settings.databasePath + "-shm");
  auto content = GameContent::Load(settings.contentDir);
  auto storage = std::make_shared<SqliteStorage>(settings.databasePath);
  auto clock = std::make_shared<ManualClock>(START);
  auto random = std::make_shared<Mt64RandomSource>(settings.seed);
  BackendOptions options;
  options.sessionLifetimeSeconds = 400 * DAY;
  Backend backend(storage, content, options, clock, random);
  // A separate generator keeps the players' choices from shifting the backend's own draws; both
  // follow from the one seed.
  Mt64RandomSource choices(settings.seed + 1);

  SimulationResult result;
  result.designRatio = content->DesignRatioMean();
  result.designVariance = content->DesignRatioVariance();
  std::vector<SimPlayer> players;
  for (int p = 0; p < settings.players; ++p) players.emplace_back(backend, *content, choices, p);
  const bool progressOnTerminal = ::isatty(STDERR_FILENO) == 1;
  for (int day = 1; day <= settings.days; ++day) {
    std::vector<int64_t> spinsToday(players.size());
    // Three visits are 25200 seconds apart, at 8:00, 15:00 and 22:00. With one visit the divisor
    // is held at 1 and the visit falls at 8:00.
    for (int session = 0; session < settings.sessionsPerDay; ++session) {
      // Visits spread over the waking hours, 8:00 to 22:00 UTC.
      clock->Set(START + (day - 1) * DAY + 8 * 3600 + session * (14 * 3600 / std::max(1, settings.sessionsPerDay - 1)));
      // The remainder goes to the earliest visits: 5 adverts over 3 visits become 2, 2 and 1.
      const int adverts = settings.advertsPerDay / settings.sessionsPerDay +
                          (session < settings.advertsPerDay % settings.sessionsPerDay ? 1 : 0);
      // All players act at the same clock time and draw from the same generator, so their order
      // affects the results.
      for (std::size_t p = 0; p < players.size(); ++p) {
        players[p].Session(session == 0, adverts, result, spinsToday[p]);
      }
    }
    for (std::size_t p = 0; p < players.size(); ++p) {
      DaySample sample = players[p].Sample(day);
      sample.spinsPlayed = spinsToday[p];
      result.samples.push_back(sample);
    }
    // On a terminal the progress rewrites one line; piped, it gives one line per day.
    std::fprintf(stderr, progressOnTerminal ? "\rday %d/%d" : "day %d/%d\n", day, settings.days);
  }
  if (progressOnTerminal) std::fprintf(stderr, "\n");
  result.auditFindings = static_cast<int64_t>(AuditAll(*storage).size());
  return result;
}

}  // namespace Zorbel::Econ
