// Idempotency keys on both stores: a repeated call answers the stored answer without applying it
// again, a key reused for another request is refused, and the answers are kept at least a day.
#include <gtest/gtest.h>

#include "server_fixture.h"

namespace Zorbel::Server::Testing {
namespace {

using nlohmann::json;

class IdempotencyTest : public BackendTest {
 protected:
  // Calls the backend directly because the fixture's Call() passes no key.
  Response Keyed(const std::string& function, const json& args, const std::string& key) {
    return _backend->CallFunction(_ticket, function, args, key);
  }
  // The ledger grows when a spin is applied, so an unchanged size shows that a call changed no
  // balance.
  std::size_t LedgerSize() { return _backend->ReadLedger(_player).size(); }
};

TEST_P(IdempotencyTest, ARepeatedCallAnswersTheStoredAnswerAndAppliesOnce) {
  const json bet = {{"noOfSpinsBet", 1}};
  const Response first = Keyed("doSpin", bet, "spin-0001");
  ASSERT_TRUE(first.Ok()) << first.report;
  const std::size_t ledger = LedgerSize();
  const std::string spins = Data("spins");

  // 23 hours, or 82,800 seconds, is still within the day for which answers are kept.
  _clock->Advance(23 * 3600);
  const Response again = Keyed("doSpin", bet, "spin-0001");
  ASSERT_TRUE(again.Ok()) << again.report;
  // A spin's outcome is drawn at random, so an equal value points to the stored answer and not to
  // a second draw.
  EXPECT_EQ(again.value, first.value);
  EXPECT_EQ(LedgerSize(), ledger);
  EXPECT_EQ(Data("spins"), spins);

  // Another key is another request; the same key for other players is theirs.
  ASSERT_TRUE(Keyed("doSpin", bet, "spin-0002").Ok());
  EXPECT_GT(LedgerSize(), ledger);
  const std::string otherTicket = Login("device-other");
  EXPECT_TRUE(_backend->CallFunction(otherTicket, "doSpin", bet, "spin-0001").Ok());
}

TEST_P(IdempotencyTest, AKeyReusedForAnotherRequestIsRefusedAndABadKeyIsInvalid) {
  ASSERT_TRUE(Keyed("doSpin", {{"noOfSpinsBet", 1}}, "k-1").Ok());
  const std::size_t ledger = LedgerSize();
  // The first pair changes the arguments and keeps the function; the second changes the function.
  for (const auto& [function, args] :
       std::vector<std::pair<std::string, json>>{{"doSpin", {{"noOfSpinsBet", 2}}}, {"refreshSpin", nullptr}}) {
    const Response reused = Keyed(function, args, "k-1");
    EXPECT_EQ(reused.code, ErrorCode::IDEMPOTENCY_KEY_REUSED) << function;
    EXPECT_NE(reused.report.find("Idempotency-Key"), std::string::npos) << reused.report;
  }
  EXPECT_EQ(LedgerSize(), ledger);
  // A space, a length of 129 and a control character. The arguments are those of a valid spin, so
  // the key is what causes the refusal.
  for (const std::string& bad : {std::string("with space"), std::string(129, 'k'), std::string("tab\t")}) {
    EXPECT_EQ(Keyed("doSpin", {{"noOfSpinsBet", 1}}, bad).code, ErrorCode::INVALID_REQUEST) << bad;
  }
}

TEST_P(IdempotencyTest, AFailedCallKeepsNoAnswerSoItsRetryRunsAgain) {
  EXPECT_EQ(Keyed("doSpin", {{"noOfSpinsBet", "one"}}, "k-bad").code, ErrorCode::INVALID_REQUEST);
  const Response refused = Keyed("unlockFirstBuilding", {{"itemType", "99"}, {"tutorialIncreament", 0}}, "k-refused");
  ASSERT_FALSE(refused.Ok());
  // The same refusal comes back on the second try, and not a complaint about the key.
  EXPECT_EQ(Keyed("unlockFirstBuilding", {{"itemType", "99"}, {"tutorialIncreament", 0}}, "k-refused").code,
            refused.code);
  // The arguments differ from those of the failed call under this key. Had that failure been kept,
  // this would answer IDEMPOTENCY_KEY_REUSED.
  EXPECT_TRUE(Keyed("doSpin", {{"noOfSpinsBet", 1}}, "k-bad").Ok()) << "nothing was kept for the failed call";
}

TEST_P(IdempotencyTest, AnswersOlderThanTheirLifetimeGoWhenThePlayerStoresANewOne) {
  ASSERT_TRUE(Keyed("doSpin", {{"noOfSpinsBet", 1}}, "old").Ok());
  // One second past the configured lifetime, so the answer under "old" has just expired.
  _clock->Advance(_backend->Options().storedAnswerSeconds + 1);
  // Storing this answer is what clears the expired one, so this call must come before "old" is
  // used again.
  ASSERT_TRUE(Keyed("doSpin", {{"noOfSpinsBet", 1}}, "new").Ok());
  // The bet is 2 instead of 1 so that a leftover answer would show up as a refused key.
  EXPECT_TRUE(Keyed("doSpin", {{"noOfSpinsBet", 2}}, "old").Ok()) << "the old key is free again";
}

INSTANTIATE_TEST_SUITE_P(Storage, IdempotencyTest, ::testing::Values("sqlite", "postgres"), StorageName);

}  // namespace
}  // namespace Zorbel::Server::Testing
