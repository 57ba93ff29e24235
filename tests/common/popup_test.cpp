// The daily login popup: the tiles' rewards and statuses, the week's bar, and closing by a tap.
#include <gtest/gtest.h>

#include "common/common.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_factory.h"
#include "tests/common/common_test_support.h"

namespace {

using namespace Zorbel::Platform;
using Zorbel::Base::BigInteger;

// Builds the popup by hand from plain interface objects, wiring each field the code reads, so the
// tests can look at the single texts, pictures and marks.
class Popup : public ::testing::Test {
 protected:
  Popup() {
    Scene& scene = world.engine().scene();
    GameObject& root = UiFactory::MakeRect(scene, canvas, "DailyLogin", {100, 100}).gameObject();
    popup = &root.AddComponent<DailyLoginPopup>();
    popup->_fade = &root.AddComponent<PanelFade>();
    popup->_progressBar = &UiFactory::MakeImage(scene, root, "Bar", "", {10, 10});
    // One mark more than the week has milestones. A mark is hidden once its position is not above
    // the number reached: with none reached only the first is hidden, with all three reached none
    // is left showing.
    for (int i = 0; i < 4; ++i) {
      popup->_pendingImages.push_back(&UiFactory::MakeRect(scene, root, "Pending", {1, 1}).gameObject());
    }
    for (int day = 0; day < 7; ++day) {
      GameObject& tileObject = UiFactory::MakeRect(scene, root, "Tile", {10, 10}).gameObject();
      auto& tile = tileObject.AddComponent<DailyRewardItemHandler>();
      // Two slots are enough because a day pays at most two kinds of reward, coins and spins.
      for (int slot = 0; slot < 2; ++slot) {
        tile._rewardAmountTexts.push_back(&UiFactory::MakeText(scene, tileObject, "Amount", "", {10, 10}, {}, 10));
        tile._rewardImages.push_back(&UiFactory::MakeImage(scene, tileObject, "Picture", "", {10, 10}));
      }
      tile._coinSprite = &coin;
      tile._spinSprite = &spin;
      tile._tickImage = &UiFactory::MakeImage(scene, tileObject, "Tick", "", {10, 10});
      tile._claimedImage = &UiFactory::MakeRect(scene, tileObject, "Claimed", {1, 1}).gameObject();
      tile._aboutToClaimImage = &UiFactory::MakeRect(scene, tileObject, "Next", {1, 1}).gameObject();
      popup->ItemHandlers[static_cast<std::size_t>(day)] = &tile;
    }
    // The popup starts inactive, so the tests see it appear through Open and can check that
    // closing makes it inactive again.
    root.SetActive(false);
    DailyLoginPopup::DailyLoginCloseEvent.AddListener(listener);
  }
  // The close event is static, and its listener points into this fixture, so it must be removed
  // before the fixture is gone.
  ~Popup() override { DailyLoginPopup::DailyLoginCloseEvent.RemoveListener(listener); }

  // Makes a week in which the first three tiles cover each mix of rewards: index 0 has 100 coins
  // and 3 spins, index 1 has 200 coins only, index 2 has 3 spins only. The claim itself, 500 coins
  // and 4 spins, is set apart from the tiles. Days before claimedIndex are claimed, that day is
  // being claimed, and later ones are not claimed.
  static DailyLoginPopupData Week(int claimedIndex, bool hasReward) {
    DailyLoginPopupData data;
    data.HasReward = hasReward;
    data.ClaimedIndex = claimedIndex;
    data.Coins = BigInteger(500);
    data.Spins = 4;
    for (int i = 0; i < 7; ++i) {
      auto& day = data.RewardDataList[static_cast<std::size_t>(i)];
      day.Coins = BigInteger(i == 2 ? 0 : 100 * (i + 1));
      day.Spins = i % 2 == 0 ? 3 : 0;
      day.DayText = "Day " + std::to_string(i + 1);
      day.Status = i < claimedIndex    ? DailyRewardStatus::CLAIMED
                   : i == claimedIndex ? DailyRewardStatus::CLAIMING
                                       : DailyRewardStatus::NOT_CLAIMED;
    }
    return data;
  }
  std::vector<bool> Pending() const {
    std::vector<bool> shown;
    for (GameObject* image : popup->_pendingImages) shown.push_back(image->activeSelf());
    return shown;
  }

  // Declared before the canvas, whose initializer already needs the engine's scene. Members are
  // created in the order of declaration, so moving it below would use a world that does not exist
  // yet.
  common_test::CommonWorld world;
  GameObject& canvas = UiFactory::MakeCanvas(world.engine().scene(), "Canvas").gameObject();
  Sprite coin;
  Sprite spin;
  DailyLoginPopup* popup = nullptr;
  std::vector<std::pair<BigInteger, int>> closed;
  Zorbel::Base::ZbAction<BigInteger, int> listener = Zorbel::Base::ZbAction<BigInteger, int>::FromCallable(
      [this](BigInteger coins, int spins) { closed.emplace_back(coins, spins); });
};

TEST_F(Popup, TheBarIsEmptyOnTheWeeksFirstDayAndFullOnItsLast) {
  popup->Open(Week(0, true));
  world.Run(1);
  EXPECT_FLOAT_EQ(popup->_progressBar->fillAmount(), 0.0f);
  EXPECT_EQ(Pending(), (std::vector<bool>{false, true, true, true}));
  // Opened again without closing in between: the new data has to replace the bar and the marks
  // left by the first week.
  popup->Open(Week(6, true));
  world.Run(1);
  EXPECT_FLOAT_EQ(popup->_progressBar->fillAmount(), 1.0f);
  EXPECT_EQ(Pending(), (std::vector<bool>{false, false, false, false}));
}

TEST_F(Popup, CoinsTakeTheFirstSlotAndSpinsTheNextOrTheFirstWhenThereAreNoCoins) {
  // With index 1 being claimed, one opening shows three states: tile 0 is claimed, tile 1 is being
  // claimed and tile 5 is not claimed.
  popup->Open(Week(1, true));
  world.Run(1);
  DailyRewardItemHandler& both = *popup->ItemHandlers[0];
  EXPECT_EQ(both._rewardAmountTexts[0]->text(), "100");
  EXPECT_EQ(both._rewardImages[0]->sprite, &coin);
  EXPECT_EQ(both._rewardAmountTexts[1]->text(), "3");
  EXPECT_EQ(both._rewardImages[1]->sprite, &spin);
  DailyRewardItemHandler& spinsOnly = *popup->ItemHandlers[2];
  EXPECT_EQ(spinsOnly._rewardAmountTexts[0]->text(), "3");
  EXPECT_EQ(spinsOnly._rewardImages[0]->sprite, &spin);
  // A slot without a reward is switched off, not merely emptied, so no stale amount or picture
  // remains visible.
  EXPECT_FALSE(spinsOnly._rewardAmountTexts[1]->gameObject().activeSelf());
  DailyRewardItemHandler& coinsOnly = *popup->ItemHandlers[1];
  EXPECT_FALSE(coinsOnly._rewardImages[1]->gameObject().activeSelf());
  // Claimed: tick and claimed picture; claiming: all three; not claimed: only the claimed frame.
  EXPECT_TRUE(both._tickImage->gameObject().activeSelf());
  EXPECT_FALSE(both._aboutToClaimImage->activeSelf());
  EXPECT_TRUE(coinsOnly._aboutToClaimImage->activeSelf());
  EXPECT_FALSE(popup->ItemHandlers[5]->_tickImage->gameObject().activeSelf());
}

// Two taps arrive during the fade and a third after the popup has closed, yet the close event may
// be raised only once, since its amounts stand for the claim. The second of running is ample time
// for the popup to become inactive.
TEST_F(Popup, ATapDuringTheFadeInClosesOnceWithTheFullAmounts) {
  popup->Open(Week(3, true));
  world.Run(1);
  ASSERT_TRUE(popup->_fade->IsFadingIn());
  PointerEventData tap;
  popup->OnPointerClick(tap);
  popup->OnPointerClick(tap);
  world.RunSeconds(1.0f);
  popup->OnPointerClick(tap);
  ASSERT_EQ(closed.size(), 1u);
  // The tile for index 3 holds 400 coins and no spins, so these amounts can only come from the
  // claim in the popup's data.
  EXPECT_EQ(closed[0], std::make_pair(BigInteger(500), 4));
  EXPECT_FALSE(popup->gameObject().activeSelf());
}

}  // namespace
