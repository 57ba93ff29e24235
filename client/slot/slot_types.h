#pragma once
// The small types and configuration assets of the slot screen: the machine's states, the clearing
// phases, the record sent when a spin ends, one entry of the symbol catalogue, the shared state asset,
// the gate backgrounds and the timings of every animation of the screen.
#include <cstdint>
#include <vector>

#include <nlohmann/json.hpp>

#include "foundation/big_integer.h"
#include "foundation/observable_object.h"
#include "platform/math_types.h"

namespace Zorbel::Platform {
class AudioClip;
class GameObject;
struct Sprite;
}  // namespace Zorbel::Platform

namespace Zorbel::Data {
class DataFieldInt;
}

// The machine's phase. IDLE is the only state in which a spin can start; PLAYING_OUTCOMES is defined
// but never entered.
enum class SlotMachineState : int32_t { IDLE = 0, SPIN = 1, SPIN_BRAKE = 2, CLEAR = 3, PLAYING_OUTCOMES = 4 };

// One step of the clearing sequence of an outcome.
enum class ClearingPhase : int32_t { MATCH = 0, EXPLODE = 1, COLLECT = 2 };

// Kinds of reward with a picture.
enum class Rewards : int32_t { COIN = 0, SPIN = 1, LAND = 2, BUILDING = 3 };

// A bomb's sound: the bomb's symbol key and its clip.
struct BombAudio {
  char Key = 0;
  const Zorbel::Platform::AudioClip* SfxClip = nullptr;
};

// The argument of SlotMachineC::SpinEndEvent.
struct EventSpinEndData {
  int BetMultiplier = 0;
  // 1 if the spin ran with the spin lock (auto spin) on.
  int AutoTriggered = 0;
  // 0 none, 1 mini game, 2 free spins, 3 quest points.
  int BonusType = 0;
  float Rtp = 0.0f;
  // The player's coins after the spin, as the backend reported them.
  Zorbel::Base::BigInteger PostSpinCoins;
};

// One entry of the symbol catalogue. A symbol with a Prefab (bombs, collection symbols) is made from
// that template; the others from the view's plain symbol template dressed with the two pictures.
struct SymbolData {
  char Key = 0;
  const Zorbel::Platform::Sprite* Visual = nullptr;
  const Zorbel::Platform::Sprite* BlurVisual = nullptr;
  Zorbel::Platform::GameObject* Prefab = nullptr;
};

// The machine's state shared with the other screens of the main scene.
struct SlotMachineStateObject {
  Zorbel::Data::ObservableObject<SlotMachineState> Value;
};

// The gate backgrounds by gate index (the machine's upgrade stage); UnlockLevel ascends.
struct SlotMachineBgData {
  std::vector<const Zorbel::Platform::Sprite*> Visuals;
  std::vector<const Zorbel::Platform::Sprite*> VisualsZoomOut;
  std::vector<const Zorbel::Platform::Sprite*> GlowOverlay;
  std::vector<const Zorbel::Platform::Sprite*> SkyDay;
  std::vector<Zorbel::Data::DataFieldInt*> UnlockLevel;
};

// Every timing of the slot screen, in seconds unless noted; the defaults are a new asset's.
struct SlotMachineAnimationConfig {
  float ReelSpinSpeed = 25.0f;        // world units per second
  float ReelDropSpeed = 10.0f;        // starting speed of a drop after a clear
  float ReelDropAcceleration = 1.5f;  // factor per frame
  float DelayBeforeClear = 0.3f;
  float DelayBeforeFirstMatch = 0.1f;
  float DelayBeforeMatch = 0.25f;
  float DelayBeforeDrop = 0.18f;
  float DelayBeforeAreaExplosion = 0.5f;
  float DelayBeforeCrossExplosion = 0.5f;
  float DelayBeforeColourExplosion = 0.5f;
  float DelayBetweenExplosions = 0.5f;
  float DelayAfterClear = 0.3f;
  float ReelHorizontalSpacing = 0.83f;
  float ReelVerticalSpacing = 0.8f;
  float DelayBeforeCoinsBurst = 0.18f;
  float DelayFixReelStopping = 0.2f;
  Zorbel::Platform::Vector2 DelayRangeReelStopping{0.0f, 1.0f};
  Zorbel::Platform::Vector2 ReelStoppingSpeedRange{1.0f, 0.5f};
  float DelayBeforePreCollection = 0.5f;
  float DelayBeforeCollection = 0.5f;
  float DelayBeforeCollectionClear = 1.0f;
  float DelayBetweenCollectionToFront = 0.1f;
  float DelayBeforeCollectionFrontAnimation = 0.5f;
  float DelayBetweenCollectionFrontAnimation = 0.1f;
  float CollectionSymbolFrontHold = 1.0f;
  float DelayBetweenCollectionAward = 0.2f;
  float AnimTimeLightsSwitching = 0.4f;
  float AnimTimeSymbolsAbsorbed = 0.15f;
  float AnimTimeSymbolsClear = 0.3f;
  float AnimTimeMaxWin = 1.5f;
  float DelayBeforeIntroMaxWinClear = 0.8f;
  float DelayBeforeIntroBetClear = 0.5f;
  float DelayTotalCoinsCollection = 2.18f;
  float DelayBetweenPicks = 1.0f;
  float DelayBeforeFinalResults = 1.0f;
  float AnimTimeFinalResults = 1.0f;
  float DelayBeforeBetCalculations = 2.0f;
  float AnimTimeFinalPlusBetResults = 1.0f;
  float DelayBeforeTapPrompt = 1.0f;
  float DelayBeforeTransition = 1.0f;
  float RewardHoldTime = 0.0f;
  std::vector<int> CoinRewardParticleAmt;
  std::vector<int> CoinRewardRange;
  std::vector<int> SpinRewardParticleAmt;
  std::vector<int> SpinRewardRange;
  std::vector<float> RTPAnimThreshold;
  float DelayBeforeQuestReward = 1.0f;
  float IntervalMinBirdSpawn = 1.0f;
  float IntervalMaxBirdSpawn = 3.0f;
  float HeightRangeBirdSpawn = 4.0f;

  // The timings of one row of the content's animation table: every member named like a field above
  // (2-vectors and arrays as comma-separated text); members the row lacks keep their defaults. Throws
  // Zorbel::Base::ZbException naming a member whose value is of the wrong kind, or an unknown member.
  static SlotMachineAnimationConfig FromRow(const nlohmann::json& row);
};
