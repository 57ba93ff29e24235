/*
 * Builds the award side of the slot screen and joins its parts with listeners, so that later
 * control runs through hooks. BuildAwardFurniture has to run first, because it fills the furniture
 * component that the other two functions read: the unlock captions need its meter, caption and
 * level-ups, and the link to the common view needs its level-ups and panel. An award travels from
 * the queue's show hook through the furniture to the panel. The listeners hold plain pointers and
 * references to screen objects and own none of them.
 */
#include "scenes/slot_screen_awards.h"

#include "common/common_v.h"
#include "data/data_assets.h"
#include "foundation/zb_log.h"
#include "platform/scene.h"
#include "platform/transform.h"
#include "platform/ui/ui_factory.h"
#include "platform/ui/rect_transform.h"
#include "scenes/slot_screen.h"
#include "slot/ui_award_panel.h"

namespace GameScenes {

using namespace Zorbel::Platform;
using Zorbel::Data::DataAssets;

void BuildAwardFurniture(SlotLayoutBuilder& ui, GameObject& screen, SlotMachineM& model, SlotMachineV& view,
                         const DataAssets& data, SlotAwardFurniture& furniture) {
  furniture.Model = &model;
  // The queue is made first, because the quest presenter and the level-up awards are both
  // constructed with a reference to it.
  furniture.Awards = std::make_unique<AwardQueue>(model);
  furniture.Quests = std::make_unique<QuestPresenter>(model, view, *furniture.Awards);
  furniture.LevelUps = std::make_unique<LevelUpAwards>(model, *furniture.Awards);
  Button& questPanel = ui.MakeButton(screen, "QuestPanel", "");
  auto& details = questPanel.gameObject().AddComponent<UIQuestPanel>();
  ui.MakeText(questPanel.gameObject(), "QuestPanelTitle");
  details._questProgressText = &ui.MakeText(questPanel.gameObject(), "QuestPanelProgress");
  details._questInstructionText = &ui.MakeText(questPanel.gameObject(), "QuestPanelInstruction");
  details._rewardText = &ui.MakeText(questPanel.gameObject(), "QuestPanelReward");
  details._triggerPointsText = &ui.MakeText(questPanel.gameObject(), "QuestPanelPoints");
  furniture.Quests->Panel = &details;
  furniture.QuestPanel = &questPanel.gameObject();
  furniture.QuestPanel->SetActive(false);
  GameObject* panelObject = furniture.QuestPanel;
  // The details panel is itself the button, so tapping it closes it; only the meter's listener
  // opens it again.
  questPanel.onClick.AddListener([panelObject] { panelObject->SetActive(false); });
  const Zorbel::Data::DataTable& gates = data.Table("SlotGatesTable");
  // One level is stored for each table row, in row order, with no sorting and no removal of
  // duplicates.
  for (int row = 0; row < gates.NoOfRows(); ++row)
    furniture.LevelUps->GateUnlockLevels.push_back(gates.CellValue<int>(row, "GateUnlockLevel"));
  Button& meter = ui.MakeButton(screen, "QuestMeter", "");
  furniture.QuestMeter = &meter;
  furniture.Quests->MeterText = &ui.MakeText(meter.gameObject(), "QuestMeterText");
  // The reward shrinks to stay on the pill, inside its rounded ends.
  Text& reward = ui.MakeText(meter.gameObject(), "QuestRewardText");
  reward.resizeTextForBestFit = true;
  reward.resizeTextMinSize = 14;
  furniture.Quests->RewardText = &reward;
  furniture.QuestCaption = &ui.MakeText(screen, "QuestCaption");
  furniture.Quests->SpinHighlightText = &ui.MakeText(screen, "SpinHighlightText");
  // The award panel lies over the top bar, whose counters its coins and spins fly to.
  GameObject& panels =
      UiFactory::MakeStretched(screen.scene(), screen.transform().parent()->gameObject(), "SlotPanels").gameObject();
  // The move to the last sibling waits for the component's Start, so siblings added after this
  // line but before the start still end up beneath the panels.
  panels.AddComponent<DrawnOverScreens>();
  furniture.Panel = &BuildAwardPanel(ui, panels, model);
  SlotAwardFurniture* owner = &furniture;
  // The hook carries only the amounts. Show reads the title and the tap rule from the queue's
  // current award, and passes the queue's PanelClosed as the closing callback.
  furniture.Awards->_hookShowPanel.AddListener(
      [owner](int spins, const Zorbel::Base::BigInteger& coins) { owner->Show(spins, coins); });
}

void BuildUnlockAnnouncements(GameObject& root, SlotMachineM& model, Text& betCaption, SlotAwardFurniture& furniture) {
  auto& unlocks = root.AddComponent<UnlockAnnouncements>();
  unlocks.Model = &model;
  // With an unlock level of 5 the caption reads "LV 5". The level is read once here, and the
  // caption then stays until an unlock hook replaces it.
  betCaption.SetText("LV " + std::to_string(model.BetUnlockAtLvl->Value()));
  furniture.QuestCaption->SetText("LV " + std::to_string(model.QuestUnlockAtLvl->Value()));
  Text* questCaption = furniture.QuestCaption;
  unlocks._hookQuestUnlock.AddListener([questCaption] { questCaption->SetText("QUEST"); });
  unlocks._hookBetButtonUnlock.AddListener([&betCaption] { betCaption.SetText("BET"); });
  furniture.LevelUps->_hookLevelUpRewardDone.AddListener([&unlocks] { unlocks.CheckUnlocks(); });
  // The meter opens the quest details once quests are announced, before that the level they need.
  SlotMachineM* m = &model;
  SlotAwardFurniture* f = &furniture;
  furniture.QuestMeter->onClick.AddListener([m, f, &unlocks, questCaption] {
    // Taps are ignored while the machine is not idle or awards are being granted, so the details
    // can't open over a running spin.
    if (m->State->Value() != SlotMachineState::IDLE || m->IsAwarding) return;
    if (!unlocks.QuestUnlocked()) {
      questCaption->SetText("UNLOCKS AT LV " + std::to_string(m->QuestUnlockAtLvl->Value()));
      return;
    }
    // Both refreshes come before the panel is made active, so it opens on the current quest's
    // values.
    f->Quests->ShowTriggerPoints();
    f->Quests->UpdateCurrentQuestProgress();
    f->QuestPanel->SetActive(true);
  });
}

void LinkSlotAwards(GameObject& slotRoot, CommonV& common) {
  // The root must already carry the furniture component with its level-ups and panel built, since
  // both are dereferenced here.
  LevelUpAwards* levelUps = slotRoot.GetComponent<SlotAwardFurniture>()->LevelUps.get();
  common._hookGateHasReward.AddListener([levelUps](int times) { levelUps->AwardLevelUps(times); });
  // The common layer's spin advert button is the one the slot screen hints.
  if (GameObject* adsSpin = slotRoot.scene().Find("Canvas/Screen/CommonUI/AdsSpinButton")) {
    slotRoot.GetComponent<SlotHud>()->AdsSpinButton = &adsSpin->transform();
  }
  // Awards fly to the top bar's coin and spin counters.
  UIAwardPanel* panel = slotRoot.GetComponent<SlotAwardFurniture>()->Panel->Panel;
  // The two counters are looked up separately; one that isn't found leaves its target as it was.
  if (GameObject* coins = slotRoot.scene().Find("Canvas/Screen/CommonUI/CoinIcon"))
    panel->_coinTarget = &coins->transform();
  if (GameObject* spins = slotRoot.scene().Find("Canvas/Screen/CommonUI/SpinIcon"))
    panel->_spinTarget = &spins->transform();
}

}  // namespace GameScenes
