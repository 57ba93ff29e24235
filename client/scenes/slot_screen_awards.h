#pragma once
// The slot screen's award panel, quest meter and quest details, level-up and daily awards and the
// unlock announcements, built on the slot screen's root.
#include <memory>

#include "common/daily_login_popup.h"
#include "platform/clock.h"
#include "platform/component.h"
#include "platform/engine.h"
#include "scenes/slot_award_panel.h"
#include "scenes/slot_layout_builder.h"
#include "slot/slot.h"

namespace Zorbel::Data {
class DataAssets;
}

namespace GameScenes {

// The award panel and the quest meter live as long as the screen: the queue shows one award at a time
// on the panel, which closes once the award's coins and spins have flown to their meters (a quest's
// after the player's tap).
class SlotAwardFurniture : public Zorbel::Platform::Component {
 public:
  std::unique_ptr<AwardQueue> Awards;
  std::unique_ptr<QuestPresenter> Quests;
  std::unique_ptr<LevelUpAwards> LevelUps;

  SlotAwardFurniture() {
    DailyLoginPopup::DailyLoginCloseEvent.AddListener({this, &SlotAwardFurniture::OnDailyClosed});
  }
  ~SlotAwardFurniture() override {
    DailyLoginPopup::DailyLoginCloseEvent.RemoveListener({this, &SlotAwardFurniture::OnDailyClosed});
  }
  SlotMachineM* Model = nullptr;
  SlotAwardPanelView* Panel = nullptr;
  Zorbel::Platform::Text* QuestCaption = nullptr;
  Zorbel::Platform::Button* QuestMeter = nullptr;
  Zorbel::Platform::GameObject* QuestPanel = nullptr;

  void Show(int spins, const Zorbel::Base::BigInteger& coins) {
    const Award& award = Awards->Showing();
    AwardQueue* awards = Awards.get();
    Panel->Show(spins, coins, award.TapToCollect, award.Title, [awards] { awards->PanelClosed(); });
  }

 protected:
  void Update() override { RefreshQuestMeter(); }

 private:
  void OnDailyClosed(const Zorbel::Base::BigInteger& coins, const int& spins) {
    if (LevelUps) LevelUps->OnDailyLoginClosed(coins, spins);
  }

  // The meter follows the player's quest except while completed quests are being granted.
  void RefreshQuestMeter() {
    if (!Quests || Model == nullptr || Model->IsAwarding || !Model->CompletedQuests.empty()) return;
    const std::pair<int, int> quest{Model->PlayerQuestId->Value(), Model->PlayerQuestPoints->Value()};
    if (quest == _shownQuest) return;
    _shownQuest = quest;
    Quests->UpdateCurrentQuestProgress();
  }

  std::pair<int, int> _shownQuest{-1, -1};
};

// Keeps the slot screen's panels over every screen and the common layer's top bar: the last of its
// siblings once the scene has started.
class DrawnOverScreens : public Zorbel::Platform::Component {
 protected:
  void Start() override { transform().SetAsLastSibling(); }
};

// The quest meter by the spin button, the quest details and the award panel over the machine.
void BuildAwardFurniture(SlotLayoutBuilder& ui, Zorbel::Platform::GameObject& screen, SlotMachineM& model,
                         SlotMachineV& view, const Zorbel::Data::DataAssets& data, SlotAwardFurniture& furniture);
// Until their unlock is announced the quest meter and the bet button name the level that unlocks them.
void BuildUnlockAnnouncements(Zorbel::Platform::GameObject& root, SlotMachineM& model,
                              Zorbel::Platform::Text& betCaption, SlotAwardFurniture& furniture);

}  // namespace GameScenes
