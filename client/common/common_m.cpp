/*
 * Creates the observable values that the controller and view work with, derives from the shared
 * flags whether a screen switch is allowed, and gathers the reward tables into one struct.
 */
#include "common/common_m.h"

#include "common/common_tutorial_hooks.h"

CommonTutorialHooks& CommonTutorialHooks::Shared() {
  static CommonTutorialHooks hooks;
  return hooks;
}

bool CommonM::CanSwitchView() const {
  const bool dragging = IsDraggingBuilding != nullptr && IsDraggingBuilding->Value;
  const bool shopOpen = IsShopOpened != nullptr && IsShopOpened->Value;
  const bool inMiniGame = CurrentView != nullptr && CurrentView->Value() == MainView::MINIGAME;
  return IsSlotIdle() && !dragging && !shopOpen && !inMiniGame;
}

void CommonM::InitModel() {
  CurrentView = std::make_shared<Zorbel::Data::ObservableObject<MainView>>();
  CurrentView->SetValue(MainView::SLOTMACHINE);
  if (IsSlotMachineIdle) IsSlotMachineIdle->Value = true;
  IsSettingsOpened = false;
  XpProgress = std::make_shared<Zorbel::Data::ObservableObject<int>>();
  XpMax = std::make_shared<Zorbel::Data::ObservableObject<int>>();
  // The view presents XP gains and level-ups as differences from these two, so starting at the
  // stored values keeps earlier progress from being presented again.
  PreviousXp = PlayerXp ? PlayerXp->Value() : 0;
  PreviousLevel = PlayerLevel ? PlayerLevel->Value() : 0;
  LevelUpTimes = std::make_shared<Zorbel::Data::ObservableObject<int>>();
}

LevelUpRewardTables CommonM::RewardTables() const {
  LevelUpRewardTables tables;
  tables.Levels = LevelUpTable;
  // Without the field, the column name that LevelUpRewardTables starts with is kept.
  tables.RewardGroupColumn = LevelUpRewardGroupId ? LevelUpRewardGroupId->FieldName : tables.RewardGroupColumn;
  tables.Groups = RewardGroupTable;
  tables.Items = RewardItemTable;
  tables.Blocks = BlockUnlockTable;
  tables.BuildingTypes = BuildingTypeUnlockTable;
  return tables;
}
