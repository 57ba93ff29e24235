// The wire protocol both sides read: paths and calls, the answer envelope and the member reader.
#include <gtest/gtest.h>

#include "contract/protocol.h"

namespace {

using namespace Zorbel::Contract;
using json = nlohmann::json;

TEST(Protocol, EveryCallHasOnePathThatReadsBackAsTheSameCall) {
  const std::vector<std::pair<Call, std::string>> calls = {
      {Call::Of(Operation::LOGIN), "login"},
      {Call::Of(Operation::IS_LOGGED_IN), "is-logged-in"},
      {Call::Of(Operation::PLAYER_DATA), "player-data"},
      {Call::Of(Operation::TITLE_DATA), "title-data"},
      {Call::Of(Operation::INVENTORY), "inventory"},
      {Call::Of(Operation::CATALOG), "catalog"},
      {Call::Function("doSpin"), "functions/doSpin"},
  };
  // Each pair is checked in both directions, so a path that two calls shared would fail on the way
  // back.
  for (const auto& [call, path] : calls) {
    EXPECT_EQ(PathOf(call), path);
    EXPECT_EQ(CallAt(path), call) << path;
  }
  // The name of a function call leaves out the functions/ prefix that its path has.
  EXPECT_EQ(CallName(Call::Function("doSpin")), "doSpin");
  // Paths must match exactly: case counts, a trailing slash is refused, and a function name may
  // not be empty, overlong, or contain a slash or hyphen.
  for (const char* path : {"admin", "functions/", "functions/a/b", "functions/do-spin", "Login", "login/",
                           "functions/aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"}) {
    EXPECT_FALSE(CallAt(path).has_value()) << path;
  }
}

TEST(Protocol, TheEnvelopeCarriesAnswersBothWaysAndAnythingElseIsNoEnvelope) {
  // The answer goes through both halves, written by Envelope and read by ReadEnvelope, so the two
  // are checked to agree.
  const auto success = ReadEnvelope(Envelope(Response::Success({{"coins", 5}})));
  ASSERT_TRUE(success);
  EXPECT_TRUE(success->Ok());
  EXPECT_EQ(success->value, json({{"coins", 5}}));

  const json refused = Envelope(Response::Failure(ErrorCode::ACTION_REFUSED, "no coins"));
  // Comparing the whole object fixes the wire form of a refusal: these three members and no
  // others, with the number 1010 for ACTION_REFUSED.
  EXPECT_EQ(refused, json({{"code", 1010}, {"error", "ACTION_REFUSED"}, {"report", "no coins"}}));
  const auto failure = ReadEnvelope(refused);
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->code, ErrorCode::ACTION_REFUSED);
  EXPECT_EQ(failure->report, "no coins");

  // A report that is not text is read as empty, and the code still arrives. Only a faulty code
  // makes the envelope unreadable.
  EXPECT_EQ(ReadEnvelope(json::parse(R"({"code":1010,"report":{"why":1}})"))->report, "");
  // The code must be there, inside an object, and be an integer that fits: text, 1.5 and
  // 99999999999, which is beyond 32 bits, are all refused.
  for (const char* text : {R"({"code":"0"})", R"({"data":1})", "[0]", R"({"code":1.5})", R"({"code":99999999999})"}) {
    EXPECT_FALSE(ReadEnvelope(json::parse(text)).has_value()) << text;
  }
}

TEST(Protocol, ErrorsNameTheirCodeAndUnknownCodesStillReport) {
  EXPECT_EQ(BackendError(ErrorCode::NOT_LOGGED_IN, "expired").GenerateErrorReport(), "NOT_LOGGED_IN (1001): expired");
  // 1999 stands for a code this side has no name for. The report falls back to ERROR and keeps the
  // number, so nothing is lost.
  EXPECT_EQ(BackendError(static_cast<ErrorCode>(1999), "new").GenerateErrorReport(), "ERROR (1999): new");
}

TEST(Protocol, TextMembersAreTextOrAbsent) {
  const json item = {{"itemId", "1_1"}, {"none", nullptr}, {"price", 5}};
  EXPECT_EQ(TextMember(item, "itemId"), "1_1");
  // Null and a missing member both read as empty text, but a member of another type throws, as
  // does a value that is not an object.
  EXPECT_EQ(TextMember(item, "none"), "");
  EXPECT_EQ(TextMember(item, "missing"), "");
  EXPECT_THROW(TextMember(item, "price"), std::runtime_error);
  EXPECT_THROW(TextMember(json::array(), "itemId"), std::runtime_error);
}

}  // namespace
