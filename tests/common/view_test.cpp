// The common view: one transition per change of the shown screen, the gate's reward count, the
// level-up presentation with summed rewards, the advert amounts, swipes and the settings panel.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/common.h"
#include "platform/game_object.h"
#include "platform/input/pointer_input.h"
#include "platform/preferences.h"
#include "platform/graphics/screen.h"
#include "platform/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include "presentation/ui_toggle.h"
#include "services/audio_manager.h"
#include "tests/common/common_test_support.h"

namespace {

using namespace Zorbel::Platform;
using common_test::CommonWorld;

// Tests call Build themselves instead of using SetUp, because some must prepare the world first:
// the level jump sets the player's level and XP, and the swipe test sets the screen size, before
// the view is built.
class View : public ::testing::Test {
 protected:
  void Build() {
    world.Build();
    // Counting starts after the world is built, so a switch made while building would not appear
    // in transitions.
    world.view->_hookViewStartSwitching.AddListener([this] { ++transitions; });
    world.backend.Answer({{"hasReward", false}, {"claimedBonusId", 3}});
  }
  CommonWorld world;
  int transitions = 0;
};

TEST_F(View, AssigningTheSameScreenTwiceMakesOneTransition) {
  Build();
  EXPECT_EQ(world.view->ShownView(), MainView::SLOTMACHINE);
  // The park differs from the slot machine shown, so this assignment makes the one counted
  // transition. The second assignment comes after the first has run its course and repeats the
  // same value, so the count stays at 1.
  world.model->CurrentView->SetValue(MainView::THEMEPARK);
  world.Run(5);
  world.model->CurrentView->SetValue(MainView::THEMEPARK);
  world.Run(5);
  EXPECT_EQ(transitions, 1);
  EXPECT_EQ(world.view->ShownView(), MainView::THEMEPARK);
}

TEST_F(View, ASwitchAskedForDuringATransitionIsRefusedSoTheModelNamesTheScreenShown) {
  Build();
  world.controller->UISwitchToPark();
  // Nothing runs between the two requests, so the gate is asked for while the switch to the park
  // is still under way. The model must keep THEMEPARK, otherwise it would name a screen the view
  // never went to.
  EXPECT_TRUE(world.view->IsSwitching());
  world.controller->UISwitchToGate();
  world.Run(5);
  EXPECT_EQ(world.model->CurrentView->Value(), MainView::THEMEPARK);
  EXPECT_EQ(world.view->ShownView(), MainView::THEMEPARK);
  // With the transition over, requests are accepted again: pressing the switch on the park leads
  // back to the slot machine.
  world.controller->UISwitchViewPress();
  world.Run(5);
  EXPECT_EQ(world.view->ShownView(), MainView::SLOTMACHINE);
}

TEST_F(View, ReturningToTheGateHandsOnTheLevelUpsNotPresentedYet) {
  Build();
  std::vector<int> gateRewards;
  // Each firing adds an entry, so comparing with {2} checks both that the hook fired once and that
  // it carried 2.
  world.view->_hookGateHasReward.AddListener([&](int times) { gateRewards.push_back(times); });
  world.controller->UISwitchToPark();
  world.Run(5);
  // Two level-ups are left waiting while the park is shown. The switch back passes the 2 to the
  // hook and sets the counter to 0, so the same level-ups are not handed on a second time.
  world.model->LevelUpTimes->SetValue(2);
  world.controller->UISwitchToGate();
  world.Run(5);
  EXPECT_EQ(gateRewards, std::vector<int>{2});
  EXPECT_EQ(world.model->LevelUpTimes->Value(), 0);
}

TEST_F(View, ALevelJumpFromFourToSixShowsTheSummedRewardsOfFiveAndSix) {
  // Level and XP are set before Build so that the view starts out from level 4. Raising the XP to
  // 125 later carries the player past level 5 straight to 6.
  world.data.Field<Zorbel::Data::DataFieldInt>("PlayerLevel").SetValue(4);
  world.data.Field<Zorbel::Data::DataFieldInt>("PlayerXp").SetValue(45);
  Build();
  auto& panelObject = world.engine().scene().CreateGameObject("LevelUpPanel");
  auto& panel = panelObject.AddComponent<UILevelUpPanel>();
  panel._entryParent = &panelObject;
  // The template is called for the entries and must return a reward whose _amountText is set,
  // since the checks below read the amounts through it. The entry hangs under the parent it is
  // given, here the panel object itself.
  panel._rewardTemplate = [this](GameObject& parent) -> UIReward& {
    auto& entry = UiFactory::MakeRect(world.engine().scene(), parent, "Entry", {10, 10}).gameObject();
    auto& reward = entry.AddComponent<UIReward>();
    reward._amountText = &UiFactory::MakeText(world.engine().scene(), entry, "Amount", "", {10, 10}, {}, 20);
    return reward;
  };
  world.view->_levelUpPanel = &panel;
  // No slider is animated here, so the listener reports it as done as soon as the level-up hook
  // fires and the presentation can go on.
  world.view->_hookLevelUp.AddListener([this] { world.controller->UIXpSliderDone(); });
  std::vector<std::vector<std::string>> levelUps;
  // The action is kept in a variable because the same one is needed to remove it again.
  // LevelUpEvent is static and outlives the test, while the callable holds a reference to the
  // local levelUps.
  auto listener = Zorbel::Base::ZbAction<std::string, std::string, std::string>::FromCallable(
      [&](const std::string& level, const std::string& coins, const std::string& spins) {
        levelUps.push_back({level, coins, spins});
      });
  CommonV::LevelUpEvent.AddListener(listener);
  world.model->PlayerXp->SetValue(125);
  world.RunSeconds(1.0f);
  // The listener is removed before the checks, because a failing ASSERT leaves the test at once
  // and would leave the static event holding a reference to a dead vector.
  CommonV::LevelUpEvent.RemoveListener(listener);
  EXPECT_EQ(world.model->PlayerLevel->Value(), 6);
  // A jump over two levels gives one event, not one per level. ASSERT is used because the next
  // line reads the first element.
  ASSERT_EQ(levelUps.size(), 1u);
  // The event carries the level the jump started from, 4, with the coins and spins of levels 5 and
  // 6 already added up: 730 and 10.
  EXPECT_EQ(levelUps[0], (std::vector<std::string>{"4", "730", "10"}));
  // Spins, coins, two land blocks and the building type of level 6.
  ASSERT_EQ(panel.Entries().size(), 4u);
  // The entries keep a fixed order, so they are checked by position: entry 0 repeats the 10 spins
  // of the event, and entry 2, the land blocks, is written with a plus sign.
  EXPECT_EQ(panel.Entries()[0]->_amountText->text(), "10");
  EXPECT_EQ(panel.Entries()[2]->_amountText->text(), "+2");
  EXPECT_EQ(world.model->PreviousLevel, 6);
}

TEST_F(View, TheShopAskedForFromTheMenuOpensWithTheNextParkScreen) {
  Build();
  int shops = 0;
  world.view->_hookShowShop.AddListener([&] { ++shops; });
  world.controller->UIMenuShowShop();
  // On the slot machine screen the request is only noted in the model, to be served by a later
  // switch to the park.
  EXPECT_TRUE(world.model->ShowShopOnSwitch);
  world.controller->UISwitchToPark();
  world.Run(5);
  world.controller->UIMenuShowShop();
  // The count covers both requests: the one kept over the switch and the one made on the park
  // screen together fire the hook once.
  EXPECT_EQ(shops, 1);
  EXPECT_FALSE(world.model->ShowShopOnSwitch) << "asked for on the park screen itself, nothing waits";
}

TEST_F(View, TheSceneIsReadyWhenBothScreensHaveReported) {
  Build();
  int ready = 0;
  world.view->_hookUIReady.AddListener([&] { ++ready; });
  world.view->ViewReady("SlotMachine");
  // One of the two screens is not enough. The flag is static, so this check also depends on it
  // being false when the test starts.
  EXPECT_FALSE(CommonV::SceneReady);
  EXPECT_FALSE(Zorbel::Audio::PlaySfxOnInvoke::SceneReady());
  world.view->ViewReady("ThemePark");
  // A screen may report twice; the hook must still have fired only once.
  world.view->ViewReady("ThemePark");
  EXPECT_TRUE(CommonV::SceneReady);
  EXPECT_TRUE(Zorbel::Audio::PlaySfxOnInvoke::SceneReady());
  EXPECT_EQ(ready, 1);
}

TEST_F(View, TheAdvertButtonsShowOneSpinAsASpinAndMoreAsSpins) {
  // The wording is a static function of the amount, so it is checked before any world is built.
  EXPECT_EQ(CommonV::SpinAmountText(1), "1 Spin");
  EXPECT_EQ(CommonV::SpinAmountText(3), "3 Spins");
  Build();
  auto& spinText = UiFactory::MakeText(world.engine().scene(), world.view->gameObject(), "Spin", "", {10, 10}, {}, 20);
  auto& coinText = UiFactory::MakeText(world.engine().scene(), world.view->gameObject(), "Coin", "", {10, 10}, {}, 20);
  world.view->_adsButtonSpinText = &spinText;
  world.view->_adsButtonCoinText = &coinText;
  // The labels are attached first because the change of level is what fills them. At level 5 the
  // advert offers 7 spins and 420 coins.
  world.model->PlayerLevel->SetValue(5);
  EXPECT_EQ(spinText.text(), "7 Spins");
  EXPECT_EQ(coinText.text(), "420");
}

TEST_F(View, AVerticalSwipeLongerThanTheScaledThresholdFiresItsHook) {
  world.engine().screen().SetSize(540, 960);
  Build();
  // The threshold is given for a screen 1920 high and scales with the height, so at 960 it is half
  // of _swipeThreshold.
  EXPECT_FLOAT_EQ(world.view->ScaledSwipeThreshold(), world.view->_swipeThreshold / 1920.0f * 960.0f);
  int ups = 0;
  int downs = 0;
  world.view->_hookSwipeUp.AddListener([&] { ++ups; });
  world.view->_hookSwipeDown.AddListener([&] { ++downs; });
  PointerInput input(world.engine());
  input.PointerDown(-1, {270, 300});
  world.Run(1);
  // The drag stops 5 short of the threshold and must not count yet; the later move to 5 beyond it
  // does. The sideways drift of 5 shows that a swipe need not be perfectly vertical.
  input.PointerMove(-1, {275, 300 + world.view->ScaledSwipeThreshold() - 5});
  world.Run(1);
  EXPECT_EQ(ups, 0);
  input.PointerMove(-1, {275, 300 + world.view->ScaledSwipeThreshold() + 5});
  world.Run(1);
  input.PointerUp(-1, {275, 400});
  world.Run(1);
  // At least one firing is asked for, not an exact number.
  EXPECT_GE(ups, 1);
  // The same gesture is now made downwards, from y 600 to 300, with the slot no longer idle, and
  // the down hook must stay silent.
  world.slotIdle.Value = false;
  input.PointerDown(-1, {270, 600});
  world.Run(1);
  input.PointerMove(-1, {270, 300});
  world.Run(1);
  input.PointerUp(-1, {270, 300});
  EXPECT_EQ(downs, 0) << "no swipe while the machine spins";
}

TEST_F(View, TheSettingsTogglesChangeTheMutesAndTheNotificationPreferenceAtOnce) {
  Build();
  Scene& scene = world.engine().scene();
  auto& panelObject = UiFactory::MakeRect(scene, world.view->gameObject(), "Settings", {10, 10}).gameObject();
  auto& panel = panelObject.AddComponent<UISettingPanel>();
  auto toggle = [&](const char* name) -> UIToggle& {
    return UiFactory::MakeRect(scene, panelObject, name, {10, 10}).gameObject().AddComponent<UIToggle>();
  };
  panel._soundToggle = &toggle("Sound");
  panel._musicToggle = &toggle("Music");
  panel._notificationToggle = &toggle("Notification");
  panel._playerIdText = &UiFactory::MakeText(scene, panelObject, "PlayerId", "", {10, 10}, {}, 20);
  // The panel is given the model's own fields, so it shows the player id that is set on the model
  // afterwards.
  panel._playerId = world.model->PlayerId;
  panel._localisation = world.model->Language;
  world.model->PlayerId->SetValue("ABC123");
  panel.Open();
  // A toggle that is on means sound is heard, the reverse of the mute flag: clicking it off below
  // makes the mute true and stores 1.
  EXPECT_TRUE(panel._soundToggle->IsOn());
  EXPECT_TRUE(panel._notificationToggle->IsOn());
  EXPECT_EQ(panel._playerIdText->text(), "Player ID: ABC123");
  panel._soundToggle->OnButtonClicked();
  panel._musicToggle->OnButtonClicked();
  panel._notificationToggle->OnButtonClicked();
  auto& audio = Zorbel::Audio::AudioManager::Instance();
  EXPECT_TRUE(audio.IsEffectMuted());
  EXPECT_TRUE(audio.IsBGMMuted());
  auto& preferences = world.engine().preferences();
  // The key is compared letter for letter, so this spelling must stay the same as the one the
  // setting is stored under.
  EXPECT_EQ(preferences.GetInt("EFFECT_MULTE"), 1);
  EXPECT_EQ(preferences.GetInt("BGM_MUTE"), 1);
  // The default of 1 is what a missing entry would give, so reading 0 proves that the choice was
  // stored.
  EXPECT_EQ(preferences.GetInt(UISettingPanel::ENABLE_NOTIFICATION, 1), 0);
  panel.OnCloseButtonClicked();
  panel._soundToggle->OnButtonClicked();
  EXPECT_TRUE(audio.IsEffectMuted()) << "a closed panel no longer listens";
  // Opening sets the toggles from the stored state. Whatever the click on the closed panel did to
  // the sound toggle, it shows off again because the effects are still muted.
  panel.Open();
  EXPECT_FALSE(panel._soundToggle->IsOn());
  EXPECT_FALSE(panel._notificationToggle->IsOn());
}

TEST(SettingsKept, TheMutesAndTheNotificationChoiceSurviveARestart) {
  // Declared before both worlds, the folder is destroyed after them, so the copy lasts as long as
  // the second world uses it.
  test_support::TempFolder kept;
  {
    // The block ends the first run before the second world is built. The copy is taken inside it,
    // while the first world and its data folder still exist.
    CommonWorld first;
    const std::filesystem::path folder = first.engine().settings().dataFolder;
    auto& audio = Zorbel::Audio::AudioManager::Instance();
    audio.MuteEffect(true);
    auto& panelObject = first.engine().scene().CreateGameObject("Settings");
    // The handler is called directly, so the panel needs no toggles, texts or model fields here.
    panelObject.AddComponent<UISettingPanel>().OnNotificationToggled(false);
    // The next run reads what this one stored.
    std::filesystem::copy(folder, kept.path(), std::filesystem::copy_options::recursive);
  }
  CommonWorld second(kept.path());
  auto& audio = Zorbel::Audio::AudioManager::Instance();
  EXPECT_TRUE(audio.IsEffectMuted());
  // Only the effects were muted, so music still playing shows that the two mutes are stored
  // separately.
  EXPECT_FALSE(audio.IsBGMMuted());
  EXPECT_EQ(second.engine().preferences().GetInt(UISettingPanel::ENABLE_NOTIFICATION, 1), 0);
}

}  // namespace
