/*
 * Runs the game's named server requests (spins, building merges, adverts, daily bonuses, cheats)
 * against one player's stored state. The constructor fills a name-to-handler table and precomputes
 * cumulative weights for spin draws; after that the object's own tables stay fixed. Call wraps the
 * transaction in a PlayerAccount, runs the handler on it and saves the account only if the result
 * says commit. Handlers share small rules for recharging, paying spins, rewards, XP and daily
 * claims, so a building reached for the first time can cascade into XP, levels and reward groups.
 * Spins are recharged before they are checked or spent, because recharging happens on request and
 * not in the background.
 */
#include "server/game_functions.h"

#include <algorithm>
#include <limits>

#include <fmt/format.h>
#include <gmpxx.h>

#include "server/backend.h"
#include "server/crypto.h"
#include "server/error.h"
#include "server/game_content.h"
#include "server/player_account.h"
#include "server/random_source.h"

namespace Zorbel::Server {
namespace {

// A day is the number Now() / DAY_SECONDS, so it changes at multiples of 86400 and not 24 hours
// after a claim: 172799 is day 1, 172800 is day 2.
constexpr int64_t DAY_SECONDS = 86400;
constexpr std::size_t MAX_BATCH = 200;   // building actions in one "mergeRequest"
constexpr int MAX_QUESTS_PER_SPIN = 50;  // bounds the completion loop whatever the tables say

// DoSpin returns this with the default commit = true, so spins recharged before the refusal are
// still saved.
nlohmann::json Refused(const std::string& reason) { return {{"spin_outcome", reason}}; }

// The exception leaves Call before player.Save(), unlike Refused, whose answer is an ordinary
// result.
[[noreturn]] void Refuse(const std::string& function, const std::string& reason) {
  throw BackendError(ErrorCode::ACTION_REFUSED, fmt::format("{}: {}", function, reason));
}

// The key plays two parts: its presence means the type is unlocked, and its value is the highest
// level reached.
std::string HighestKey(int type) { return Keys::HIGHEST_PREFIX + std::to_string(type); }

// An item id "type_level" split into its two numbers; nullopt when it is not of that form.
std::optional<std::pair<int, int>> SplitItemId(const std::string& itemId) {
  const auto cut = itemId.find('_');
  // "12_3" gives (12, 3). "_3" and "12_" fail here, and "1_2_3" fails below because its second
  // part "2_3" is not all digits.
  if (cut == std::string::npos || cut == 0 || cut + 1 == itemId.size() || itemId.size() > 16) return std::nullopt;
  const std::string type = itemId.substr(0, cut), level = itemId.substr(cut + 1);
  // Six digits at most, so 999999 is the largest value and std::stoi cannot overflow.
  if (type.size() > 6 || level.size() > 6 || type.find_first_not_of("0123456789") != std::string::npos ||
      level.find_first_not_of("0123456789") != std::string::npos) {
    return std::nullopt;
  }
  return std::make_pair(std::stoi(type), std::stoi(level));
}

// floor(a × ratio) for a ratio read as the exact value of its 32-bit float.
mpz_class TimesRatio(const mpz_class& a, float ratio) {
  // Float to double to mpq_class loses nothing, so the result follows the float's real value: 0.7f
  // is slightly below 0.7, and 10 × 0.7f gives 6, not 7. The ratio must be finite.
  const mpq_class product = mpq_class(a) * mpq_class(static_cast<double>(ratio));
  // The mpz division truncates toward zero, which equals floor as long as neither factor is
  // negative.
  return mpz_class(product.get_num() / product.get_den());
}

}  // namespace

// Content, random source and options are kept as references and must outlive this object. The draw
// tables store row indices into Outcomes(), so that list must keep its order and size after
// construction.
GameFunctions::GameFunctions(const GameContent& content, RandomSource& random, const BackendOptions& options)
    : _content(content), _random(random), _options(options) {
  // The stored handler captures only the member pointer and receives the object as self from Call,
  // so the table holds no pointer back to this. Adding a name twice would replace the earlier
  // entry.
  const auto add = [this](const char* name,
                          FunctionResult (GameFunctions::*method)(const Arguments&, PlayerAccount&) const,
                          bool developerOnly) {
    _entries[name] = {[method](const GameFunctions& self, const Arguments& args, PlayerAccount& player) {
                        return (self.*method)(args, player);
                      },
                      developerOnly};
  };
  add("returnPlayer", &GameFunctions::ReturnPlayer, false);
  add("newPlayer", &GameFunctions::NewPlayer, false);
  add("versionRequest", &GameFunctions::VersionRequest, false);
  add("doSpin", &GameFunctions::DoSpin, false);
  add("refreshSpin", &GameFunctions::RefreshSpin, false);
  add("mergeRequest", &GameFunctions::MergeRequest, false);
  add("unlockFirstBuilding", &GameFunctions::UnlockFirstBuilding, false);
  add("adsRewardRequest", &GameFunctions::AdsRewardRequest, false);
  add("adsDoubleCoinRewardRequest", &GameFunctions::AdsDoubleCoinRewardRequest, false);
  add("setTutorialId", &GameFunctions::SetTutorialId, false);
  add("dailyLoginRequest", &GameFunctions::DailyLoginRequest, false);
  // Claims any day's bonus at will: a developer aid like the cheats.
  add("testDailyLogin", &GameFunctions::TestDailyLogin, true);
  add("coinCheat", &GameFunctions::CoinCheat, true);
  add("spinCheat", &GameFunctions::SpinCheat, true);
  add("timeCheat", &GameFunctions::TimeCheat, true);
  add("resetPlayer", &GameFunctions::ResetPlayer, true);

  // Index 0 covers every outcome and 1 to 3 one bonus type each; Draw clamps its argument to this
  // range.
  _draws.resize(4);
  const auto& outcomes = _content.Outcomes();
  for (int filter = 0; filter < 4; ++filter) {
    int64_t sum = 0;
    for (std::size_t i = 0; i < outcomes.size(); ++i) {
      // A row of weight 0 can never be drawn, and leaving it out keeps the table empty when no row
      // has weight, which Draw reports. Weights 5, 0, 3 give upTo {5, 8} and row {0, 2}.
      if ((filter > 0 && outcomes[i].bonusType != filter) || outcomes[i].weight == 0) continue;
      sum += outcomes[i].weight;
      _draws[static_cast<std::size_t>(filter)].upTo.push_back(sum);
      _draws[static_cast<std::size_t>(filter)].row.push_back(i);
    }
  }
}

bool GameFunctions::Exists(const std::string& name) const { return _entries.count(name) > 0; }

// An unknown name also answers false, so this does not replace Exists. Call does not look at the
// flag; its caller has to ask here first.
bool GameFunctions::IsDeveloperOnly(const std::string& name) const {
  auto it = _entries.find(name);
  return it != _entries.end() && it->second.developerOnly;
}

// The name must exist, since at() throws otherwise. An exception from the handler skips Save.
// MergeRequest writes inventory changes straight to tx, so when commit is false the caller must
// also discard the transaction; skipping Save alone does not undo them.
FunctionResult GameFunctions::Call(const std::string& name, const Arguments& args, StorageTransaction& tx,
                                   const std::string& playerId, int64_t now) const {
  PlayerAccount player(tx, _content, playerId, name, now);
  FunctionResult result = _entries.at(name).handler(*this, args, player);
  if (result.commit) player.Save();
  return result;
}

SpinDraw GameFunctions::Draw(int bonusType) const {
  // A negative value falls back to table 0, the full draw, and a value above 3 to table 3.
  const auto& table = _draws.at(static_cast<std::size_t>(std::clamp(bonusType, 0, 3)));
  // Without this check, back() below would read an empty vector.
  if (table.upTo.empty()) {
    throw ContentError(fmt::format("data/spin_outcomes.json has no outcome of bonus type {}", bonusType));
  }
  // r is uniform in [0, total); the row whose running sum first exceeds r is drawn.
  const auto r = static_cast<int64_t>(_random.UniformBelow(static_cast<uint64_t>(table.upTo.back())));
  // With upTo {5, 8}, r = 0 to 4 finds index 0 and r = 5 to 7 finds index 1, exactly 5 and 3
  // chances out of 8. lower_bound would give r = 5 to the first row and skew the odds.
  const auto at = std::upper_bound(table.upTo.begin(), table.upTo.end(), r) - table.upTo.begin();
  const Outcome& o = _content.Outcomes()[table.row[static_cast<std::size_t>(at)]];
  SpinDraw draw{o.ratio, o.bonusType, 0, 0};
  // Only bonus type 1 carries mini game values; for the others they stay 0 and DoSpin leaves them
  // out of the answer.
  if (o.bonusType == 1) {
    draw.miniRate = _random.UniformBetween(o.miniRateMin, o.miniRateMax);
    draw.miniRtp = _random.UniformBetween(o.miniRtpMin, o.miniRtpMax);
  }
  return draw;
}

// ---- shared rules ----------------------------------------------------------------------------------

// Adds the spins that the time since the last recharge has earned, up to the band's maximum.
void GameFunctions::Recharge(PlayerAccount& player) const {
  // Example with an interval of 600 s, amount 5 and maximum 50: a player with 30 spins after 1500
  // s gets 2 steps, so 10 spins, and the clock moves 1200 s. The remaining 300 s count toward the
  // next step.
  const auto& band = _content.RechargeFor(player.Level());
  // A player without a stored time starts counting now and earns nothing yet.
  int64_t last = player.GetInt(Keys::LAST_RECHARGE, player.Now());
  if (last > player.Now()) last = player.Now();  // a clock that went back never blocks recharging
  // At the maximum the stored time is left to grow old; SpendSpins restarts it when the player
  // drops below.
  if (player.Spins() >= band.maximum) return;
  const int64_t steps = (player.Now() - last) / band.intervalSeconds;
  // Storing the time here also fixes a missing start, or one that was in the future, for the next
  // call.
  if (steps <= 0) {
    player.SetInt(Keys::LAST_RECHARGE, last);
    return;
  }
  const int64_t room = band.maximum - player.Spins();
  // When steps already reach the room, the room is filled without multiplying, so a very long
  // absence cannot overflow the product. This relies on the amount being at least 1.
  const int64_t earned = steps >= room ? room : std::min(room, steps * band.amount);
  player.ChangeSpins(earned);
  // The clock advances by whole intervals, not to now; otherwise frequent calls would throw away
  // the started interval each time.
  player.SetInt(Keys::LAST_RECHARGE, last + steps * band.intervalSeconds);
}

// Pays spins; a player who was at the recharge maximum starts the recharge clock now.
void GameFunctions::SpendSpins(PlayerAccount& player, int64_t spins) const {
  const auto& band = _content.RechargeFor(player.Level());
  // Must be read before the spins change. Callers check beforehand that the player has enough
  // spins.
  const bool wasFull = player.Spins() >= band.maximum;
  player.ChangeSpins(-spins);
  // With a maximum of 50, going from 60 to 55 leaves the clock alone and going from 55 to 45
  // starts it. Without the restart, the old time would let the next Recharge hand the spent spins
  // straight back.
  if (wasFull && player.Spins() < band.maximum) player.SetInt(Keys::LAST_RECHARGE, player.Now());
}

void GameFunctions::GrantReward(PlayerAccount& player, int group) const {
  const Reward reward = _content.RewardOfGroup(group);
  player.ChangeCoins(reward.coins);
  player.ChangeSpins(reward.spins);
}

// Adds XP; every level it reaches (up to the top level) pays that level's reward group.
void GameFunctions::GrantXp(PlayerAccount& player, int64_t xp) const {
  player.ChangeXp(xp);
  const int before = player.Level();
  // The maximum keeps a level from dropping if the XP table puts the player lower than the stored
  // level.
  const int after = std::max(before, _content.LevelForXp(player.Xp()));
  // A jump from level 3 to 5 pays the groups of 4 and 5, one after the other.
  for (int level = before + 1; level <= after; ++level) GrantReward(player, _content.Level(level).rewardGroup);
  player.SetInt(Keys::LEVEL, after);
}

// The first time a building level is reached it moves the type's highest level and grants its XP.
void GameFunctions::Reach(PlayerAccount& player, int type, int level) const {
  const std::string key = HighestKey(type);
  // A missing key counts as 0. Selling a building and making it again earns no second XP, because
  // the highest level does not go down with a sale.
  if (player.GetInt(key, 0) >= level) return;
  // Writing the key is also what unlocks a type: UnlockFirstBuilding relies on this call with
  // level 1.
  player.SetInt(key, level);
  // Only the XP of the level reached is granted, not that of levels skipped on the way.
  const Building* building = _content.FindBuilding(type, level);
  if (building) GrantXp(player, building->xp);
}

void GameFunctions::AdvanceTutorial(PlayerAccount& player, int64_t increment) const {
  // An increment of 0 writes nothing, so a missing tutorial key stays missing.
  if (increment > 0) player.SetInt(Keys::TUTORIAL_ID, player.GetInt(Keys::TUTORIAL_ID, 0) + increment);
}

// Pays without checking whether today was already claimed or whether the day exists; the two
// callers do that. Day and date are written together because DailyLoginRequest needs both to
// decide the next claim. Coins go out as text, since their size is not bounded by a JSON number.
nlohmann::json GameFunctions::ClaimDailyDay(PlayerAccount& player, int day) const {
  const Reward reward = _content.RewardOfGroup(_content.DailyGroup(day));
  player.ChangeCoins(reward.coins);
  player.ChangeSpins(reward.spins);
  player.SetInt(Keys::DAILY_DAY, day);
  player.SetInt(Keys::DAILY_DATE, player.Now() / DAY_SECONDS);
  return {{"hasReward", true}, {"claimedBonusId", day}, {"spins", reward.spins}, {"coins", reward.coins.get_str()}};
}

// ---- functions -------------------------------------------------------------------------------------

FunctionResult GameFunctions::ReturnPlayer(const Arguments&, PlayerAccount& player) const {
  Recharge(player);
  return {{{"success", true}}};
}

FunctionResult GameFunctions::NewPlayer(const Arguments& args, PlayerAccount& player) const {
  const auto keys = args.StringArray("allPlayerKeys", 200, 128);
  const auto values = args.StringArray("allDefaultKeys", 200, 1024);
  if (keys.size() != values.size()) args.Fail("allDefaultKeys", "must have as many entries as allPlayerKeys");
  // The economy's own keys always start from the content; a client may only add keys of its own.
  nlohmann::json ignored = nlohmann::json::array();
  for (std::size_t i = 0; i < keys.size(); ++i) {
    const std::string& key = keys[i];
    // Item ids are player keys too: MergeRequest counts purchases under them, and that count sets
    // the price. A new key written by these functions must either be in PlayerDefaults() or be
    // added to this list, or a client could preset it.
    const bool owned = _content.PlayerDefaults().count(key) || key.rfind(Keys::HIGHEST_PREFIX, 0) == 0 ||
                       _content.FindBuilding(key) || key == Keys::DAILY_DAY || key == Keys::DAILY_DATE ||
                       key == Keys::ADS_DATE || key == Keys::ADS_COUNT || key == Keys::PENDING_DOUBLE ||
                       key == Keys::TUTORIAL_SPINS_USED;
    // Rejected keys are listed in the answer instead of failing the request. A key that already
    // has a value keeps it and is not listed.
    if (owned || key.empty()) {
      ignored.push_back(key);
    } else if (!player.Get(key)) {
      player.Set(key, values[i]);
    }
  }
  return {{{"success", true}, {"ignoredKeys", std::move(ignored)}}};
}

FunctionResult GameFunctions::VersionRequest(const Arguments&, PlayerAccount&) const {
  // Each non-empty option overrides its content value on its own, so one version can be overridden
  // without the other.
  return {{{"minVersion", _options.minVersion.empty() ? _content.MinVersion() : _options.minVersion},
           {"currentVersion", _options.currentVersion.empty() ? _content.CurrentVersion() : _options.currentVersion}}};
}

FunctionResult GameFunctions::DoSpin(const Arguments& args, PlayerAccount& player) const {
  const int64_t bet = args.Int("noOfSpinsBet", 1, 1000000);
  // 1 to 3 forces an outcome of that bonus type; zero and negative values mean an ordinary spin.
  const int64_t cheat = args.OptionalInt("bonusCheat", std::numeric_limits<int32_t>::min(), 3).value_or(0);
  if (cheat > 0 && !_options.developerMode) return {Refused("bonus_cheat_not_allowed")};

  // Comes before the balance check so that spins earned since the last request can pay for this
  // bet.
  Recharge(player);
  if (player.Spins() < bet) return {Refused("insufficient_spins")};
  // The slot machine keeps the chosen multiplier when the spins fall below the row that offered it, so
  // any multiplier of the bet table is accepted; a spin pays in proportion to it either way.
  if (!_content.OffersBet(bet)) return {Refused("bet_not_allowed")};
  SpendSpins(player, bet);

  // The tutorial's scripted spins answer fixed outcomes, once each, while the stored tutorial step is
  // one of the scripted-spin steps.
  SpinDraw draw;
  const auto& scripted = _content.TutorialSpins();
  const int64_t step = player.GetInt(Keys::TUTORIAL_ID, 0);
  const int64_t used = player.GetInt(Keys::TUTORIAL_SPINS_USED, 0);
  const int64_t start = _content.TutorialSpinStartIndex();
  // The tutorial step only opens the window, while the used count picks the row. With start 4 and
  // three rows, steps 4 to 6 qualify; at step 5 with nothing used, row 0 is answered. After three
  // scripted spins the draw is random even inside the window.
  if (cheat <= 0 && step >= start && step < start + static_cast<int64_t>(scripted.size()) &&
      used < static_cast<int64_t>(scripted.size())) {
    const auto& row = scripted[static_cast<std::size_t>(used)];
    draw = {row.ratio, row.bonusType, row.miniRate, row.miniRtp};
    player.SetInt(Keys::TUTORIAL_SPINS_USED, used + 1);
  } else {
    draw = Draw(static_cast<int>(cheat));
  }

  const LevelRow& level = _content.Level(player.Level());
  // The bet is multiplied in before truncation, so a fraction is cut once: payout 5, bet 3 and
  // ratio 0.5 give 7, not 2 × 3 = 6.
  mpz_class win = TimesRatio(mpz_class(level.spinPayOut) * bet, draw.ratio);
  player.Erase(Keys::PENDING_DOUBLE);  // the offer to double a mini game win ends with the next spin
  if (draw.bonusType == 1) {
    const mpz_class prize = mpz_class(level.spinPayOut) * draw.miniRtp;
    // Here the cut comes before the bet: payout 5, miniRtp 3 and miniRate 50 give 15 × 50 / 100 =
    // 7, then 21 for a bet of 3. A rate of 100 or more pays the whole prize and no more. The
    // explicit mpz_class gives both branches of the conditional one type, as GMP arithmetic yields
    // expression objects.
    const mpz_class mini = (draw.miniRate > 99 ? prize : mpz_class(prize * draw.miniRate / 100)) * bet;
    win += mini;
    // The mini game win is already part of this spin's coins; the stored amount is what
    // AdsDoubleCoinRewardRequest pays a second time.
    if (mini > 0) player.Set(Keys::PENDING_DOUBLE, mini.get_str());
  }
  player.ChangeCoins(win);
  if (draw.bonusType == 2) player.ChangeSpins(level.freeSpins * bet);

  nlohmann::json answer = {{"spinRtp", draw.ratio}, {"bonus", draw.bonusType}};
  if (draw.bonusType == 1) {
    answer["miniRate"] = draw.miniRate;
    answer["miniRtp"] = draw.miniRtp;
  }
  // The totals the client shows now; quest rewards are stored too, and the client adds them itself
  // when it presents the completed quests.
  answer["coin"] = player.Coins().get_str();
  answer["spin"] = player.Spins();

  // Below the unlock level no points are collected, and the answer has no quest fields.
  if (player.Level() >= _content.QuestUnlockLevel()) {
    int questId = static_cast<int>(player.GetInt(Keys::QUEST_ID, 1));
    int64_t points = player.GetInt(Keys::QUEST_POINTS, 0) + _content.QuestPoints(draw.bonusType) * bet;
    nlohmann::json completed = nlohmann::json::array();
    // Points carry over from quest to quest: 27 points against requirements 10, 15 and 20 complete
    // two quests and leave 2. If the loop ends at its cap, the rest is stored and continues with
    // the next spin.
    for (int i = 0; i < MAX_QUESTS_PER_SPIN; ++i) {
      const QuestRow* quest = _content.Quest(questId);
      // Throwing here abandons the whole spin, bet and win included, because Call never reaches
      // Save.
      if (!quest) throw ContentError(fmt::format("quest {} is not in data/quests.json", questId));
      if (points < quest->requirement) break;
      points -= quest->requirement;
      GrantReward(player, quest->rewardGroup);
      completed.push_back(questId);
      questId = quest->nextId;
    }
    player.SetInt(Keys::QUEST_ID, questId);
    player.SetInt(Keys::QUEST_POINTS, points);
    answer["current_qid"] = questId;
    answer["qpts"] = points;
    if (!completed.empty()) answer["completedQuest"] = std::move(completed);
  }
  answer["last_recharge"] = player.GetInt(Keys::LAST_RECHARGE, 0);
  return {std::move(answer)};
}

FunctionResult GameFunctions::RefreshSpin(const Arguments&, PlayerAccount& player) const {
  Recharge(player);
  return {{{"spin", player.Spins()}, {"last_recharge", player.GetInt(Keys::LAST_RECHARGE, 0)}}};
}

// Applies a batch of actions in order, all or nothing. The whole list is checked for form first,
// then each action is judged against the state left by the ones before it, so an item bought in
// one action can be merged in the next.
FunctionResult GameFunctions::MergeRequest(const Arguments& args, PlayerAccount& player) const {
  const auto& requests = args.Array("requests", MAX_BATCH);
  args.Bool("hasBuySell");  // informational: the actions themselves say what they are
  const int64_t increment = args.Int("tutorialIncreament", 0, 1);

  struct Action {
    std::string type, itemId;
  };
  std::vector<Action> actions;
  for (const auto& request : requests) {
    if (!request.is_object() || !request.contains("RequestType") || !request.contains("ItemId") ||
        !request["RequestType"].is_string() || !request["ItemId"].is_string()) {
      args.Fail("requests", "must hold objects with the strings RequestType and ItemId");
    }
    actions.push_back({request["RequestType"].get<std::string>(), request["ItemId"].get<std::string>()});
    if (actions.back().type != "merge" && actions.back().type != "buy" && actions.back().type != "sell") {
      args.Fail("requests", "RequestType must be \"merge\", \"buy\" or \"sell\"");
    }
  }

  // This copy is changed in step with the transaction by take and give; checks read the copy, so
  // each change must reach both.
  auto inventory = player.Tx().ReadInventory(player.PlayerId());
  const auto take = [&](const std::string& itemId) {
    auto it = std::find_if(inventory.begin(), inventory.end(), [&](const auto& i) { return i.itemId == itemId; });
    if (it == inventory.end()) return false;
    // The instance id has to be used before erase invalidates the iterator.
    player.Tx().RemoveInventoryItem(player.PlayerId(), it->itemInstanceId);
    inventory.erase(it);
    return true;
  };
  const auto give = [&](const std::string& itemId) {
    InventoryItem item{itemId, RandomHex(8)};
    player.Tx().AddInventoryItem(player.PlayerId(), item, player.Now());
    inventory.push_back(std::move(item));
  };
  // Blocks open at the player's level, less those held by the placeholders of locked types.
  const auto capacity = [&] {
    // Worked out afresh for each purchase, since XP from an earlier action may have raised the
    // level. Ten open blocks, two of them holding placeholders of locked types, leave room for 8
    // buildings.
    int blocks = _content.BlocksOpenAt(player.Level());
    // The loop stops at the first type number without an unlock row, so types must be numbered
    // from 1 without gaps.
    for (int type = 1; const TypeUnlock* unlock = _content.FindTypeUnlock(type); ++type) {
      if (!player.Get(HighestKey(type)) && _content.BlockOpenAt(unlock->blockId, player.Level())) --blocks;
    }
    return blocks;
  };

  for (std::size_t i = 0; i < actions.size(); ++i) {
    const Action& action = actions[i];
    const auto refuse = [&](const std::string& reason) {
      // Commit is false, so one refused action drops the actions before it as well. failedRequest
      // is the zero-based position in the request list.
      return FunctionResult{{{"success", false}, {"failedRequest", i}, {"reason", reason}}, false};
    };
    const auto parts = SplitItemId(action.itemId);
    const Building* building = parts ? _content.FindBuilding(action.itemId) : nullptr;
    if (!building || building->level < 1) return refuse("unknown_item");

    if (action.type == "buy") {
      if (!player.Get(HighestKey(building->type))) return refuse("type_locked");
      if (building->level > _content.ItemMax(building->type)) return refuse("not_for_sale");
      // A highest level of 3 allows buying levels 1 to 3. The minimum of 1 lets an unlocked type
      // sell its first level even when the stored value is 0.
      if (building->level > std::max<int64_t>(1, player.GetInt(HighestKey(building->type), 0))) {
        return refuse("level_not_reached");
      }
      // Only buying needs this check: selling frees a place, and a merge turns two buildings into
      // one.
      if (static_cast<int>(inventory.size()) >= capacity()) return refuse("park_full");
      // The number bought so far feeds the price and rises with each purchase. Selling does not
      // lower it, so a sale does not bring the price back down.
      const int64_t bought = player.GetInt(building->itemId, 0);
      const int64_t price = PriceWithTax(building->price, _content.BuildingTax(), bought);
      if (player.Coins() < price) return refuse("insufficient_coins");
      player.ChangeCoins(-mpz_class(price));
      player.SetInt(building->itemId, bought + 1);
      give(building->itemId);
      Reach(player, building->type, building->level);
    } else if (action.type == "sell") {
      if (!take(building->itemId)) return refuse("not_owned");
      // A sale pays the plain price, without the tax that buying adds.
      player.ChangeCoins(mpz_class(building->price));
    } else {
      const Building* next = _content.FindBuilding(building->type, building->level + 1);
      if (!next) return refuse("top_level");
      // Both copies are confirmed before either is taken, which is why the results of the two take
      // calls can be ignored.
      const auto owned = std::count_if(inventory.begin(), inventory.end(),
                                       [&](const auto& item) { return item.itemId == building->itemId; });
      if (owned < 2) return refuse("not_owned");
      take(building->itemId);
      take(building->itemId);
      give(next->itemId);
      Reach(player, next->type, next->level);
    }
  }
  // Reached only when every action succeeded, so a refused batch does not move the tutorial.
  AdvanceTutorial(player, increment);
  return {{{"success", true}}};
}

FunctionResult GameFunctions::UnlockFirstBuilding(const Arguments& args, PlayerAccount& player) const {
  // Nine digits, at most 999999999, fit an int, which std::stoi below depends on.
  const std::string text = args.String("itemType", 9);
  const int64_t increment = args.Int("tutorialIncreament", 0, 1);
  if (text.empty() || text.find_first_not_of("0123456789") != std::string::npos) {
    args.Fail("itemType", "must be a building type number");
  }
  const int type = std::stoi(text);
  const TypeUnlock* unlock = _content.FindTypeUnlock(type);
  if (!unlock) Refuse("unlockFirstBuilding", fmt::format("building type {} does not exist", type));
  // A repeated request succeeds without a second building and without advancing the tutorial
  // again.
  if (player.Get(HighestKey(type))) return {{{"success", true}, {"alreadyUnlocked", true}}};
  // The park lets the player tap a placeholder as soon as its block is open, which the tables may put
  // before the type's own unlock level; either one makes the unlock legal.
  if (player.Level() < unlock->level && !_content.BlockOpenAt(unlock->blockId, player.Level())) {
    Refuse("unlockFirstBuilding", fmt::format("building type {} unlocks at level {}", type, unlock->level));
  }
  const Building* first = _content.FindBuilding(type, 1);
  if (!first) throw ContentError(fmt::format("data/buildings.json has no item {}_1", type));
  // The placeholder turns into the type's first building, which the player now owns.
  player.Tx().AddInventoryItem(player.PlayerId(), {first->itemId, RandomHex(8)}, player.Now());
  // Writes the highest-level key, so MergeRequest stops reserving a block for the placeholder.
  // With the type's block open, 8 places and 5 buildings become 9 and 6: still 3 free, which is
  // why no room check is needed.
  Reach(player, type, 1);
  AdvanceTutorial(player, increment);
  return {{{"success", true}}};
}

FunctionResult GameFunctions::AdsRewardRequest(const Arguments& args, PlayerAccount& player) const {
  const bool spinReward = args.Bool("rewardSpin");
  const AdsRow& row = _content.AdsFor(player.Level());
  const int64_t today = player.Now() / DAY_SECONDS;
  // A count stored on another day is treated as 0, so the limit renews without a separate reset.
  // Date and count must therefore be written together below.
  const int64_t count = player.GetInt(Keys::ADS_DATE, -1) == today ? player.GetInt(Keys::ADS_COUNT, 0) : 0;
  // Past the limit the advert pays nothing; an error answer would make the game quit.
  if (count >= row.dailyLimit) return {{{"success", false}, {"reason", "daily_limit"}}};
  const Reward reward = _content.FirstItemOfGroup(spinReward ? row.spinGroup : row.coinGroup);
  player.ChangeCoins(reward.coins);
  player.ChangeSpins(reward.spins);
  player.SetInt(Keys::ADS_DATE, today);
  player.SetInt(Keys::ADS_COUNT, count + 1);
  // Starts as an empty object so that a reward of nothing is answered as {} and not null. Only the
  // balances that the reward raised are included.
  nlohmann::json answer = nlohmann::json::object();
  if (reward.spins > 0) answer["spin"] = player.Spins();
  if (reward.coins > 0) answer["coin"] = player.Coins().get_str();
  return {std::move(answer)};
}

FunctionResult GameFunctions::AdsDoubleCoinRewardRequest(const Arguments& args, PlayerAccount& player) const {
  const bool isDouble = args.Bool("isDouble");
  // Read before the erase, which also makes a repeated claim find no offer.
  const auto pending = player.Get(Keys::PENDING_DOUBLE);
  player.Erase(Keys::PENDING_DOUBLE);  // claimed or declined, the offer is used up
  if (!isDouble) return {{{"success", true}}};
  mpz_class extra;
  // A missing, unreadable or non-positive amount pays nothing and answers success false instead of
  // an error.
  if (!pending || !ParseCoins(*pending, extra) || extra <= 0) return {{{"success", false}}};
  player.ChangeCoins(extra);
  return {{{"success", true}, {"extraCoin", extra.get_str()}}};
}

FunctionResult GameFunctions::SetTutorialId(const Arguments& args, PlayerAccount& player) const {
  // Sets the step outright, unlike AdvanceTutorial. The count of scripted spins used is not reset,
  // so going back to an earlier step does not replay them.
  player.SetInt(Keys::TUTORIAL_ID, args.Int("tutorialId", -1, 1000000));
  return {{{"success", true}}};
}

FunctionResult GameFunctions::DailyLoginRequest(const Arguments& args, PlayerAccount& player) const {
  const int64_t increment = args.Int("tutorialIncreament", 0, 1);
  const int64_t today = player.Now() / DAY_SECONDS;
  // The default lies far from any current day number, so a first login matches neither today nor
  // yesterday.
  const int64_t lastDate = player.GetInt(Keys::DAILY_DATE, std::numeric_limits<int32_t>::min());
  const int lastDay = static_cast<int>(player.GetInt(Keys::DAILY_DAY, 0));
  // The tutorial moves on even when today's bonus was already claimed.
  AdvanceTutorial(player, increment);
  // With day 3 claimed on date 99, date 99 answers no reward, date 100 moves on from day 3, and
  // date 102 starts at day 1. A stored date in the future also starts at day 1.
  if (lastDate == today && lastDay > 0) return {{{"hasReward", false}, {"claimedBonusId", lastDay}}};
  // Consecutive days move on through the table; a missed day starts again at day 1.
  const int day = lastDate == today - 1 && lastDay > 0 ? _content.NextDailyDay(lastDay) : 1;
  return {ClaimDailyDay(player, day)};
}

FunctionResult GameFunctions::TestDailyLogin(const Arguments& args, PlayerAccount& player) const {
  const int day = static_cast<int>(args.Int("bonusId", 1, 100000));
  const int64_t increment = args.Int("tutorialIncreament", 0, 1);
  // ClaimDailyDay does not check the day, so it is checked here. The claim also stores today's
  // date, after which DailyLoginRequest reports today as claimed.
  if (!_content.HasDailyDay(day)) args.Fail("bonusId", "is not a day of the daily bonus table");
  AdvanceTutorial(player, increment);
  return {ClaimDailyDay(player, day)};
}

FunctionResult GameFunctions::CoinCheat(const Arguments& args, PlayerAccount& player) const {
  const mpz_class amount(static_cast<long>(
      args.Int("noOfCoins", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max())));
  // Takes away no more than the player has: with 100 coins, -250 becomes -100 and the balance ends
  // at 0.
  player.ChangeCoins(amount < -player.Coins() ? mpz_class(-player.Coins()) : amount);
  return {{{"coin", player.Coins().get_str()}}};
}

FunctionResult GameFunctions::SpinCheat(const Arguments& args, PlayerAccount& player) const {
  const int64_t amount =
      args.Int("noOfSpins", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  // The same floor for spins: 30 spins and -50 end at 0.
  player.ChangeSpins(std::max(amount, -player.Spins()));
  return {{{"spin", player.Spins()}}};
}

FunctionResult GameFunctions::TimeCheat(const Arguments& args, PlayerAccount& player) const {
  // Moves the recharge clock as if timeMod seconds had passed.
  const int64_t shift = args.Int("timeMod", std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max());
  // Moving the stored time back by 1200 s earns two steps of a 600 s interval. A negative timeMod
  // puts it ahead, and Recharge then pulls it back to now, losing the started interval. At the
  // maximum Recharge returns early and the shifted time stays stored.
  player.SetInt(Keys::LAST_RECHARGE, player.GetInt(Keys::LAST_RECHARGE, player.Now()) - shift);
  Recharge(player);
  return {{{"spin", player.Spins()}, {"last_recharge", player.GetInt(Keys::LAST_RECHARGE, 0)}}};
}

FunctionResult GameFunctions::ResetPlayer(const Arguments&, PlayerAccount& player) const {
  player.Reset();
  return {{{"success", true}}};
}

}  // namespace Zorbel::Server
