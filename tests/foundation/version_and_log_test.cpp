// Version parsing and comparison, and what the engine back end of ZbLog lets through.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "foundation/app_version_data.h"
#include "foundation/big_integer.h"
#include "foundation/engine_log.h"
#include "foundation/zb_log.h"
#include "platform/engine_log.h"
#include "tests/support/log_capture.h"

using Zorbel::Base::AppVersionData;
using Zorbel::Base::ZbLog;
using Zorbel::Platform::LogCapture;
using Zorbel::Platform::LogLevel;

TEST(AppVersionDataTest, NeedUpdateComparesNumerically) {
  struct Case {
    const char* current;
    const char* minimum;
    bool needUpdate;
  };
  // 1.10.0 against 1.9.0 separates number order from text order, since as text 1.10 sorts before
  // 1.9. The last case shows that outer spaces and a leading plus sign are accepted.
  for (const Case& c : {Case{"1.2.3", "1.2.3", false}, Case{"1.2.3", "1.3.0", true}, Case{"2.0.0", "1.9.9", false},
                        Case{"1.10.0", "1.9.0", false}, Case{"1.2.3", "1.2.4", true}, Case{"0.9.9", "1.0.0", true},
                        Case{" 1.+2.3 ", "1.2.3", false}}) {
    // A new capture for each case keeps the error count from carrying over to the next one.
    LogCapture capture;
    EXPECT_EQ(AppVersionData::NeedUpdate(c.current, c.minimum), c.needUpdate) << c.current << " vs " << c.minimum;
    EXPECT_EQ(capture.Count(LogLevel::Error), 0);
  }
}

TEST(AppVersionDataTest, MalformedVersionsAreLoggedAndNeverForceAnUpdate) {
  struct Case {
    const char* current;
    const char* message;
  };
  // Two kinds of failure are told apart. A wrong number of parts reports the whole string, while a
  // part that is no number is named along with the string around it. In 1..3 the middle part is
  // empty, which leaves two spaces in the message, and 99999999999 does not fit a 32-bit int.
  for (const Case& c : {Case{"1.2", "invalid version string 1.2"}, Case{"1.2.3.4", "invalid version string 1.2.3.4"},
                        Case{"1.2.x", "can not parse the version number x inside 1.2.x"},
                        Case{"1..3", "can not parse the version number  inside 1..3"},
                        Case{"1.2.99999999999", "can not parse the version number 99999999999 inside 1.2.99999999999"},
                        Case{"1.2.3a", "can not parse the version number 3a inside 1.2.3a"},
                        Case{"1.+-2.3", "can not parse the version number +-2 inside 1.+-2.3"},
                        Case{"1.2.-", "can not parse the version number - inside 1.2.-"}}) {
    LogCapture capture;
    // The minimum is above what these strings could stand for, so a false here comes from the
    // failed parse and not from the comparison.
    EXPECT_FALSE(AppVersionData::NeedUpdate(c.current, "9.0.0")) << c.current;
    // Comparing the whole list also fails on a second error line for the same version.
    EXPECT_EQ(capture.Messages(LogLevel::Error), std::vector<std::string>{c.message});
  }
}

TEST(AppVersionDataTest, ParseKeepsTheOldNumbersOnFailureAndPrintsDotted) {
  LogCapture capture;
  AppVersionData version;
  ASSERT_TRUE(version.Parse("1.4.12"));
  EXPECT_EQ(version.ToString(), "1.4.12");
  // The 2 in front is valid, yet the major number must stay 1: a failed parse may not leave a mix
  // of old and new parts.
  EXPECT_FALSE(version.Parse("2.x.0"));
  EXPECT_EQ(version.ToString(), "1.4.12");
}

TEST(EngineLogTest, OnlyErrorsReachTheEngineLog) {
  LogCapture capture;
  ZbLog::Warning("before any back end");  // dropped without a trace
  // From here on messages have a back end, and of the four that follow just the error may pass.
  ZbLog::Init(std::make_shared<EngineLog>());
  ZbLog::Log("a log");
  ZbLog::Log(42);
  ZbLog::Warning("a warning");
  ZbLog::Error("an error");
  // The back end is installed through a static call and would outlive this test, so it is taken
  // out again.
  ZbLog::Init(nullptr);
  ASSERT_EQ(capture.Entries().size(), 1u);
  EXPECT_TRUE(capture.Has(LogLevel::Error, "an error"));
}

TEST(ZbLogTest, LogsThePrintedFormOfObjects) {
  // The enum has no printed form of its own, so its number is logged: SPIN gives 2.
  enum class Mode : int32_t { IDLE = 0, SPIN = 2 };
  struct Opaque {};
  // This capture comes from the test support and keeps plain log messages too, unlike the engine
  // log behind EngineLog.
  test_support::LogCapture records;
  ZbLog::Log(Zorbel::Base::BigInteger::Parse("-12"));  // its own ToString
  ZbLog::Log(true);
  ZbLog::Log(Mode::SPIN);
  ZbLog::Log(2.5);
  ZbLog::Log(0.1234567);
  ZbLog::Log(0.1f);
  ZbLog::Log(Opaque{});
  ZbLog::Log("plain text");
  const std::vector<std::string>& logs = records.Logs();
  ASSERT_EQ(logs.size(), 8u);
  EXPECT_EQ(logs[0], "-12");
  EXPECT_EQ(logs[1], "True");
  EXPECT_EQ(logs[2], "2");
  EXPECT_EQ(logs[3], "2.5");
  // Seven digits must survive; the default stream precision of six would print 0.123457.
  EXPECT_EQ(logs[4], "0.1234567");
  // The float is printed at its own precision; widened to double first, it could show up as
  // 0.10000000149011612.
  EXPECT_EQ(logs[5], "0.1");
  // A type without a printed form falls back to text holding its type name. What surrounds the
  // name is left open, so the check only searches for it.
  EXPECT_NE(logs[6].find("Opaque"), std::string::npos);
  EXPECT_EQ(logs[7], "plain text");
}
