#pragma once
// The mini game of three collected mini-game symbols: three cannons (MiniGamePicker), each hiding one
// coin portion drawn at the start, a maximum-prize intro, three picks and a result panel
// (MiniGamePanel) that offers to double the win through a rewarded advert (DoubleRewardTask).
//
// The game only presents amounts the backend already paid: the picks sum to the prize it allowed, the
// result is that sum times the bet, and a doubling shows twice the backend's extra coins; every total
// shown is kept in ShownTotal(). MiniGameEvent (perfect: 1 when the rate is above 99, else 0; the prize
// the player can win) is raised as a game starts; DoubleRewardReceivedEvent tells the common layer about
// extra coins.
//
// The game lies above the slot machine, _cameraOffset away from it in the camera rig (the group that
// holds the slot screen and the game): the camera flies up to it when the game starts and back down when
// it ends, over _flightTime seconds each way. The game's own music plays from the start to the close
// (faded out over a second, then the slot machine's music again); each cannon plays its pick, win or
// empty, and firework sounds, and a doubling its own.
//
// Rules beyond the plain flow:
//  - a cannon tapped while a pick animates is forgotten when that pick ends (tap again);
//  - Continue before any advert closes without a claim; the advert is offered once per game;
//  - a doubling that fails (advert skipped, failed, timed out; no advert service) is "no doubling":
//    it is logged, the task is forgotten, the advert button is disabled and Continue closes as usual;
//  - Continue is ignored while the claim is in flight (the connector's time-out bounds the wait);
//  - the task is always forgotten on close; an amount of 0 or less (no "extraCoin" reads as −1)
//    plays no count-up and shows no negative number.
#include <array>
#include <memory>
#include <string>

#include "foundation/big_integer.h"
#include "foundation/hook_event.h"
#include "foundation/zb_event.h"
#include "platform/component.h"
#include "platform/frame_routine.h"
#include "platform/math_types.h"

class DoubleRewardTask;
namespace Zorbel::Ads {
class AdsManager;
}
namespace Zorbel::Online {
class IAds;
}
class SlotMachineM;

namespace Zorbel::Platform {
class AudioClip;
class Button;
class GameObject;
class RectTransform;
class Text;
}  // namespace Zorbel::Platform

// One cannon. A tap (OnPointerClick) raises _hookCannonClicked unless the cannon has fired already.
class MiniGamePicker : public Zorbel::Platform::Component {
 public:
  Zorbel::Base::HookEvent<Zorbel::Platform::GameObject&> _hookCannonClicked;
  Zorbel::Base::HookEvent<> _hookCannonValidClick;
  Zorbel::Base::HookEvent<> _hookCannonDisableClick;
  Zorbel::Base::HookEvent<> _hookCannonFull;
  Zorbel::Base::HookEvent<> _hookCannonEmpty;
  Zorbel::Base::HookEvent<> _hookCannonReset;
  float _delayWin = 0.4f;
  float _delayLose = 0.4f;
  // Seconds from the win to the firework's burst.
  float _fireworkTime = 0.5f;
  // The slot model, given by the game when the cannon is picked: its sounds.
  SlotMachineM* _model = nullptr;

  void OnPointerClick();
  void OnWin();
  void OnLose();
  void DisableClick();
  void OnReset();
  bool HasClicked() const { return _hasClicked; }

 private:
  Zorbel::Platform::FrameRoutine Win();
  Zorbel::Platform::FrameRoutine Lose();
  void Play(const Zorbel::Platform::AudioClip* clip) const;
  bool _hasClicked = false;
};

// The result panel: the amount text and the advert and continue buttons, raised as static events.
class MiniGamePanel : public Zorbel::Platform::Component {
 public:
  static Zorbel::Base::ZbEvent<> OnContinuePressedEvent;
  static Zorbel::Base::ZbEvent<> OnWatchAdPressedEvent;
  Zorbel::Platform::Button* _adButton = nullptr;
  Zorbel::Platform::Button* _continueButton = nullptr;
  Zorbel::Platform::Text* _amountText = nullptr;
  float _endAnimTime = 1.0f;

  void Init();
  void OnOpen();
  void OnClose();
  void DisableAdButton();
  // Counts the amount text up to twice `amount` (nothing for 0 or less) and ends with it.
  Zorbel::Platform::FrameRoutine PlayEndAnimation(Zorbel::Base::BigInteger amount);
  const Zorbel::Base::BigInteger& ShownAmount() const { return _shown; }

 private:
  bool _bound = false;
  bool _open = false;
  Zorbel::Base::BigInteger _shown;
};

class MiniGame : public Zorbel::Platform::Component {
 public:
  static constexpr const char* DOUBLE_REWARD_ADS_PLACEMENT_ID = "doublecoin";
  static Zorbel::Base::ZbEvent<Zorbel::Base::BigInteger> DoubleRewardReceivedEvent;
  static inline Zorbel::Base::ZbEvent<int, Zorbel::Base::BigInteger> MiniGameEvent;

  SlotMachineM* _model = nullptr;
  Zorbel::Platform::GameObject* _screen = nullptr;
  Zorbel::Platform::Text* _miniGameCoinMax = nullptr;
  Zorbel::Platform::Text* _miniGameCoinPortionText = nullptr;
  Zorbel::Platform::Text* _miniGameCoinCollected = nullptr;
  Zorbel::Platform::Text* _miniGameBetMultiplierText = nullptr;
  std::array<Zorbel::Platform::GameObject*, 3> _miniGameChances{};
  std::array<MiniGamePicker*, 3> _cannons{};
  MiniGamePanel* _miniGamePanel = nullptr;
  int _miniGameMaxChances = 3;
  // The camera rig (none: the game appears in place) and where the game lies in it, from the slot
  // screen; seconds of the flight up to the game and of the one back.
  Zorbel::Platform::RectTransform* _cameraRig = nullptr;
  Zorbel::Platform::Vector2 _cameraOffset{};
  float _flightTime = 0.8f;
  float _musicFadeTime = 1.0f;
  // The advert service and backend of the doubling; null: the game's own.
  std::shared_ptr<Zorbel::Ads::AdsManager> Ads;
  Zorbel::Online::IAds* Backend = nullptr;
  Zorbel::Base::HookEvent<> _hookMiniGameStart;
  Zorbel::Base::HookEvent<> _hookMiniGameInteractionStart;
  Zorbel::Base::HookEvent<> _hookMiniGameInteractionEnded;
  Zorbel::Base::HookEvent<> _hookMiniGameEnd;
  Zorbel::Base::HookEvent<> _hookPlayerPickedEmpty;
  Zorbel::Base::HookEvent<> _hookPlayerPicked;
  Zorbel::Base::HookEvent<> _hookPlayerReadyToPick;

  // Binds the cannons' taps and the panel's events (once); the game lets go of the panel's events when
  // it is destroyed, also when it never ran (an object that was never active gets no OnDestroy).
  ~MiniGame() override;
  void InitView();
  // The whole game, from the fly-in to the close.
  Zorbel::Platform::FrameRoutine TriggerMiniGame(int miniRtp, int miniRatePercentage);
  void UIMiniGamePicked(Zorbel::Platform::GameObject& cannonObject);
  void OnWatchButtonPressed();
  void OnContinueButtonPressed();

  bool IsInMiniGame() const { return _isInMiniGame; }
  bool IsRunning() const { return _running; }
  // The result is shown and the double offer open: its advert and continue buttons answer.
  bool IsAtResult() const { return _atResult; }
  bool DoublingInFlight() const;
  // The last total the result panel showed (the bet applied; twice the extra coins after a doubling).
  const Zorbel::Base::BigInteger& ShownTotal() const { return _shownTotal; }

 private:
  Zorbel::Platform::FrameRoutine Fly(bool up);
  Zorbel::Platform::FrameRoutine Intro(Zorbel::Base::BigInteger possibleReturns, bool showBet);
  Zorbel::Platform::FrameRoutine Picks();
  Zorbel::Platform::FrameRoutine Result(Zorbel::Base::BigInteger finalAmount, bool showBet);
  Zorbel::Platform::FrameRoutine DoubleOffer();
  Zorbel::Platform::FrameRoutine Close();

  bool _bound = false;
  bool _running = false;
  bool _isInMiniGame = false;
  bool _atResult = false;
  bool _pickAnimating = false;
  bool _continuePressed = false;
  bool _offerUsed = false;
  MiniGamePicker* _pickedCannon = nullptr;
  Zorbel::Base::BigInteger _coinsCollected;
  Zorbel::Base::BigInteger _shownTotal;
  std::shared_ptr<DoubleRewardTask> _doubleRewardTask;
};
