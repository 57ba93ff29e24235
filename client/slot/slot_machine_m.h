#pragma once
// The slot screen's domain and model. Everything the slot screen reads from the content (tables,
// timings, the symbol catalogue, sprites, sounds) and every value it shares with the other screens
// enters through SlotMachineM; the model holds no rules beyond building its look-up tables once.
//
// InitModel, in order: creates State from _state and mirrors every change of it into _state and the
// shared StateDataObject; creates IsSpinLock (false); builds AllSymbolsDict from _allSymbols; creates
// the countdown text, the completed quests, the bet options and index and the mini-game portions; builds
// the two bomb sound maps. Two catalogue entries (or two bomb sounds of one array) with the same key
// fail with a ZbException naming the key, which stops the domain's start.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "data/data_field.h"
#include "data/data_table.h"
#include "foundation/big_integer.h"
#include "foundation/domain.h"
#include "foundation/flag_object.h"
#include "foundation/observable_object.h"
#include "online/game_error.h"
#include "slot/slot_types.h"

class SpinResults;
using SpinResultsAsset = SpinResults;

class SlotMachineM : public Zorbel::MVC::BaseModel {
 public:
  using DataFieldInt = Zorbel::Data::DataFieldInt;
  using DataFieldInt64 = Zorbel::Data::DataFieldInt64;
  using DataFieldFloat = Zorbel::Data::DataFieldFloat;
  using DataFieldString = Zorbel::Data::DataFieldString;
  using DataTable = Zorbel::Data::DataTable;
  using Clip = const Zorbel::Platform::AudioClip*;

  // Machine state and shared assets.
  SlotMachineState _state = SlotMachineState::IDLE;
  std::unique_ptr<Zorbel::Data::ObservableObject<SlotMachineState>> State;
  SlotMachineStateObject* StateDataObject = nullptr;
  std::unique_ptr<Zorbel::Data::ObservableObject<bool>> IsSpinLock;
  FlagObject* IsSlotMachineIdle = nullptr;
  std::unique_ptr<Zorbel::Data::ObservableObject<std::string>> SpinRechargeCountdown;
  std::shared_ptr<Zorbel::Online::GameError> ErrorTracker;
  bool SpinPauseBeforeMatch = false;
  bool SpinPauseBeforeReward = false;
  // The award panel has awards to show: spin, bet and screen switching wait.
  bool IsAwarding = false;

  // Board and symbols.
  std::vector<SymbolData> _allSymbols;
  std::map<char, SymbolData> AllSymbolsDict;
  DataFieldInt* BoardWidth = nullptr;
  DataFieldInt* BoardHeight = nullptr;
  SpinResultsAsset* SpinResults = nullptr;
  SlotMachineAnimationConfig* AnimConfig = nullptr;
  SlotMachineBgData* SlotMachineBackgrounds = nullptr;

  // Player values (data fields named by player-data keys).
  DataFieldInt* PlayerSpins = nullptr;
  DataFieldString* PlayerBackendId = nullptr;
  DataFieldString* PlayerCoins = nullptr;
  DataFieldInt64* PlayerLastRechargeTime = nullptr;
  DataFieldInt* PlayerLevel = nullptr;
  DataFieldInt* PlayerQuestId = nullptr;
  DataFieldInt* PlayerQuestPoints = nullptr;

  // Spin recharge: the row of the player's level band.
  DataTable* SpinRechargeTable = nullptr;
  DataFieldInt* SpinRechargeAmt = nullptr;
  DataFieldInt* SpinRechargeIntervals = nullptr;
  DataFieldInt* SpinRechargeMax = nullptr;
  DataFieldInt* SpinRechargeLvlMin = nullptr;
  DataFieldInt* SpinRechargeLvlMax = nullptr;

  // Spin button, auto spin and adverts.
  DataFieldInt* SpinLockLvlReq = nullptr;
  DataFieldInt* SpinLockTime = nullptr;
  DataFieldInt* UnlockSpinAdsPlayerLevel = nullptr;
  DataFieldInt* HintSpinAdsAmount = nullptr;

  // Payout.
  DataTable* PlayerLvlTable = nullptr;
  DataFieldInt* SpinLvlPayOut = nullptr;
  DataFieldInt* PlayerLevelFreeSpin = nullptr;
  DataTable* ComboBonusTable = nullptr;
  DataFieldFloat* ComboMultiplier = nullptr;
  DataTable* SymbolCountBonusTable = nullptr;
  DataFieldFloat* SymbolCountMultiplier = nullptr;

  // Rewards.
  DataTable* LevelUpTable = nullptr;
  DataFieldInt* LevelUpRewardGroupId = nullptr;
  DataTable* RewardGroupTable = nullptr;
  DataFieldString* RewardGroupCsv = nullptr;
  DataTable* RewardItemTable = nullptr;
  DataFieldInt* RewardItemType = nullptr;
  DataFieldString* RewardItemAmount = nullptr;

  // Quests.
  DataTable* QuestReqTable = nullptr;
  DataFieldInt* QuestRequirement = nullptr;
  DataFieldInt* QuestRewardGroup = nullptr;
  DataTable* QuestPointsTable = nullptr;
  DataFieldInt* QuestTriggerPoints = nullptr;
  DataFieldInt* QuestUnlockAtLvl = nullptr;
  std::vector<int> CompletedQuests;

  // Bets.
  DataTable* BetOptionsTable = nullptr;
  DataFieldInt* BetSpinRangeLow = nullptr;
  DataFieldString* BetOptionsCsv = nullptr;
  DataFieldInt* BetMultiplier = nullptr;
  DataFieldInt* BetUnlockAtLvl = nullptr;
  std::vector<int> CurrentBetOption;
  std::unique_ptr<Zorbel::Data::ObservableObject<int>> CurrentBetIndex;

  // Mini game.
  std::vector<Zorbel::Base::BigInteger> MiniGamePortionsList;
  DataTable* MiniGamePortionTable = nullptr;
  DataFieldInt* MiniGamePortionWeightage = nullptr;
  DataFieldFloat* MiniGamePortion = nullptr;

  // Sounds.
  Clip MiniGameBGMClip = nullptr;
  // The mini game's cannon sounds (a pick, its firework's burst, a win, an empty cannon) and the doubling's.
  Clip MGPickClip = nullptr;
  Clip MGExplodeClip = nullptr;
  Clip MGWinClip = nullptr;
  Clip MGLoseClip = nullptr;
  Clip MGDoubleRewardClip = nullptr;
  Clip BaseBGMClip = nullptr;
  Clip SlotMatchClip = nullptr;
  Clip SlotDropClip = nullptr;
  std::vector<Clip> ComboMatchClips;
  std::vector<BombAudio> BombFormClips;
  std::vector<BombAudio> BombExplodeClips;
  Clip SlotSpinClip = nullptr;
  Clip SlotSpinJamClip = nullptr;
  Clip SlotBetClip = nullptr;
  std::vector<Clip> CoinDropClips;
  Clip MiniNearWinClip = nullptr;
  Clip MiniGameSymbolAppearClip = nullptr;
  Clip FreeSpinSymbolAppearClip = nullptr;
  Clip QuestPointSymbolAppearClip = nullptr;
  Clip MiniGameGetClip = nullptr;
  Clip FreeSpinGetClip = nullptr;
  Clip QuestPointGetClip = nullptr;
  Clip SpinAwardAppearClip = nullptr;
  Clip SpinAwardFlyingClip = nullptr;
  Clip CoinAwardAppearClip = nullptr;
  Clip CoinAwardFlyingClip = nullptr;
  Clip SpinUIClip = nullptr;
  Clip UpgradeClip = nullptr;
  std::map<char, Clip> BombFormClipsDict;
  std::map<char, Clip> BombExplodeClipsDict;

  // Selects the PlayerLvlTable row of the player's current level (every read of its columns needs it:
  // the table is shared and another screen may have moved its selection).
  void SelectPlayerLevelRow() const;
  // At rest: idle, no auto spin and no award waiting (what the shared idle flag shows).
  bool IsAtRest() const;

 protected:
  void InitModel() override;

 private:
  void MirrorState(const SlotMachineState& state);
};

// The slot screen's domain.
class SlotMachine : public Zorbel::MVC::BaseDomain {
 public:
  SlotMachineM* Model() const { return ModelAs<SlotMachineM>(); }
};
