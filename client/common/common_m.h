#pragma once
// The common model: the player's coins, spins, experience and level that both screens show, the
// shown screen, the shared flags that tell whether the screen may switch, and the tables of levels,
// rewards, adverts and the daily bonus. The data fields and tables are the content's shared assets
// (the slot and park models hold the same ones); the scene wiring sets them before the domain starts.
#include <memory>

#include "common/level_up_rewards.h"
#include "common/main_view.h"
#include "data/data_field.h"
#include "data/data_table.h"
#include "foundation/flag_object.h"
#include "foundation/domain.h"
#include "foundation/observable_object.h"
#include "online/game_error.h"

class LanguageData;

namespace Zorbel::Platform {
class AudioClip;
}

class CommonM : public Zorbel::MVC::BaseModel {
 public:
  Zorbel::Data::DataTable* AdsRewardTable = nullptr;
  Zorbel::Data::DataFieldString* AppStoreUrl = nullptr;
  Zorbel::Data::DataFieldString* GooglePlayUrl = nullptr;
  Zorbel::Data::DataFieldInt* RateGamePlayerLevel = nullptr;
  // A decimal integer of any size.
  Zorbel::Data::DataFieldString* PlayerCoins = nullptr;
  Zorbel::Data::DataFieldInt* PlayerXp = nullptr;
  Zorbel::Data::DataFieldInt* PlayerLevel = nullptr;
  Zorbel::Data::DataFieldString* PlayerId = nullptr;
  Zorbel::Data::DataFieldInt* PlayerSpins = nullptr;
  Zorbel::Data::DataTable* LevelUpTable = nullptr;
  Zorbel::Data::DataFieldInt* LevelUpXpReq = nullptr;
  Zorbel::Data::DataFieldInt* LevelUpLv = nullptr;
  Zorbel::Data::DataFieldInt* LevelUpRewardGroupId = nullptr;
  Zorbel::Data::DataTable* RewardGroupTable = nullptr;
  Zorbel::Data::DataTable* RewardItemTable = nullptr;
  // The screen shown; created by the model's initialisation.
  std::shared_ptr<Zorbel::Data::ObservableObject<MainView>> CurrentView;
  std::shared_ptr<Zorbel::Online::GameError> ErrorTracker;
  // Shared with the slot model: true while the slot machine is not spinning.
  FlagObject* IsSlotMachineIdle = nullptr;
  // Shared with the park: a building is dragged; the shop is open.
  FlagObject* IsDraggingBuilding = nullptr;
  FlagObject* IsShopOpened = nullptr;
  // Experience inside the current level, and what the next level needs from the current one.
  std::shared_ptr<Zorbel::Data::ObservableObject<int>> XpProgress;
  std::shared_ptr<Zorbel::Data::ObservableObject<int>> XpMax;
  Zorbel::Data::DataTable* BuildingTypeUnlockTable = nullptr;
  Zorbel::Data::DataTable* BlockUnlockTable = nullptr;
  Zorbel::Data::DataTable* DailyLoginTable = nullptr;
  LanguageData* Language = nullptr;
  bool IsSettingsOpened = false;
  // What the view has shown last; they trail the real values until the presentation catches up.
  int PreviousXp = 0;
  int PreviousLevel = 0;
  // Open the shop when the park screen is next shown.
  bool ShowShopOnSwitch = false;
  const Zorbel::Platform::AudioClip* CoinUIClip = nullptr;
  const Zorbel::Platform::AudioClip* TransitClip = nullptr;
  const Zorbel::Platform::AudioClip* ParkAmbienceClip = nullptr;
  const Zorbel::Platform::AudioClip* LevelUpClip = nullptr;
  const Zorbel::Platform::AudioClip* XPFlyClip = nullptr;
  const Zorbel::Platform::AudioClip* XPIncreaseClip = nullptr;
  // The highest level whose rewards are in the local coin and spin totals.
  int CreditedLevel = 0;
  // The tables the level-up rewards are read from.
  LevelUpRewardTables RewardTables() const;
  // Level-ups the view has not presented yet.
  std::shared_ptr<Zorbel::Data::ObservableObject<int>> LevelUpTimes;

  // The slot machine is idle, no building is dragged and the shop is closed.
  bool CanSwitchView() const;
  bool IsSlotIdle() const { return IsSlotMachineIdle == nullptr || IsSlotMachineIdle->Value; }

 protected:
  void InitModel() override;
};
