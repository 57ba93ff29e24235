// The server functions on both stores: main paths, refusals and the edge cases that matter.
#include <gtest/gtest.h>

#include "server/player_account.h"
#include "server_fixture.h"

namespace Zorbel::Server::Testing {
namespace {

using nlohmann::json;

// Every test here runs once per store listed at the end of the file, so an expectation has to hold
// on both. Expected amounts are mostly computed from Content() rather than written out, which
// keeps the tests valid when the game tables change; the plain numbers rest on a new player's 500
// coins and 50 spins.
class FunctionsTest : public BackendTest {
 protected:
  const GameContent& Content() { return *RealContent(); }
  // Gives the player coins and spins through the developer functions (ledgered like any change).
  void Grant(long coins, long spins) {
    // A zero amount makes no call at all, so Grant(0, 500) touches the spins alone.
    if (coins) CallOk("coinCheat", {{"noOfCoins", coins}});
    if (spins) CallOk("spinCheat", {{"noOfSpins", spins}});
  }
  // Sends the actions as one batch, which the server applies or refuses as a whole. A refusal is a
  // successful call with success false, so CallOk passes and the caller has to check the answer.
  json Merge(const std::vector<json>& actions, int increment = 0) {
    bool buySell = false;
    // One action other than a merge is enough to set the flag; a batch of merges alone, or an
    // empty one, sends false.
    for (const auto& r : actions) buySell |= r["RequestType"] != "merge";
    return CallOk("mergeRequest",
                  {{"requests", json(actions)}, {"hasBuySell", buySell}, {"tutorialIncreament", increment}});
  }
  static json Action(const std::string& type, const std::string& item) {
    return {{"RequestType", type}, {"ItemId", item}};
  }
};

TEST_P(FunctionsTest, ReturnPlayerStoresEveryLoginKey) {
  for (const char* key :
       {"xp", "level", "coins", "last_recharge", "spins", "quest_id", "quest_pts", "current_tutorial_id"}) {
    EXPECT_NE(Data(key), "") << key;
  }
  EXPECT_EQ(Data("coins"), "500");
  EXPECT_EQ(DataInt("last_recharge"), START_TIME);  // a new player's recharge clock starts at creation
}

// Each spin's payout is computed again from its answer and the level row, then compared with the
// stored balances, so a wrong answer and a wrong booking both show.
TEST_P(FunctionsTest, DoSpinPaysRatioMiniGameAndFreeSpins) {
  // The 300 spins alternate between bets of 1 and 2 and cost 450 in all. With the 50 of a new
  // player there are 550, so no spin is refused even if no free spins come.
  Grant(0, 500);
  const LevelRow& level = Content().Level(1);
  std::set<int> bonuses;
  for (int i = 0; i < 300; ++i) {
    const int64_t bet = i % 2 + 1;
    // The first three spins force the bonuses 1, 2 and 3; the other 297 are ordinary draws, which
    // have to supply the plain outcome 0 for the check after the loop.
    const json args = i < 3 ? json{{"noOfSpinsBet", bet}, {"bonusCheat", i + 1}} : json{{"noOfSpinsBet", bet}};
    const mpz_class coinsBefore = Coins();
    const int64_t spinsBefore = DataInt("spins");
    const json a = CallOk("doSpin", args);
    ASSERT_FALSE(a.contains("spin_outcome")) << a.dump();
    const int bonus = a["bonus"];
    bonuses.insert(bonus);
    // The cast drops any fraction of the ratio before it multiplies. A ratio of 3 at bet 2 pays
    // six times spinPayOut.
    mpz_class expected = mpz_class(level.spinPayOut * bet) * static_cast<long>(a["spinRtp"].get<double>());
    if (bonus == 1) {
      const int64_t rate = a["miniRate"], rtp = a["miniRtp"];
      const mpz_class prize = level.spinPayOut * rtp;
      // The rate's share is cut to a whole coin before the bet multiplies it, and the order
      // matters: a prize of 105 at rate 30 gives 31, so bet 2 pays 62 and not 63.
      expected += (rate > 99 ? prize : mpz_class(prize * rate / 100)) * bet;
    } else {
      EXPECT_FALSE(a.contains("miniRate"));
    }
    EXPECT_EQ(Coins() - coinsBefore, expected) << a.dump();
    // The bet is always taken, and bonus 2 gives the level's free spins once per unit bet: with 10
    // free spins, a bet of 2 ends 18 spins higher.
    EXPECT_EQ(DataInt("spins"), spinsBefore - bet + (bonus == 2 ? level.freeSpins * bet : 0)) << a.dump();
    // Coins are big integers and are answered as decimal text, while spins are answered as a JSON
    // number.
    EXPECT_EQ(a["coin"], Data("coins"));
    EXPECT_EQ(a["spin"], DataInt("spins"));
    EXPECT_FALSE(a.contains("current_qid")) << "quests are locked at level 1";
  }
  EXPECT_EQ(bonuses, (std::set<int>{0, 1, 2, 3}));
}

TEST_P(FunctionsTest, DoSpinRefusalsChangeNothing) {
  // Two kinds of refusal are told apart: a well-formed bet that the rules forbid is a successful
  // call holding nothing but spin_outcome, while arguments of a wrong type, shape or range are an
  // error.
  struct Case {
    json args;
    std::string outcome;  // the spin_outcome, or "" for an INVALID_REQUEST error
  } cases[] = {
      {{{"noOfSpinsBet", 4}}, "bet_not_allowed"},  // no row of the bet table offers 4
      {{{"noOfSpinsBet", "1"}}, ""},
      {{{"noOfSpinsBet", 1.5}}, ""},
      {{{"noOfSpinsBet", 0}}, ""},
      {json::object(), ""},
      {{{"noOfSpinsBet", 1}, {"bonusCheat", 4}}, ""},
      {json::array({1}), ""},
  };
  // The spins must still be 50 after every case, so no case depends on the ones before it.
  for (const auto& c : cases) {
    const Response r = Call("doSpin", c.args);
    if (c.outcome.empty()) {
      EXPECT_EQ(r.code, ErrorCode::INVALID_REQUEST) << c.args.dump();
    } else {
      ASSERT_TRUE(r.Ok());
      EXPECT_EQ(r.value, json({{"spin_outcome", c.outcome}}));
    }
    EXPECT_EQ(DataInt("spins"), 50) << c.args.dump();
  }
  // This leaves 2 spins. A bet of 3 is one the table offers, so the refusal is about the spins and
  // not about the bet.
  CallOk("spinCheat", {{"noOfSpins", -48}});
  EXPECT_EQ(CallOk("doSpin", {{"noOfSpinsBet", 3}}), json({{"spin_outcome", "insufficient_spins"}}));

  BackendOptions normal;  // not developer mode
  auto production = MakeBackend(normal);
  // The fixture's ticket is accepted by this second backend as well, so only the missing developer
  // mode can cause the refusal.
  const Response cheat = production->CallFunction(_ticket, "doSpin", {{"noOfSpinsBet", 1}, {"bonusCheat", 1}});
  EXPECT_EQ(cheat.value, json({{"spin_outcome", "bonus_cheat_not_allowed"}}));
  EXPECT_EQ(DataInt("spins"), 2);
}

TEST_P(FunctionsTest, ABetKeptAfterTheSpinsFallBelowItsRowIsStillPlayed) {
  // The slot machine offers x5 from 60 spins on and keeps it while the spins run down.
  Grant(0, 15);
  ASSERT_EQ(DataInt("spins"), 65);
  // The totals expected after each bet of 5, counted down from 65; the last two bets are placed
  // with fewer than 60 spins left.
  for (int64_t left : {60, 55, 50}) {
    const json a = CallOk("doSpin", {{"noOfSpinsBet", 5}});
    ASSERT_FALSE(a.contains("spin_outcome")) << a.dump();
    EXPECT_EQ(a["spin"].get<int64_t>(), left + (a["bonus"] == 2 ? Content().Level(1).freeSpins * 5 : 0));
    // Takes back whatever a bonus 2 added, so the next round starts from exactly `left`; without a
    // bonus the difference is zero.
    CallOk("spinCheat", {{"noOfSpins", left - DataInt("spins")}});
  }
  // Four of the 50 spins remain, one short of the bet. The answer has to name the spins, not call
  // the bet forbidden.
  CallOk("spinCheat", {{"noOfSpins", -46}});
  EXPECT_EQ(CallOk("doSpin", {{"noOfSpinsBet", 5}}), json({{"spin_outcome", "insufficient_spins"}}));
}

TEST_P(FunctionsTest, TutorialSpinsAnswerTheScriptedOutcomesOnce) {
  // Scripted outcomes are answered from this tutorial step on, in the order of the table, whatever
  // the random source would draw.
  CallOk("setTutorialId", {{"tutorialId", Content().TutorialSpinStartIndex()}});
  for (const auto& scripted : Content().TutorialSpins()) {
    const json a = CallOk("doSpin", {{"noOfSpinsBet", 1}});
    EXPECT_EQ(a["spinRtp"].get<float>(), scripted.ratio);
    EXPECT_EQ(a["bonus"], scripted.bonusType);
  }
  // One spin more than the script holds. The step is unchanged, yet the counter must stay at the
  // script's length, so the script neither restarts nor runs past its end.
  CallOk("doSpin", {{"noOfSpinsBet", 1}});
  EXPECT_EQ(DataInt(Keys::TUTORIAL_SPINS_USED), static_cast<int64_t>(Content().TutorialSpins().size()));
}

TEST_P(FunctionsTest, SpinsRechargeByElapsedTimeUpToTheBandMaximum) {
  const RechargeBand& band = Content().RechargeFor(1);
  // The steps below count from a full band, so a new player has to start at its maximum.
  ASSERT_EQ(DataInt("spins"), band.maximum);
  CallOk("doSpin", {{"noOfSpinsBet", 3}});  // spending from full starts the recharge clock
  EXPECT_EQ(DataInt("last_recharge"), START_TIME);
  // One second short of the interval gives nothing, not even a part of the amount; the next second
  // completes it.
  _clock->Advance(band.intervalSeconds - 1);
  EXPECT_EQ(CallOk("refreshSpin")["spin"], band.maximum - 3);
  _clock->Advance(1);
  const json a = CallOk("refreshSpin");
  EXPECT_EQ(a["spin"], band.maximum - 3 + band.amount);
  // The stored time moves on by the interval that was paid out, so the same seconds cannot be paid
  // again.
  EXPECT_EQ(a["last_recharge"], START_TIME + band.intervalSeconds);
  // A hundred intervals are due at once, and the total is capped at the maximum.
  _clock->Advance(100 * band.intervalSeconds);
  EXPECT_EQ(CallOk("refreshSpin")["spin"], band.maximum);
  Grant(0, 10);  // above the maximum nothing recharges
  _clock->Advance(10 * band.intervalSeconds);
  EXPECT_EQ(CallOk("refreshSpin")["spin"], band.maximum + 10);
}

TEST_P(FunctionsTest, QuestPointsCompleteQuestsAndGrantTheirRewards) {
  // Quests are locked below this level, and a spin would then answer no quest fields at all.
  SetData("level", std::to_string(Content().QuestUnlockLevel()));
  const QuestRow& first = *Content().Quest(1);
  // One point short of the requirement, so whatever the spin gains completes the quest.
  SetData("quest_pts", std::to_string(first.requirement - 1));
  const mpz_class before = Coins();
  // Forcing the bonus fixes the gain at QuestPoints(3), which makes the remainder below
  // predictable.
  const json a = CallOk("doSpin", {{"noOfSpinsBet", 1}, {"bonusCheat", 3}});
  const int64_t gained = Content().QuestPoints(3);
  EXPECT_EQ(a["completedQuest"], json::array({1}));
  EXPECT_EQ(a["current_qid"], first.nextId);
  // Points beyond the requirement carry over to the next quest: with a requirement of 100 and a
  // gain of 5, 99 + 5 - 100 leaves 4.
  EXPECT_EQ(a["qpts"], first.requirement - 1 + gained - first.requirement);
  // The answered totals leave the quest reward out (the client adds it when it shows it); it is stored.
  const Reward reward = Content().RewardOfGroup(first.rewardGroup);
  // Stored minus answered must be exactly the reward, which shows both that it was booked and that
  // the answer leaves it out.
  EXPECT_EQ(Coins() - mpz_class(a["coin"].get<std::string>()), reward.coins);
  EXPECT_EQ(DataInt("spins") - a["spin"].get<int64_t>(), reward.spins);
  EXPECT_GT(Coins(), before);
  EXPECT_EQ(DataInt("quest_id"), first.nextId);
}

TEST_P(FunctionsTest, BuyPriceRisesWithEachPurchaseAndSaleRefundsTheBasePrice) {
  CallOk("unlockFirstBuilding", {{"itemType", "1"}, {"tutorialIncreament", 0}});
  Grant(100000, 0);
  const int64_t price = Content().FindBuilding("1_1")->price;
  // The first purchase is priced at count 0 although a 1_1 is already owned: the building given by
  // the unlock does not count as bought.
  for (int64_t count : {0, 1, 2}) {
    const mpz_class before = Coins();
    ASSERT_EQ(Merge({Action("buy", "1_1")})["success"], true);
    EXPECT_EQ(before - Coins(), PriceWithTax(price, Content().BuildingTax(), count));
  }
  // The key named after the item holds the number of purchases, which drives the price; it is not
  // the number owned, which is 4 here.
  EXPECT_EQ(Data("1_1"), "3");
  mpz_class before = Coins();
  ASSERT_EQ(Merge({Action("sell", "1_1")})["success"], true);
  // The refund is the base price, even though the later purchases cost more than that.
  EXPECT_EQ(Coins() - before, price);
  before = Coins();
  ASSERT_EQ(Merge({Action("buy", "1_1")})["success"], true);
  // Three purchases are counted, so the fourth costs 133 % of the base price, rounded down: a base
  // price of 50 gives 66.
  EXPECT_EQ(before - Coins(), price * 133 / 100);  // a sale does not lower the bought count
}

TEST_P(FunctionsTest, MergeMakesTheNextLevelAndGrantsItsXpTheFirstTimeOnly) {
  CallOk("unlockFirstBuilding", {{"itemType", "1"}, {"tutorialIncreament", 0}});
  Grant(100000, 0);
  const int64_t xp = DataInt("xp");
  // The unlock left one 1_1 and the purchase adds the second, which the merge in the same batch
  // can already use. Both are consumed for one 1_2.
  ASSERT_EQ(Merge({Action("buy", "1_1"), Action("merge", "1_1")})["success"], true);
  EXPECT_EQ(InventoryItemIds(), std::vector<std::string>{"1_2"});
  EXPECT_EQ(Data("bld_type_highest_1"), "2");
  EXPECT_EQ(DataInt("xp"), xp + Content().FindBuilding("1_2")->xp);
  // No 1_1 is left from the first merge, so this one needs two purchases.
  ASSERT_EQ(Merge({Action("buy", "1_1"), Action("buy", "1_1"), Action("merge", "1_1")})["success"], true);
  EXPECT_EQ(InventoryItemIds(), (std::vector<std::string>{"1_2", "1_2"}));
  // The total is the same as after the first merge: neither the purchases nor a second 1_2 add any
  // xp.
  EXPECT_EQ(DataInt("xp"), xp + Content().FindBuilding("1_2")->xp);
}

TEST_P(FunctionsTest, RefusedBatchAnswersFailureAndKeepsNothing) {
  CallOk("unlockFirstBuilding", {{"itemType", "1"}, {"tutorialIncreament", 0}});
  // Brings the balance to exactly 50 coins. The difference is computed because the unlock may have
  // paid level rewards.
  CallOk("coinCheat", {{"noOfCoins", 50 - Coins().get_si()}});
  struct Case {
    std::vector<json> requests;
    std::string reason;
  } cases[] = {
      {{Action("buy", "2_1")}, "type_locked"},
      {{Action("merge", "1_1")}, "not_owned"},  // one 1_1 is owned; a merge needs two
      {{Action("sell", "3_3")}, "not_owned"},
      {{Action("buy", "9_9")}, "unknown_item"},
      {{Action("buy", "1_0")}, "unknown_item"},
      {{Action("buy", "1_ 1")}, "unknown_item"},
      {{Action("buy", "99999999999_1")}, "unknown_item"},
      {{Action("merge", "1_10")}, "top_level"},
      {{Action("buy", "1_3")}, "level_not_reached"},
      {{Action("sell", "1_1"), Action("buy", "1_1"), Action("buy", "1_1")}, "insufficient_coins"},
  };
  for (const auto& c : cases) {
    const auto coins = Data("coins");
    // The whole of the player's data is compared, so a change to any key shows and not just one to
    // the coins.
    const auto data = _backend->ReadPlayerData(_player);
    const auto inventory = InventoryItemIds();
    // The increment of 1 would move the tutorial step if the batch went through, so a refusal has
    // to hold that back too. In the last case the sale succeeds before a purchase fails, and it
    // must be undone.
    const json a = Merge(c.requests, 1);
    EXPECT_EQ(a["success"], false) << json(c.requests).dump();
    EXPECT_EQ(a["reason"], c.reason) << json(c.requests).dump();
    EXPECT_EQ(_backend->ReadPlayerData(_player), data) << "a refused batch changed stored data";
    EXPECT_EQ(InventoryItemIds(), inventory);
  }
  // Malformed batches are errors rather than success false: an unknown action, a numeric item id,
  // requests that are no array, a flag that is no boolean, and an increment of 2.
  for (const json& bad :
       {json{{"requests", {{{"RequestType", "steal"}, {"ItemId", "1_1"}}}},
             {"hasBuySell", true},
             {"tutorialIncreament", 0}},
        json{{"requests", {{{"RequestType", "buy"}, {"ItemId", 11}}}}, {"hasBuySell", true}, {"tutorialIncreament", 0}},
        json{{"requests", "buy"}, {"hasBuySell", true}, {"tutorialIncreament", 0}},
        json{{"requests", json::array()}, {"hasBuySell", "no"}, {"tutorialIncreament", 0}},
        json{{"requests", json::array()}, {"hasBuySell", false}, {"tutorialIncreament", 2}}}) {
    EXPECT_EQ(Call("mergeRequest", bad).code, ErrorCode::INVALID_REQUEST) << bad.dump();
  }
}

TEST_P(FunctionsTest, BuyingStopsWhenTheOpenBlocksAreFull) {
  CallOk("unlockFirstBuilding", {{"itemType", "1"}, {"tutorialIncreament", 0}});
  // Enough coins that space ends the purchases, not the rising price.
  Grant(10000000, 0);
  // Read after the unlock, whose xp may have raised the level and with it the number of open
  // blocks.
  const int level = static_cast<int>(DataInt("level"));
  int placeholders = 0;  // locked types whose placeholder stands on an open block
  // Type 1 is left out because it is unlocked above, so its placeholder no longer takes a block.
  // The loop ends at the first type without an unlock row.
  for (int type = 2; const TypeUnlock* unlock = Content().FindTypeUnlock(type); ++type) {
    placeholders += Content().BlockOpenAt(unlock->blockId, level);
  }
  // With 12 blocks open and 2 of them holding placeholders, 10 buildings fit, the one from the
  // unlock included.
  const int capacity = Content().BlocksOpenAt(level) - placeholders;
  json a;
  // Stops at the first refusal; the bound of 100 ends the loop if none ever comes.
  for (int i = 0; i < 100 && (a.empty() || a["success"] == true); ++i) a = Merge({Action("buy", "1_1")});
  EXPECT_EQ(a["reason"], "park_full");
  EXPECT_EQ(static_cast<int>(InventoryItemIds().size()), capacity);
}

TEST_P(FunctionsTest, TutorialIncrementMovesTheStoredStepWithTheAction) {
  // From step 7, each of the three actions that carries an increment of 1 moves the stored step by
  // one, up to 10.
  CallOk("setTutorialId", {{"tutorialId", 7}});
  CallOk("unlockFirstBuilding", {{"itemType", "1"}, {"tutorialIncreament", 1}});
  EXPECT_EQ(Data("current_tutorial_id"), "8");
  Merge({Action("buy", "1_1")}, 1);
  EXPECT_EQ(Data("current_tutorial_id"), "9");
  CallOk("dailyLoginRequest", {{"tutorialIncreament", 1}});
  EXPECT_EQ(Data("current_tutorial_id"), "10");
  // -1 is accepted and stored as it is; anything lower, such as -2, is refused.
  EXPECT_EQ(Call("setTutorialId", {{"tutorialId", -2}}).code, ErrorCode::INVALID_REQUEST);
  CallOk("setTutorialId", {{"tutorialId", -1}});
  EXPECT_EQ(Data("current_tutorial_id"), "-1");
}

TEST_P(FunctionsTest, UnlockFirstBuildingGivesTheFirstLevelOnceAndChecksTheLevel) {
  // A well-formed type that cannot be unlocked now is refused as an action. Text that is no
  // number, or a number in place of text, is an invalid request.
  EXPECT_EQ(Call("unlockFirstBuilding", {{"itemType", "2"}, {"tutorialIncreament", 0}}).code,
            ErrorCode::ACTION_REFUSED);
  EXPECT_EQ(Call("unlockFirstBuilding", {{"itemType", "7"}, {"tutorialIncreament", 0}}).code,
            ErrorCode::ACTION_REFUSED);
  EXPECT_EQ(Call("unlockFirstBuilding", {{"itemType", "x"}, {"tutorialIncreament", 0}}).code,
            ErrorCode::INVALID_REQUEST);
  EXPECT_EQ(Call("unlockFirstBuilding", {{"itemType", 1}, {"tutorialIncreament", 0}}).code, ErrorCode::INVALID_REQUEST);
  const mpz_class coins = Coins();
  CallOk("unlockFirstBuilding", {{"itemType", "1"}, {"tutorialIncreament", 0}});
  EXPECT_EQ(InventoryItemIds(), std::vector<std::string>{"1_1"});
  EXPECT_EQ(Data("bld_type_highest_1"), "1");
  const int64_t xp = Content().FindBuilding("1_1")->xp;
  EXPECT_EQ(DataInt("xp"), xp);
  const int level = Content().LevelForXp(xp);
  EXPECT_EQ(DataInt("level"), level);
  mpz_class rewards;
  // Starts at 2 because a new player already has level 1. The building's xp may pass several
  // levels at once, and each one pays.
  for (int l = 2; l <= level; ++l) rewards += Content().RewardOfGroup(Content().Level(l).rewardGroup).coins;
  EXPECT_EQ(Coins() - coins, rewards) << "each level reached pays its reward group";
  // Repeating the call is not an error and adds no second building, so a client may send it again.
  EXPECT_EQ(CallOk("unlockFirstBuilding", {{"itemType", "1"}, {"tutorialIncreament", 0}})["alreadyUnlocked"], true);
  EXPECT_EQ(InventoryItemIds().size(), 1u);
}

TEST_P(FunctionsTest, ATypeUnlocksOnceItsPlaceholdersBlockIsOpenOrItsLevelIsReached) {
  // A type whose placeholder's block opens before the type's unlock level.
  const TypeUnlock* early = nullptr;
  int blockOpens = 0;
  for (int type = 1; const TypeUnlock* unlock = Content().FindTypeUnlock(type); ++type) {
    // Finds the first level that opens the block, stopping at the type's own level. If the type
    // unlocks at 8 and its block opens at 5, the search ends at 5 and the type fits the test; if
    // it ends at 8, the next type is tried.
    int level = 1;
    while (level < unlock->level && !Content().BlockOpenAt(unlock->blockId, level)) ++level;
    if (level < unlock->level) {
      early = unlock;
      blockOpens = level;
      break;
    }
  }
  if (!early) GTEST_SKIP() << "no placeholder block opens before its type's unlock level";
  const json args = {{"itemType", std::to_string(early->type)}, {"tutorialIncreament", 0}};
  // One level below the opening neither condition holds, so the refusal shows that it is the block
  // that admits the type afterwards.
  SetData("level", std::to_string(blockOpens - 1));
  EXPECT_EQ(Call("unlockFirstBuilding", args).code, ErrorCode::ACTION_REFUSED);
  SetData("level", std::to_string(blockOpens));  // the park now shows the placeholder on an open block
  EXPECT_EQ(CallOk("unlockFirstBuilding", args), json({{"success", true}}));
  EXPECT_EQ(InventoryItemIds(), std::vector<std::string>{std::to_string(early->type) + "_1"});
}

TEST_P(FunctionsTest, AdvertRewardsFollowTheLevelRowAndTheDailyLimit) {
  const AdsRow& row = Content().AdsFor(1);
  const Reward spin = Content().FirstItemOfGroup(row.spinGroup);
  const Reward coin = Content().FirstItemOfGroup(row.coinGroup);
  EXPECT_EQ(CallOk("adsRewardRequest", {{"rewardSpin", true}}), json({{"spin", 50 + spin.spins}}));
  EXPECT_EQ(CallOk("adsRewardRequest", {{"rewardSpin", false}}),
            json({{"coin", mpz_class(500 + coin.coins).get_str()}}));
  // The two calls above, one for spins and one for coins, count towards the same limit. With a
  // limit of 5 this loop makes 3 more calls and uses it up.
  for (int64_t i = 2; i < row.dailyLimit; ++i) CallOk("adsRewardRequest", {{"rewardSpin", true}});
  // Past the limit the answer pays nothing and carries no totals, but it is not an error (the game
  // quits on an error of this request).
  const auto spins = Data("spins");
  EXPECT_EQ(CallOk("adsRewardRequest", {{"rewardSpin", true}}), json({{"success", false}, {"reason", "daily_limit"}}));
  EXPECT_EQ(Data("spins"), spins);
  EXPECT_EQ(Call("adsRewardRequest", {{"rewardSpin", 1}}).code, ErrorCode::INVALID_REQUEST);
  // A day later the count starts again, and CallOk fails the test if the request is an error.
  _clock->Advance(86400);
  CallOk("adsRewardRequest", {{"rewardSpin", true}});
}

TEST_P(FunctionsTest, DoubleRewardPaysTheLastMiniGameWinOnce) {
  // Without a mini-game win there is nothing to double, and the answer is success false rather
  // than an error.
  EXPECT_EQ(CallOk("adsDoubleCoinRewardRequest", {{"isDouble", true}}), json({{"success", false}}));
  CallOk("doSpin", {{"noOfSpinsBet", 2}, {"bonusCheat", 1}});
  const std::string pending = Data(Keys::PENDING_DOUBLE);
  ASSERT_NE(pending, "");
  const mpz_class before = Coins();
  EXPECT_EQ(CallOk("adsDoubleCoinRewardRequest", {{"isDouble", true}}),
            json({{"success", true}, {"extraCoin", pending}}));
  EXPECT_EQ(Coins() - before, mpz_class(pending));
  // Claiming uses up the offer, so the same win cannot be paid twice.
  EXPECT_EQ(CallOk("adsDoubleCoinRewardRequest", {{"isDouble", true}})["success"], false);

  CallOk("doSpin", {{"noOfSpinsBet", 1}, {"bonusCheat", 1}});
  CallOk("adsDoubleCoinRewardRequest", {{"isDouble", false}});  // declined: the offer is gone
  EXPECT_EQ(CallOk("adsDoubleCoinRewardRequest", {{"isDouble", true}})["success"], false);
  CallOk("doSpin", {{"noOfSpinsBet", 1}, {"bonusCheat", 1}});
  CallOk("doSpin", {{"noOfSpinsBet", 1}, {"bonusCheat", 2}});  // the next spin ends the offer
  EXPECT_EQ(Data(Keys::PENDING_DOUBLE), "");                   // and its stored key, while the other keys stay
  EXPECT_NE(Data(Keys::LAST_RECHARGE), "");
  EXPECT_EQ(CallOk("adsDoubleCoinRewardRequest", {{"isDouble", true}})["success"], false);
}

TEST_P(FunctionsTest, DailyBonusCountsConsecutiveDays) {
  const json first = CallOk("dailyLoginRequest", {{"tutorialIncreament", 0}});
  const Reward day1 = Content().RewardOfGroup(Content().DailyGroup(1));
  EXPECT_EQ(first,
            json({{"hasReward", true}, {"claimedBonusId", 1}, {"spins", day1.spins}, {"coins", day1.coins.get_str()}}));
  // A second login on the same day pays nothing but still names the day already claimed.
  EXPECT_EQ(CallOk("dailyLoginRequest", {{"tutorialIncreament", 0}}),
            json({{"hasReward", false}, {"claimedBonusId", 1}}));
  _clock->Advance(86400);
  EXPECT_EQ(CallOk("dailyLoginRequest", {{"tutorialIncreament", 0}})["claimedBonusId"], 2);
  _clock->Advance(2 * 86400);  // a missed day starts again
  EXPECT_EQ(CallOk("dailyLoginRequest", {{"tutorialIncreament", 0}})["claimedBonusId"], 1);
  // The missed day put the count back to 1, so 27 more days in a row lead to day 28.
  for (int day = 2; day <= 28; ++day) {
    _clock->Advance(86400);
    ASSERT_EQ(CallOk("dailyLoginRequest", {{"tutorialIncreament", 0}})["claimedBonusId"], day);
  }
  _clock->Advance(86400);
  EXPECT_EQ(CallOk("dailyLoginRequest", {{"tutorialIncreament", 0}})["claimedBonusId"], 22) << "the last week repeats";
  EXPECT_EQ(Call("dailyLoginRequest", json::object()).code, ErrorCode::INVALID_REQUEST);
}

TEST_P(FunctionsTest, TestDailyLoginClaimsTheGivenDay) {
  const json a = CallOk("testDailyLogin", {{"bonusId", 9}, {"tutorialIncreament", 0}});
  EXPECT_EQ(a["hasReward"], true);
  EXPECT_EQ(a["claimedBonusId"], 9);
  EXPECT_EQ(Call("testDailyLogin", {{"bonusId", 99}, {"tutorialIncreament", 0}}).code, ErrorCode::INVALID_REQUEST);
  _clock->Advance(86400);
  // The forced claim counts as a real one: the next day continues from 9 and not from the start.
  EXPECT_EQ(CallOk("dailyLoginRequest", {{"tutorialIncreament", 0}})["claimedBonusId"], 10);
}

TEST_P(FunctionsTest, DeveloperFunctionsAnswerAnErrorOutsideDeveloperMode) {
  BackendOptions normal;
  auto production = MakeBackend(normal);
  // The arguments are well formed, so the error can only come from the mode. resetPlayer takes
  // none.
  for (const auto& [name, args] :
       std::vector<std::pair<std::string, json>>{{"coinCheat", {{"noOfCoins", 5}}},
                                                 {"spinCheat", {{"noOfSpins", 5}}},
                                                 {"timeCheat", {{"timeMod", 5}}},
                                                 {"resetPlayer", nullptr},
                                                 {"testDailyLogin", {{"bonusId", 1}, {"tutorialIncreament", 0}}}}) {
    EXPECT_EQ(production->CallFunction(_ticket, name, args).code, ErrorCode::NOT_ALLOWED) << name;
  }
  // The same backend and ticket still serve an ordinary function, so the errors above are not a
  // failed login.
  EXPECT_TRUE(production->CallFunction(_ticket, "doSpin", {{"noOfSpinsBet", 1}}).Ok());
  EXPECT_EQ(Data("coins").empty(), false);
}

TEST_P(FunctionsTest, CheatsAdjustCoinsSpinsAndTimeAndResetRestoresTheStart) {
  EXPECT_EQ(CallOk("coinCheat", {{"noOfCoins", 1500}}), json({{"coin", "2000"}}));
  // A deduction larger than the balance stops at zero instead of going negative.
  EXPECT_EQ(CallOk("coinCheat", {{"noOfCoins", -1000000}}), json({{"coin", "0"}}));
  EXPECT_EQ(CallOk("spinCheat", {{"noOfSpins", -45}}), json({{"spin", 5}}));
  const RechargeBand& band = Content().RechargeFor(1);
  // Moving the time by two intervals recharges at once, in the same call: two amounts on top of
  // the 5 spins left.
  EXPECT_EQ(CallOk("timeCheat", {{"timeMod", 2 * band.intervalSeconds}})["spin"], 5 + 2 * band.amount);
  EXPECT_EQ(Call("coinCheat", {{"noOfCoins", "5"}}).code, ErrorCode::INVALID_REQUEST);

  CallOk("unlockFirstBuilding", {{"itemType", "1"}, {"tutorialIncreament", 0}});
  CallOk("resetPlayer");
  for (const auto& [key, value] : Content().PlayerDefaults()) {
    // The recharge clock is set from the time, so it is not compared with a fixed default.
    if (key != "last_recharge") {
      EXPECT_EQ(Data(key), value) << key;
    }
  }
  EXPECT_EQ(Data("bld_type_highest_1"), "");
  EXPECT_TRUE(InventoryItemIds().empty());
}

TEST_P(FunctionsTest, VersionAndNewPlayerKeys) {
  EXPECT_EQ(CallOk("versionRequest"),
            json({{"minVersion", Content().MinVersion()}, {"currentVersion", Content().CurrentVersion()}}));
  // The two arrays are matched by position: coins goes with 999999 and music_on with 1. A
  // protected key is skipped and reported, and the rest of the request still applies.
  const json a = CallOk("newPlayer", {{"allPlayerKeys", {"coins", "music_on"}}, {"allDefaultKeys", {"999999", "1"}}});
  EXPECT_EQ(a["ignoredKeys"], json::array({"coins"}));
  EXPECT_EQ(Data("coins"), "500") << "a client never sets the economy's keys";
  EXPECT_EQ(Data("music_on"), "1");
  // One key without a value: arrays of different lengths are refused.
  EXPECT_EQ(Call("newPlayer", {{"allPlayerKeys", {"a"}}, {"allDefaultKeys", json::array()}}).code,
            ErrorCode::INVALID_REQUEST);
}

// Each name is the parameter of one full run of the suite; a store added here gets every test
// above.
INSTANTIATE_TEST_SUITE_P(Storage, FunctionsTest, ::testing::Values("sqlite", "postgres"), StorageName);

}  // namespace
}  // namespace Zorbel::Server::Testing
