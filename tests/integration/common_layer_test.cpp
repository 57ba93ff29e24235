// The common layer in whole runs of the game, headless against the embedded backend whose clock the
// test moves. A player across three backend days: the daily popup opens on the first start of a day
// and is tapped closed through the input path; one claim per day, a missed day starts the week
// again, and after every claim the client's coins and spins are the backend's. And the top bar's
// switch and settings buttons and a settings switch, tapped.
#include <gtest/gtest.h>

#include <filesystem>

#include "common/common.h"
#include "platform/game_object.h"
#include "data/data_field.h"
#include "online/backend_connector.h"
#include "online/sdk/backend_client.h"
#include "online/sdk/embedded_transport.h"
#include "platform/engine.h"
#include "platform/input/pointer_input.h"
#include "platform/graphics/screen.h"
#include "platform/scene.h"
#include "platform/ui/rect_transform.h"
#include "services/audio_manager.h"
#include "scenes/game_scenes.h"
#include "server/backend.h"
#include "server/clock.h"
#include "server/game_content.h"
#include "server/sqlite_storage.h"
#include "startup/zorbel_managers.h"
#include "tests/support/temp_folder.h"
#include "tests/support/whole_game.h"

namespace {

using namespace Zorbel::Platform;
using Zorbel::Data::DataFieldInt;
using Zorbel::Data::DataFieldString;

constexpr int64_t DAY = 86400;
// 24 December 2026, 10:00 UTC.
constexpr int64_t FIRST_DAY_MORNING = 1798106400;

// One backend (with a hand-moved clock) that every start of the game talks to.
class BackendDays {
 public:
  explicit BackendDays(const std::filesystem::path& folder)
      : clock(std::make_shared<Zorbel::Server::ManualClock>(FIRST_DAY_MORNING)),
        backend(std::make_shared<Zorbel::Server::Backend>(
            std::make_shared<Zorbel::Server::SqliteStorage>((folder / "backend.db").string()),
            Zorbel::Server::GameContent::Load(ZORBEL_CONTENT_DIR), Zorbel::Server::BackendOptions{}, clock)) {}
  std::shared_ptr<Zorbel::Server::ManualClock> clock;
  std::shared_ptr<Zorbel::Server::Backend> backend;
};

// One start of the game on the same device, from the login scene to the main scene.
class GameStart : public test_support::WholeGame {
 public:
  GameStart(const std::filesystem::path& folder, BackendDays& days) : WholeGame(Settings(folder)) {
    assets->Sdk =
        std::make_shared<BackendClient>(std::make_unique<EmbeddedTransport>(*engine, days.backend), "ZorbelDays");
    StartLogin();
  }
  CommonV* View() const { return engine->scene().FindObjectOfType<CommonV>(true); }
  DailyLoginPopup* Popup() const { return engine->scene().FindObjectOfType<DailyLoginPopup>(true); }
  // Runs until the main scene has shown the slot screen and answered the daily bonus request.
  bool ReachTheSlotScreen() {
    return RunUntil([&] { return engine->scene().name() == GameScenes::MAIN_SCENE; }, 15.0f) &&
           RunUntil([&] { return View() && View()->ShownView() == MainView::SLOTMACHINE && !View()->IsSwitching(); },
                    5.0f);
  }
  void TapTheMiddle() { TapAt({engine->screen().width() / 2.0f, engine->screen().height() / 2.0f}); }
  void TapAt(Vector2 point) {
    pointer().PointerDown(-1, point);
    pointer().PointerUp(-1, point);
  }
  // Taps the middle of a named element of the common screen.
  void Tap(const std::string& path) {
    GameObject* element = engine->scene().Find(path);
    ASSERT_NE(element, nullptr) << path;
    const auto corners = element->GetComponent<RectTransform>()->GetWorldCorners();
    TapAt({(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f});
  }
  // The daily bonus is collected from the slot screen's award panel, which holds screen switching.
  void CollectSlotAwards() {
    GameObject* panel = engine->scene().Find("Canvas/Screen/SlotPanels/AwardPanel");
    for (int i = 0; i < 4 && panel != nullptr && panel->activeSelf(); ++i) {
      Tap("Canvas/Screen/SlotPanels/AwardPanel");
      RunSeconds(0.5f);
    }
  }
  std::string Coins() const { return assets->Data.Field<DataFieldString>("PlayerCoins").Value(); }
  int Spins() const { return assets->Data.Field<DataFieldInt>("PlayerSpins").Value(); }
  std::string PlayerId() const { return assets->Data.Field<DataFieldString>("PlayerId").Value(); }

 private:
  static test_support::WholeGameSettings Settings(const std::filesystem::path& folder) {
    test_support::WholeGameSettings settings;
    settings.seed = 9;
    settings.dataFolder = folder;
    return settings;
  }
};

class CommonLayerRun : public ::testing::Test {
 protected:
  struct Claim {
    bool opened = false;
    int claimedIndex = -1;
  };
  // One start of the game: waits for the popup (it opens a moment after the slot screen is in)
  // and taps it closed; then checks the client's totals against the backend's.
  Claim StartTheGame(BackendDays& days) {
    GameStart start(folder, days);
    Claim claim;
    EXPECT_TRUE(start.ReachTheSlotScreen());
    claim.opened = start.RunUntil([&] { return start.Popup() && start.Popup()->IsOpen(); }, 3.0f);
    if (claim.opened) {
      claim.claimedIndex = start.Popup()->Data().ClaimedIndex;
      start.RunSeconds(0.5f);
      start.TapTheMiddle();
      start.RunSeconds(1.0f);
      EXPECT_FALSE(start.Popup()->IsOpen());
      start.CollectSlotAwards();
    }
    const auto stored = days.backend->ReadPlayerData(start.PlayerId());
    EXPECT_EQ(start.Coins(), stored.at("coins"));
    EXPECT_EQ(std::to_string(start.Spins()), stored.at("spins"));
    return claim;
  }

  test_support::TempFolder dataFolder;
  const std::filesystem::path folder = dataFolder.path();
};

TEST_F(CommonLayerRun, OneClaimADayAndAMissedDayStartsTheWeekAgain) {
  BackendDays days(folder);
  const Claim first = StartTheGame(days);
  EXPECT_TRUE(first.opened);
  EXPECT_EQ(first.claimedIndex, 0);

  days.clock->Advance(3 * 3600);
  EXPECT_FALSE(StartTheGame(days).opened) << "the same backend day has no second claim";

  days.clock->Advance(DAY);
  const Claim second = StartTheGame(days);
  EXPECT_TRUE(second.opened);
  EXPECT_EQ(second.claimedIndex, 1);

  days.clock->Advance(2 * DAY);
  const Claim afterAGap = StartTheGame(days);
  EXPECT_TRUE(afterAGap.opened);
  EXPECT_EQ(afterAGap.claimedIndex, 0) << "a missed day starts the week again";
}

TEST_F(CommonLayerRun, TheTopBarButtonsSwitchTheScreenAndTheSettingsSwitchesMuteAtOnce) {
  BackendDays days(folder);
  GameStart start(folder, days);
  ASSERT_TRUE(start.ReachTheSlotScreen());
  ASSERT_TRUE(start.RunUntil([&] { return start.Popup() && start.Popup()->IsOpen(); }, 3.0f));
  start.RunSeconds(0.5f);
  start.TapTheMiddle();
  start.RunSeconds(1.0f);
  start.CollectSlotAwards();

  start.Tap("Canvas/Screen/CommonUI/SwitchButton");
  start.RunSeconds(3.0f);
  EXPECT_EQ(start.View()->ShownView(), MainView::THEMEPARK);
  start.Tap("Canvas/Screen/CommonUI/SwitchButton");
  start.RunSeconds(3.0f);
  EXPECT_EQ(start.View()->ShownView(), MainView::SLOTMACHINE);

  start.Tap("Canvas/Screen/CommonUI/SettingsButton");
  start.RunSeconds(0.5f);
  GameObject& settings = start.View()->_settingPanel->gameObject();
  ASSERT_TRUE(settings.activeSelf());
  start.Tap("Canvas/SettingsPanel/SettingsWindow/SoundToggle");
  start.RunSeconds(0.2f);
  EXPECT_TRUE(Zorbel::Audio::AudioManager::Instance().IsEffectMuted());
  start.Tap("Canvas/SettingsPanel/SettingsWindow/SettingsClose");
  start.RunSeconds(0.5f);
  EXPECT_FALSE(settings.activeSelf());
}

}  // namespace
