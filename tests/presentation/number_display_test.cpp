// Number display: the shortening rule, the shared easing, the three tweens and the shortener's
// counting, driven by a hand-stepped clock.
#include <gtest/gtest.h>

#include "platform/audio/audio_clip.h"
#include "presentation/presentation.h"
#include "services/audio_manager.h"
#include "tests/presentation/presentation_test_support.h"

namespace {

using presentation_test::TestEngine;
using Zorbel::Base::BigInteger;
using Zorbel::Platform::Text;

// Checks how large numbers are shortened, eased and counted up on screen. The shortening and
// easing tests compare tables of inputs with exact results. The shortener tests build a Text, a
// UIBigIntTween and a UINumberShortener on one object: UpdateText either shows the value at once
// or has the tween count towards it, and the hooks and callbacks run on arrival. The remaining
// tests drive the integer and text tweens directly. Run steps 0.1 s a frame unless a frame time is
// passed.
std::string Shortened(std::string_view number, int maxLength, std::vector<char> suffixes = {'K', 'M', 'B'}) {
  std::string digits, out;
  BigInteger value;
  // Text that does not parse counts as 0, which is why "12abc" shows "0".
  if (!BigInteger::TryParse(number, value)) value = 0;
  ShortenValue(value, maxLength, suffixes, digits, out);
  return out;
}

TEST(NumberShortening, CutsDigitsWithSeparatorsAndSuffixesNeverRounding) {
  // Groups of three digits are cut until the whole part has at most maxLength digits, and decimals
  // then fill up to that length. 12345678 with 4: 12345 is still too long, 12 fits, and two
  // decimals give 12.34M. 999999 gives 999.9K, as the rest is cut off.
  const struct {
    const char* number;
    int maxLength;
    const char* shown;
  } cases[] = {
      {"999", 4, "999"},
      {"1234", 4, "1,234"},
      {"1234567", 4, "1,234K"},
      {"12345678", 4, "12.34M"},
      {"123456789", 4, "123.4M"},
      {"10000", 4, "10.00K"},
      {"999999", 4, "999.9K"},
      {"1999999999", 4, "1,999M"},
      {"1234567890123456", 4, "1,234,567B"},  // three suffixes: 7 digits and the last one
      {"1234567", 0, "1,234,567"},            // below 1: never shortened
      {"1234567", 7, "1,234,567"},
      {"0", 4, "0"},
      {"-1234567", 4, "-1,234K"},
      {"  0042 ", 4, "42"},
      {"123", 1, "123"},  // at least one whole digit stays
      {"1234", 1, "1K"},
      {"", 4, "0"},
      {"12abc", 4, "0"},
  };
  for (const auto& c : cases) EXPECT_EQ(Shortened(c.number, c.maxLength), c.shown) << c.number << " M=" << c.maxLength;
  // Without suffixes there is nothing to shorten with, so the whole number is shown.
  EXPECT_EQ(Shortened("1234567", 4, {}), "1,234,567");
}

TEST(TweenEasing, BlendsEaseInAndOutByTimeAndPrefersTheCustomCurve) {
  TweenEasing easing;
  const struct {
    bool in, out;
    // Ease-in is t * t and ease-out 1 - (1 - t) * (1 - t). With both, the result moves from the
    // first to the second by t: at 0.5, 0.25 + (0.75 - 0.25) * 0.5 = 0.5.
    float at25, at50;
  } cases[] = {
      {false, false, 0.25f, 0.5f},
      {true, false, 0.0625f, 0.25f},
      {false, true, 0.4375f, 0.75f},
      {true, true, 0.0625f + (0.4375f - 0.0625f) * 0.25f, 0.5f},
  };
  for (const auto& c : cases) {
    easing._animateEaseIn = c.in;
    easing._animateEaseOut = c.out;
    EXPECT_FLOAT_EQ(easing.Evaluate(0.25f), c.at25) << c.in << c.out;
    EXPECT_FLOAT_EQ(easing.Evaluate(0.5f), c.at50) << c.in << c.out;
  }
  // Both ease flags are still set from the last case; the curve overrides them and gives 2 * 0.5 =
  // 1.
  easing._customAnimation = true;
  easing._customAnimationCurve = Zorbel::Platform::AnimationCurve::Linear(0, 0, 1, 2);
  EXPECT_FLOAT_EQ(easing.Evaluate(0.5f), 1.0f);
}

class ShortenerTest : public ::testing::Test {
 protected:
  ShortenerTest() {
    auto& object = test.MakeUi("Coins");
    text = &object.AddComponent<Text>();
    tween = &object.AddComponent<UIBigIntTween>();
    tween->_duration = 1.0f;
    shortener = &object.AddComponent<UINumberShortener>();
    shortener->_uiText = text;
    shortener->_uiTweener = tween;
    shortener->_maxLength = 4;
    shortener->_abbreviations = {'K', 'M', 'B'};
    shortener->_isTweenNumber = true;
    shortener->_hookOnStartUpdate.AddListener([this] { ++starts; });
    shortener->_hookOnUpdated.AddListener([this] { ++updates; });
  }
  TestEngine test;
  Text* text = nullptr;
  UIBigIntTween* tween = nullptr;
  UINumberShortener* shortener = nullptr;
  int starts = 0;
  int updates = 0;
};

TEST_F(ShortenerTest, SkippingTheCountShowsTheValueAtOnceAndFiresBothHooks) {
  int called = 0;
  shortener->UpdateText("1234567", true, [&] { ++called; });
  EXPECT_EQ(text->text(), "1,234K");
  EXPECT_EQ(shortener->NumberValue(), 1234567);
  EXPECT_EQ(starts, 1);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(called, 1);
  // Text that is not a number is stored and shown as 0 instead of leaving the old value.
  shortener->UpdateText("not a number", true);
  EXPECT_EQ(text->text(), "0");
  EXPECT_EQ(shortener->NumberValue(), 0);
  shortener->ClearText();
  EXPECT_EQ(text->text(), "");
}

TEST_F(ShortenerTest, CountingAMillionShowsWholeHundredthsAndArrivesOnce) {
  // Turns shortening off, so that each shown text can be parsed back into its exact value.
  shortener->_maxLength = 0;
  std::set<std::string> shown;
  int called = 0;
  shortener->UpdateText("1000000", false, [&] { ++called; });
  // Samples the first half second of the 1 s count, reading the text before each step.
  for (int frame = 0; frame < 15; ++frame) {
    shown.insert(text->text());
    test.Run(1, 1.0f / 30.0f);
  }
  test.Run(30, 1.0f / 30.0f);
  for (const std::string& value : shown) {
    std::string digits = value;
    std::erase(digits, ',');
    // One hundredth of 1,000,000 is 10,000, so each value shown has to be a multiple of it.
    EXPECT_EQ(BigInteger::Parse(digits).ToInt64() % 10000, 0) << value;
  }
  // Without several different values the loop above would prove little.
  EXPECT_GT(shown.size(), 5u);
  EXPECT_EQ(text->text(), "1,000,000");
  EXPECT_EQ(shortener->NumberValue(), 1000000);
  EXPECT_EQ(updates, 1);
  EXPECT_EQ(called, 1);
}

TEST_F(ShortenerTest, ASecondUpdateCountsFromTheStoredValueNotTheShownOne) {
  shortener->UpdateText("500", true);
  shortener->UpdateText("1500", false);
  test.Run(5);
  // The text has moved on, but the stored value stays 500 until a count arrives.
  EXPECT_NE(text->text(), "500");  // half way to 1500
  tween->SetTweenTime(1.0f);
  shortener->UpdateText("600", false);
  EXPECT_EQ(text->text(), "500");  // starts again from the stored 500
  test.Run(12);
  EXPECT_EQ(text->text(), "600");
  EXPECT_EQ(shortener->NumberValue(), 600);
  // The start hook fires once for each UpdateText, including the one that skipped the count.
  EXPECT_EQ(starts, 3);
}

TEST_F(ShortenerTest, TheNewValueIsStoredBeforeTheCallbacksSoAnUpdateTheyStartStands) {
  std::vector<int64_t> seen;
  shortener->UpdateText("300", true, [&] { seen.push_back(shortener->NumberValue().ToInt64()); });
  shortener->UpdateText("900", false, [&] {
    seen.push_back(shortener->NumberValue().ToInt64());
    // Starts an update from inside the arrival. Since 900 was stored before this callback ran, it
    // cannot overwrite the 42 afterwards.
    shortener->UpdateText("42", true);
  });
  test.Run(12);
  EXPECT_EQ(seen, (std::vector<int64_t>{300, 900}));
  EXPECT_EQ(text->text(), "42");
  EXPECT_EQ(shortener->NumberValue(), 42);
}

TEST(UINumberShortener, ATweenerOnAnotherObjectStopsReachingTheShortenerOnceItIsDestroyed) {
  TestEngine test;
  auto& counter = test.MakeUi("Counter");
  auto& text = counter.AddComponent<Text>();
  auto& tween = counter.AddComponent<UIBigIntTween>();
  // On an object of its own, so that destroying it leaves the text and the running tween alive.
  auto& shortener = test.MakeUi("Shortener").AddComponent<UINumberShortener>();
  shortener._uiText = &text;
  shortener._uiTweener = &tween;
  shortener._isTweenNumber = true;
  shortener.UpdateText("1000", false);
  test.Run(3);
  test.scene().Destroy(shortener.gameObject());
  test.Run(1);  // freed at the end of this frame
  // Recorded after the shortener is gone; a tween still reaching it would change the text in the
  // frames below.
  const std::string shown = text.text();
  test.Run(20);
  EXPECT_EQ(text.text(), shown);
}

TEST_F(ShortenerTest, AStoppedOrReplacedCountFadesItsLoopingSound) {
  Zorbel::Platform::AudioClip loop("count", std::vector<int16_t>(44100 * 2, 0));
  tween->_audioLoopClip = &loop;
  auto& audio = Zorbel::Audio::AudioManager::Instance();
  shortener->UpdateText("1000", false);
  test.Run(3);
  EXPECT_EQ(audio.RunningEffectCount(), 1u);
  shortener->UpdateText("5000", false);  // replaced: the old sound fades, the new count has its own
  // Leaves time for the replaced sound to fade out, so the one still running belongs to the new
  // count.
  test.Run(4);
  EXPECT_EQ(audio.RunningEffectCount(), 1u);
  shortener->UpdateText("9000", true);  // stopped without a new count
  test.Run(4);
  EXPECT_EQ(audio.RunningEffectCount(), 0u);
  // The stored value is 9000 by now, so this counts down.
  shortener->UpdateText("100", false);  // counting down plays no sound
  EXPECT_EQ(audio.RunningEffectCount(), 0u);
}

TEST_F(ShortenerTest, TheArrivalOfAReplacedCountStillRunsWhenTheReplacingOneArrives) {
  std::vector<int> arrivals;
  tween->SetValues(0, 100, nullptr, [&] { arrivals.push_back(1); });
  test.Run(2);
  // Replaces the first count after 0.2 s. Its arrival is kept and runs before the new one when the
  // second count ends.
  tween->SetValues(0, 200, nullptr, [&] { arrivals.push_back(2); });
  test.Run(20);
  EXPECT_EQ(arrivals, (std::vector<int>{1, 2}));
  EXPECT_EQ(tween->CurrentValue(), 200);
}

TEST(IntTween, EasesFromStartToTargetThenCallsTheArrivalAfterTheLastValue) {
  TestEngine test;
  auto& tween = test.scene().CreateGameObject("Tween").AddComponent<UIIntTween>();
  tween._duration = 1.0f;
  tween._animateEaseIn = true;
  std::vector<int32_t> values;
  bool arrivedAfterLast = false;
  tween.SetValues(
      10, 110, [&](int32_t v) { values.push_back(v); }, [&] { arrivedAfterLast = values.back() == 110; });
  test.Run(5);
  ASSERT_FALSE(values.empty());
  EXPECT_EQ(values.front(), 10);
  // Half time eased in is 0.25, so the value is near 10 + 100 * 0.25 = 35, where a linear count
  // would be at 60.
  EXPECT_LT(values.back(), 60);  // ease-in lags behind the clock
  test.Run(10);
  EXPECT_TRUE(arrivedAfterLast);
  EXPECT_FALSE(tween.IsTransiting());
}

TEST(TextTween, CountsFromTheShownNumberAndIgnoresAChangeWhileCounting) {
  TestEngine test;
  auto& object = test.MakeUi("Spins");
  auto& text = object.AddComponent<Text>();
  auto& tween = object.AddComponent<UITextTween>();
  tween._displayUIText = &text;
  tween._duration = 1.0f;
  text.SetText("40");
  // The start is read from the text, so this counts from 40 to 50.
  tween.SetNumber(50);
  test.Run(5);
  EXPECT_GT(std::stoi(text.text()), 40);
  EXPECT_LT(std::stoi(text.text()), 50);
  // Had it been accepted, the text would end at 0 instead of 50.
  tween.ChangeTo(0, 0.1f);  // ignored
  test.Run(10);
  EXPECT_EQ(text.text(), "50");
  EXPECT_EQ(tween.CurrentValue(), 50);
  text.SetText("many");  // not a number: counts from 0
  tween.ChangeTo(4, 1.0f);
  // The start value is written at once, before a frame has run.
  EXPECT_EQ(text.text(), "0");
  test.Run(12);
  EXPECT_EQ(text.text(), "4");
}

}  // namespace
