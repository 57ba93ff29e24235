// Reading the tuning tables, and the rules the economy takes from them.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "server/crypto.h"
#include "server/game_content.h"
#include "server/random_source.h"
#include "server_fixture.h"

namespace Zorbel::Server::Testing {
namespace {

// These tests check the price formula, load the real tuning tables and look up their rules, then
// damage copies of the tables to see which fault is reported. The damaged copies live in a
// temporary folder that is rebuilt for each case, so one fault cannot hide another. The rest
// covers the helpers for hashing and random numbers, against known digests and by statistics.
TEST(PriceWithTax, RisesLikeTheClientComputesIt) {
  struct Case {
    int64_t price;
    float tax;
    int64_t count;
    int64_t expected;
  } cases[] = {
      {1000, 0.1f, 0, 1000}, {1000, 0.1f, 1, 1100}, {1000, 0.1f, 2, 1210},
      {1000, 0.1f, 3, 1330},  // 1.331 is cut to 1.33 before it is applied
      {1000, 0.1f, 4, 1460}, {250, 0.15f, 1, 287},  {0, 0.1f, 5, 0},
  };
  // The tax compounds per item already bought, and fractions are cut, not rounded: 250 at 15% is
  // 287.5 and gives 287, while 1.1 to the 4th is 1.4641, cut to 1.46, which makes 1460.
  for (const auto& c : cases) EXPECT_EQ(PriceWithTax(c.price, c.tax, c.count), c.expected) << c.price << " " << c.count;
  // 1.1 to the 1000th is about 2.5e41, far beyond a 64-bit integer; an overflow could show up as a
  // negative price.
  EXPECT_GT(PriceWithTax(5000, 0.1f, 1000), 0) << "a huge count saturates instead of overflowing";
}

TEST(GameContent, RealTablesLoadWithTheirRules) {
  const GameContent& c = *RealContent();
  EXPECT_EQ(c.MaxLevel(), 60) << "the cap row is never reached";
  EXPECT_EQ(c.LevelForXp(0), 1);
  // Having exactly the required experience reaches the level; one point less, as checked for level
  // 7 below, leaves the player on the level before.
  EXPECT_EQ(c.LevelForXp(c.Level(60).xpRequired), 60);
  EXPECT_EQ(c.LevelForXp(int64_t{1} << 40), 60);
  EXPECT_EQ(c.LevelForXp(c.Level(7).xpRequired - 1), 6);
  EXPECT_EQ(c.NextDailyDay(1), 2);
  // After day 28 the calendar goes back to day 22, so the last seven days repeat.
  EXPECT_EQ(c.NextDailyDay(28), 22);
  EXPECT_EQ(c.BetRowFor(0).multipliers, std::vector<int64_t>{1});
  EXPECT_EQ(c.RechargeFor(1000).maximum, c.RechargeFor(60).maximum);
  // This mean follows from the tables, so retuning them can require a new number here.
  EXPECT_NEAR(c.DesignRatioMean(), 2.1565, 1e-9);
}

// A copy of the real tables in which one file is replaced.
class BrokenContent : public ::testing::Test {
 protected:
  // The old copy has to go first: without an overwrite option, copying onto existing files fails.
  // It also drops the file the previous case replaced.
  void SetUp() override {
    std::filesystem::remove_all(_dir.Path() + "/data");
    std::filesystem::copy(std::string(ZORBEL_CONTENT_DIR) + "/data", _dir.Path() + "/data",
                          std::filesystem::copy_options::recursive);
  }
  std::string LoadError(const std::string& file, const std::string& text) {
    // The stream is a temporary, so the file is written out and closed at the end of this
    // statement, before Load reads it.
    std::ofstream(_dir.Path() + "/data/" + file) << text;
    try {
      GameContent::Load(_dir.Path());
    } catch (const ContentError& e) {
      return e.what();
    }
    // Returned when no fault was raised; it contains none of the expected messages, so the case
    // fails and shows "loaded".
    return "loaded";
  }
  TempDir _dir;
};

TEST_F(BrokenContent, FaultsNameTheFileRowAndColumn) {
  struct Case {
    std::string file, text, message;
  } cases[] = {
      {"levels.json", R"([{"LevelUpLv[id]": 1, "LevelUpXpReq": 0, "SpinLvlPayOut": 10, "LevelUpRewardGroupId": 1001}])",
       "data/levels.json: LevelUpLv[id] 1: column PlayerLevelFreeSpin is missing"},
      {"spin_outcomes.json", R"([{"OutcomeId[id]": 1, "OutcomeRtp": "x", "OutcomeBonusType": 0, "OutcomeWeight": 1,
         "MiniRateMin": 0, "MiniRateMax": 0, "MiniRtpMin": 0, "MiniRtpMax": 0}])",
       "data/spin_outcomes.json: OutcomeId[id] 1: column OutcomeRtp is \"x\", not a number"},
      {"bet_options.json", "{not json", "data/bet_options.json: not valid JSON"},
      // A 32-bit column refuses what does not fit instead of clamping it.
      {"quests.json",
       R"([{"QuestId[id]": 1, "QuestRequirement": 10, "QuestRewardGroup": 1, "QuestNextId": 3000000000}])",
       "data/quests.json: QuestId[id] 1: column QuestNextId is 3000000000, not a 32-bit integer"},
      {"quests.json", "{}", "data/quests.json: a table must be a JSON array of row objects"},
      {"reward_items.json", R"([{"RewardItemId[id]": 1, "RewardItemType": 2, "RewardItemAmount": "-5"}])",
       "column RewardItemAmount is \"-5\", not a non-negative decimal integer as text"},
  };
  for (const auto& c : cases) {
    SetUp();  // a fresh copy for each case
    // Only part of the text has to match, which lets the last case leave out the file and row.
    EXPECT_NE(LoadError(c.file, c.text).find(c.message), std::string::npos) << LoadError(c.file, c.text);
  }
  // Restores the file broken by the last case, so that the missing table is the only fault left.
  SetUp();
  std::filesystem::remove(_dir.Path() + "/data/daily_login.json");
  try {
    GameContent::Load(_dir.Path());
    FAIL();
  } catch (const ContentError& e) {
    EXPECT_NE(std::string(e.what()).find("data/daily_login.json: cannot open the file"), std::string::npos) << e.what();
  }
}

TEST(Crypto, Sha256MatchesTheStandardVectors) {
  struct Case {
    std::string input, digest;
  } cases[] = {
      {"", "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"},
      {"abc", "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"},
      {"abcdbcdecdefdefgefghfghighijhijkijkljklmklmnlmnomnopnopq",  // 56 bytes: the padding needs a 2nd block
       "248d6a61d20638b8e5c026930c3e6039a33ce45964ff2167f6ecedd419db06c1"},
      {std::string(1000000, 'a'), "cdc76e5c9914fb9281a1c7e284d73e67f1809a48a497200e046d39ccc7112cd0"},
  };
  // The million-letter input fills exactly 15625 blocks of 64 bytes, so its padding takes a block
  // of its own. Only 20 characters are printed on failure.
  for (const auto& c : cases) EXPECT_EQ(Sha256Hex(c.input), c.digest) << c.input.substr(0, 20);
}

TEST(Crypto, RandomHexIsFreshEveryTime) {
  const std::string a = RandomHex(16), b = RandomHex(16);
  // Each random byte becomes two hex digits.
  EXPECT_EQ(a.size(), 32u);
  EXPECT_NE(a, b);
  EXPECT_EQ(a.find_first_not_of("0123456789abcdef"), std::string::npos);
}

TEST(RandomSource, UniformBelowStaysInRangeAndIsFlat) {
  // The fixed seed makes every run draw the same numbers, so the statistical checks below cannot
  // fail by chance from run to run.
  Mt64RandomSource random(7);
  EXPECT_EQ(random.UniformBelow(1), 0u);
  std::vector<int> counts(6);
  constexpr int N = 600000;
  // at() throws for an index of 6 or more, so this loop checks the range as well as counting.
  for (int i = 0; i < N; ++i) ++counts.at(random.UniformBelow(6));
  double chi = 0;
  // Each value is expected 100000 times; one count that is off by 1000 adds 10 to the sum.
  for (int c : counts) chi += (c - N / 6.0) * (c - N / 6.0) / (N / 6.0);
  EXPECT_LT(chi, 20.5) << "chi-square with 5 degrees of freedom, p = 0.001";
  std::set<int64_t> ends;
  // Both ends belong to the range. With 200 draws, missing one of three equally likely values is
  // practically impossible.
  for (int i = 0; i < 200; ++i) ends.insert(random.UniformBetween(30, 32));
  EXPECT_EQ(ends, (std::set<int64_t>{30, 31, 32}));
  // The top of the 64-bit range is rejected: a bound just above half the range still gives both halves.
  const uint64_t big = (uint64_t{1} << 63) + 1;
  int high = 0;
  for (int i = 0; i < 2000; ++i) high += random.UniformBelow(big) >= big / 2;
  // Half of 2000 draws should land in the upper half. The standard deviation is about 22, so 150
  // leaves ample room for chance yet catches a lopsided result.
  EXPECT_NEAR(high, 1000, 150);
}

}  // namespace
}  // namespace Zorbel::Server::Testing
