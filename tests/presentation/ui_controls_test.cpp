// Texts with placeholders, the progress bar, the switch and frame animations, driven by a
// hand-stepped clock.
#include <gtest/gtest.h>

#include "data/data_field.h"
#include "presentation/presentation.h"
#include "tests/presentation/presentation_test_support.h"
#include "tests/support/log_capture.h"

namespace {

using presentation_test::TestEngine;
using Zorbel::Platform::Image;
using Zorbel::Platform::Slider;
using Zorbel::Platform::Sprite;
using Zorbel::Platform::Text;

// Builds texts, a bar, a switch and a frame animator by hand, wires them through their public
// fields and checks what they show after a counted number of 0.1 s frames. Durations therefore
// turn into frame counts: a 1 s animation needs ten frames, and the tests run a few more to get
// past its end. Sprites are compared by address, so a name is enough to make one. The fixtures
// hold plain pointers to components that live in the engine's scene.
Sprite Named(const char* name) {
  Sprite sprite;
  sprite.name = name;
  return sprite;
}

class UITextTest : public ::testing::Test {
 protected:
  // Keys carry their language as a suffix, and "hello" exists in English alone. No test picks a
  // language before its first lookup, and the _en entries are what it gets. The text starts
  // without content or flags, so a test sets those itself.
  UITextTest() {
    language.JsonAsset = R"({"level_en": "Level {1} of {2}", "level_de": "Stufe {1} von {2}", "hello_en": "Hi"})";
    language.Init();
    auto& object = test.MakeUi("LevelText");
    text = &object.AddComponent<Text>();
    uiText = &object.AddComponent<UIText>();
    uiText->_uiText = text;
  }
  test_support::LogCapture log;
  LanguageData language;  // outlives the engine, whose teardown lets the texts leave it
  TestEngine test;
  Text* text = nullptr;
  UIText* uiText = nullptr;
};

TEST_F(UITextTest, ALocalisedDynamicTextFillsItsPlaceholdersFromFieldsAndFollowsTheLanguage) {
  Zorbel::Data::DataFieldInt level("PlayerLevel", 3);
  Zorbel::Data::DataFieldInt last("MaxLevel", 40);
  // The spaces around the key must not matter: the lookup still finds "level".
  text->SetText(" level ");
  uiText->_isLocalised = true;
  uiText->_isDynamic = true;
  uiText->_langDataObj = &language;
  // Placeholders count from 1 and fields from 0, so {1} shows the first field and {2} the second.
  uiText->_replaceFields = {&level, &last};
  test.Run(1);
  EXPECT_EQ(text->text(), "Level 3 of 40");
  uiText->UpdateDyString(0, "4");
  uiText->UpdateText();
  EXPECT_EQ(text->text(), "Level 4 of 40");
  // The language change redraws the text without an UpdateText call and keeps the "4" set by hand;
  // it does not go back to the field's 3.
  language.SetLanguageKey("de");
  EXPECT_EQ(text->text(), "Stufe 4 von 40");
  // Index 2 would need a {3}. The warning quotes the template of the current language, hence the
  // German one.
  uiText->UpdateDyString(2, "x");
  EXPECT_EQ(log.Warnings(),
            std::vector<std::string>{"UI Text doest not have enough dynamic placements: Stufe {1} von {2}"});
}

TEST_F(UITextTest, ATextSetUpOnAnObjectNeverShownLeavesTheLanguageWhenDestroyed) {
  auto& panel = test.scene().CreateGameObject("Panel");
  panel.SetActive(false);  // never active: its components are freed without OnDestroy
  auto& label = test.scene().CreateGameObject("Label", &panel);
  auto& labelText = label.AddComponent<Text>();
  labelText.SetText("hello");
  auto& hidden = label.AddComponent<UIText>();
  hidden._uiText = &labelText;
  hidden._isLocalised = true;
  hidden._langDataObj = &language;
  hidden.UpdateText();  // set up, and listening to the language
  EXPECT_EQ(labelText.text(), "Hi");
  test.scene().Destroy(panel);
  test.Run(1);
  // No expectation follows: a text still listening would be called here after it was freed.
  language.SetLanguageKey("de");  // reaches no freed text
}

TEST_F(UITextTest, MissingLanguageDataOrKeysAreReportedWithTheExactWarnings) {
  text->SetText("nokey");
  uiText->_isLocalised = true;
  uiText->_langDataObj = &language;
  test.Run(1);
  // A missing key is shown in brackets, whereas missing language data, below, leaves the text as
  // it was.
  EXPECT_EQ(text->text(), "[nokey]");
  auto& other = test.MakeUi("Orphan");
  auto& otherText = other.AddComponent<Text>();
  otherText.SetText("level");
  auto& orphan = other.AddComponent<UIText>();
  orphan._uiText = &otherText;
  orphan._isLocalised = true;
  test.Run(1);
  EXPECT_EQ(otherText.text(), "level");
  // The whole list is compared, so a second frame that repeated the first warning would fail too.
  EXPECT_EQ(log.Warnings(),
            (std::vector<std::string>{"Localisation key not found : nokey", "Orphan: No language data"}));
}

TEST_F(UITextTest, TweeningAPlaceholderCountsItThroughTheTweenerAndWithoutOneDoesNothing) {
  text->SetText("Coins {1}");
  uiText->_isDynamic = true;
  uiText->TweenValue(0, 50);
  EXPECT_EQ(text->text(), "Coins {1}");  // nothing happened
  auto& tween = uiText->gameObject().AddComponent<UIIntTween>();
  tween._duration = 1.0f;
  uiText->_uiTweener = &tween;
  uiText->UpdateDyString(0, "10");
  // The count starts from the stored "10", not from 0.
  uiText->TweenValue(0, 50);
  test.Run(5);
  // Skips the six characters of "Coins " to read the number. After 0.5 s of 1 s only the range is
  // checked, so the test does not depend on the easing.
  const int halfway = std::stoi(text->text().substr(6));
  EXPECT_GT(halfway, 10);
  EXPECT_LT(halfway, 50);
  test.Run(10);
  EXPECT_EQ(text->text(), "Coins 50");
  EXPECT_EQ(uiText->DynamicStrings()[0], "50");
}

TEST_F(UITextTest, ATweenedPlaceholderStoresItsValueAtOnceAndACountCutShortLeavesIt) {
  text->SetText("Coins {1}");
  uiText->_isDynamic = true;
  // The tweener sits on its own object, so it can be switched off below while the text stays
  // active.
  auto& tween = test.MakeUi("Tween").AddComponent<UIIntTween>();
  tween._duration = 1.0f;
  uiText->_uiTweener = &tween;
  uiText->UpdateDyString(0, "10");
  uiText->TweenValue(0, 50);
  EXPECT_EQ(uiText->DynamicStrings()[0], "50");
  test.Run(5);
  EXPECT_NE(text->text(), "Coins 50");  // on the way
  tween.gameObject().SetActive(false);  // the count is cut short
  // The display stopped partway, but the stored value is already the target, so a plain update
  // shows 50.
  uiText->UpdateText();
  EXPECT_EQ(text->text(), "Coins 50");
  tween.gameObject().SetActive(true);
  uiText->TweenValue(0, 70);
  text->SetText("Coins");  // a template without placeholders, read again during the count
  // From here the running count has no {1} to write to; it must finish without putting 70 or a
  // stray number into the text.
  uiText->ForceUpdate();
  test.Run(12);
  EXPECT_EQ(text->text(), "Coins");
}

class SliderTest : public ::testing::Test {
 protected:
  // One full animation lasts 0.2 + 1.0 + 0.3 = 1.5 s, or 15 frames; the runs of 20 frames below
  // cover it with room to spare.
  SliderTest() {
    auto& object = test.MakeUi("Bar");
    slider = &object.AddComponent<Slider>();
    bar = &object.AddComponent<UISlider>();
    bar->_slider = slider;
    bar->_time = 1.0f;
    bar->_delayStart = 0.2f;
    bar->_delayEnd = 0.3f;
    bar->_hookAnimEnd.AddListener([this] { ++hookEnds; });
  }
  TestEngine test;
  Slider* slider = nullptr;
  UISlider* bar = nullptr;
  int hookEnds = 0;
};

TEST_F(SliderTest, TheBarWaitsRisesLinearlyWaitsAgainAndThenFiresTheEnd) {
  int ended = 0;
  bar->AnimateValue(8.0f, 10.0f, [&] { ++ended; });
  EXPECT_EQ(slider->maxValue(), 10.0f);
  test.Run(2);
  EXPECT_EQ(slider->value(), 0.0f);  // still in the start delay
  // 0.7 s in, the rise has run for 0.5 s of its 1 s, so the value is about half of 8. One frame is
  // worth 0.8, and the tolerance of 0.9 allows for being one frame off.
  test.Run(5);
  EXPECT_NEAR(slider->value(), 4.0f, 0.9f);
  // 1.3 s in: the rise ended at 1.2 s, and the end delay runs until 1.5 s.
  test.Run(6);
  EXPECT_EQ(slider->value(), 8.0f);
  EXPECT_EQ(ended, 0);  // end delay
  test.Run(4);
  EXPECT_EQ(ended, 1);
  EXPECT_EQ(hookEnds, 1);
  EXPECT_FALSE(bar->IsAnimating());
}

TEST_F(SliderTest, CallbacksRunOnceAtTheEndOfTheNextAnimationThatCompletes) {
  std::vector<int> calls;
  bar->AnimateValue(0.5f, 0.0f, [&] { calls.push_back(1); });
  test.Run(3);
  // The interrupted animation's callback is kept and runs, in order, when this one completes. The
  // end hook counts completed animations only, so it fires once for the two.
  bar->AnimateValue(0.9f, 0.0f, [&] { calls.push_back(2); });  // stops the first
  test.Run(20);
  EXPECT_EQ(calls, (std::vector<int>{1, 2}));
  bar->AnimateValue(0.2f);
  test.Run(20);
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_EQ(hookEnds, 2);
  // A value above the given maximum raises the maximum to 7; it is not cut down to 3.
  bar->SetValue(7.0f, 3.0f);
  EXPECT_EQ(slider->maxValue(), 7.0f);
  EXPECT_EQ(slider->value(), 7.0f);
  bar->AnimateValue(1.0f);
  // A reset stops the running animation and empties the bar without firing the end hook.
  bar->ResetSlider();
  test.Run(20);
  EXPECT_EQ(slider->value(), 0.0f);
  EXPECT_EQ(hookEnds, 2);
  bar->AnimateValue(0.5f, 0.0f, [&] { calls.push_back(3); });
  test.Run(3);
  // Unlike an interruption by a new animation, switching the object off drops the waiting
  // callback: 3 is not heard even when the next animation completes.
  bar->gameObject().SetActive(false);  // abandoned (a pooled bar going back to its pool)
  bar->gameObject().SetActive(true);
  bar->AnimateValue(0.7f);
  test.Run(20);
  EXPECT_EQ(calls.size(), 2u);
  EXPECT_EQ(hookEnds, 3);
}

TEST(UIToggle, ClickingFlipsAndRaisesTheNewStateWhileInitStaysQuiet) {
  TestEngine test;
  const Sprite onSprite = Named("on"), offSprite = Named("off");
  auto& knob = test.MakeUi("Knob");
  auto& knobImage = knob.AddComponent<Image>();
  auto& label = test.MakeUi("Label");
  auto& labelText = label.AddComponent<Text>();
  auto& toggle = test.MakeUi("Toggle").AddComponent<UIToggle>();
  toggle._toggleHandler = knob.GetComponent<Zorbel::Platform::RectTransform>();
  toggle._toggleHandlerImage = &knobImage;
  toggle._onSprite = &onSprite;
  toggle._offSprite = &offSprite;
  toggle._onOffText = &labelText;
  toggle._onTextKey = "On";
  toggle._offTextKey = "Off";
  toggle._onPos = {40, 0};
  toggle._offPos = {-40, 0};
  std::vector<bool> heard;
  toggle.OnToggleChange.AddListener(Zorbel::Base::ZbAction<bool>::FromCallable([&](bool on) { heard.push_back(on); }));
  // Init applies the sprite and the text but raises nothing, which is why the list below starts
  // with the first click's true.
  toggle.Init(false);
  EXPECT_EQ(knobImage.sprite, &offSprite);
  EXPECT_EQ(labelText.text(), "Off");
  toggle.OnButtonClicked();
  EXPECT_EQ(knobImage.sprite, &onSprite);
  // No frame is run in this test, so the knob has to be in place as soon as the click returns.
  EXPECT_EQ(toggle._toggleHandler->anchoredPosition().x, 40.0f);
  toggle.OnButtonClicked();
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
  EXPECT_EQ(labelText.text(), "Off");
}

class FrameAnimatorTest : public ::testing::Test {
 protected:
  FrameAnimatorTest() {
    auto& object = test.MakeUi("Anim");
    image = &object.AddComponent<Image>();
    animator = &object.AddComponent<UIFrameAnimator>();
    animator->_image = image;
    // At 10 frames a second, "walk" moves on one sprite per 0.1 s engine frame. The set holds
    // pointers into the fixture's array, which stays in place for the test's life.
    animator->_framesSets = {{"walk", {&frames[0], &frames[1], &frames[2]}, 10}, {"jump", {&frames[3]}, 5}};
    test.Run(1);
  }
  TestEngine test;
  Sprite frames[4] = {Named("w0"), Named("w1"), Named("w2"), Named("j0")};
  Image* image = nullptr;
  UIFrameAnimator* animator = nullptr;
};

TEST_F(FrameAnimatorTest, FramesFollowTheRateAndAQueuedSetWaitsForTheRunningOne) {
  animator->PlaySet("walk");
  EXPECT_EQ(image->sprite, &frames[0]);
  // Queued, so w0 stays on screen and "jump" starts only once the three walk sprites have had
  // their time.
  animator->PlaySet("jump", true);
  animator->PlaySet("nothing");  // unknown: ignored
  test.Run(1);
  EXPECT_EQ(image->sprite, &frames[1]);
  test.Run(1);
  EXPECT_EQ(image->sprite, &frames[2]);
  EXPECT_TRUE(animator->IsPlaying());
  test.Run(1);
  EXPECT_EQ(image->sprite, &frames[3]);
  EXPECT_FALSE(animator->IsPlaying());  // a queued set plays while the animator counts as idle
  // Accepted because the animator counts as idle; the same call during a running set is ignored,
  // as the next test shows.
  animator->SwitchToSet("walk");
  EXPECT_EQ(image->sprite, &frames[0]);
}

TEST_F(FrameAnimatorTest, APlayWithoutQueueReplacesTheRunningSet) {
  animator->PlaySet("walk");
  test.Run(1);
  animator->SwitchToSet("jump");  // ignored while playing
  EXPECT_EQ(image->sprite, &frames[1]);
  animator->PlaySet("jump");
  EXPECT_EQ(image->sprite, &frames[3]);
  // 0.5 s outlasts the single "jump" frame at 5 a second; the last sprite and the set's name must
  // remain after the end.
  test.Run(5);
  EXPECT_EQ(image->sprite, &frames[3]);
  EXPECT_EQ(animator->ShownSet(), "jump");
}

}  // namespace
