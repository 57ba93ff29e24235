#pragma once
// The server functions: the game's economy applied to one player inside one transaction.
#include <functional>
#include <map>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "server/arguments.h"
#include "server/storage.h"

namespace Zorbel::Server {

class GameContent;
class PlayerAccount;
class RandomSource;
struct BackendOptions;
struct Outcome;

// What a function answers, and whether its changes are kept. A refused "mergeRequest" answers
// success false and keeps nothing.
struct FunctionResult {
  nlohmann::json value;
  bool commit = true;
};

// One drawn spin outcome: the ratio, the bonus type and the mini game's rate and payout factor.
struct SpinDraw {
  float ratio = 0;
  int bonusType = 0;
  int64_t miniRate = 0;
  int64_t miniRtp = 0;
};

class GameFunctions {
 public:
  GameFunctions(const GameContent& content, RandomSource& random, const BackendOptions& options);

  bool Exists(const std::string& name) const;
  bool IsDeveloperOnly(const std::string& name) const;
  FunctionResult Call(const std::string& name, const Arguments& args, StorageTransaction& tx,
                      const std::string& playerId, int64_t now) const;

  // Draws one outcome with probability weight / total weight; with bonusType > 0 only among the rows of
  // that bonus type. The bet plays no part.
  SpinDraw Draw(int bonusType) const;

 private:
  using Handler = std::function<FunctionResult(const GameFunctions&, const Arguments&, PlayerAccount&)>;
  struct Entry {
    Handler handler;
    bool developerOnly;
  };

  FunctionResult ReturnPlayer(const Arguments& args, PlayerAccount& player) const;
  FunctionResult NewPlayer(const Arguments& args, PlayerAccount& player) const;
  FunctionResult VersionRequest(const Arguments& args, PlayerAccount& player) const;
  FunctionResult DoSpin(const Arguments& args, PlayerAccount& player) const;
  FunctionResult RefreshSpin(const Arguments& args, PlayerAccount& player) const;
  FunctionResult MergeRequest(const Arguments& args, PlayerAccount& player) const;
  FunctionResult UnlockFirstBuilding(const Arguments& args, PlayerAccount& player) const;
  FunctionResult AdsRewardRequest(const Arguments& args, PlayerAccount& player) const;
  FunctionResult AdsDoubleCoinRewardRequest(const Arguments& args, PlayerAccount& player) const;
  FunctionResult SetTutorialId(const Arguments& args, PlayerAccount& player) const;
  FunctionResult DailyLoginRequest(const Arguments& args, PlayerAccount& player) const;
  FunctionResult TestDailyLogin(const Arguments& args, PlayerAccount& player) const;
  FunctionResult CoinCheat(const Arguments& args, PlayerAccount& player) const;
  FunctionResult SpinCheat(const Arguments& args, PlayerAccount& player) const;
  FunctionResult TimeCheat(const Arguments& args, PlayerAccount& player) const;
  FunctionResult ResetPlayer(const Arguments& args, PlayerAccount& player) const;

  // Shared rules.
  void Recharge(PlayerAccount& player) const;
  void SpendSpins(PlayerAccount& player, int64_t spins) const;
  void GrantXp(PlayerAccount& player, int64_t xp) const;
  void GrantReward(PlayerAccount& player, int coinsAndSpinsGroup) const;
  void Reach(PlayerAccount& player, int type, int level) const;
  void AdvanceTutorial(PlayerAccount& player, int64_t increment) const;
  nlohmann::json ClaimDailyDay(PlayerAccount& player, int day) const;

  const GameContent& _content;
  RandomSource& _random;
  const BackendOptions& _options;
  std::map<std::string, Entry> _entries;
  // Per bonus filter (0 = every row, 1..3 = rows of that bonus type): the running sums of the weights,
  // and the outcome row each sum ends at.
  struct DrawTable {
    std::vector<int64_t> upTo;
    std::vector<std::size_t> row;
  };
  std::vector<DrawTable> _draws;
};

}  // namespace Zorbel::Server
