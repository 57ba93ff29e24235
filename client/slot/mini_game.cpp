#include "slot/mini_game.h"

#include "foundation/zb_log.h"
#include "online/backend_connector.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/selectable.h"
#include "platform/ui/text.h"
#include "services/audio_manager.h"
#include "slot/double_reward_task.h"
#include "slot/mini_game_portions.h"
#include "slot/slot_machine_m.h"
#include "startup/zorbel_managers.h"
#include "tasks/task_extensions.h"

using Zorbel::Base::BigInteger;
using Zorbel::Platform::FrameRoutine;
using Zorbel::Platform::NextFrame;
using Zorbel::Platform::WaitForSeconds;

Zorbel::Base::ZbEvent<> MiniGamePanel::OnContinuePressedEvent;
Zorbel::Base::ZbEvent<> MiniGamePanel::OnWatchAdPressedEvent;
Zorbel::Base::ZbEvent<BigInteger> MiniGame::DoubleRewardReceivedEvent;

namespace {

// Shows `from` rising to `to` over `seconds`, then `to` exactly (grouped digits).
FrameRoutine CountUpText(Zorbel::Platform::Text& text, BigInteger from, BigInteger to, float seconds) {
  constexpr int kSteps = 1000;
  for (float elapsed = 0.0f; elapsed < seconds;) {
    const int step = static_cast<int>(elapsed / seconds * kSteps);
    text.SetText((from + (to - from) * BigInteger(step) / BigInteger(kSteps)).ToGroupedString());
    co_await NextFrame{};
    elapsed += text.engine().clock().deltaTime();
  }
  text.SetText(to.ToGroupedString());
}

}  // namespace

// --- one cannon ---

void MiniGamePicker::OnPointerClick() {
  if (!_hasClicked) _hookCannonClicked.Invoke(gameObject());
}

void MiniGamePicker::OnWin() {
  _hasClicked = true;
  _hookCannonValidClick.Invoke();
  StartCoroutine(After(_delayWin, _hookCannonFull));
}

void MiniGamePicker::OnLose() {
  _hasClicked = true;
  _hookCannonValidClick.Invoke();
  StartCoroutine(After(_delayLose, _hookCannonEmpty));
}

void MiniGamePicker::DisableClick() {
  if (!_hasClicked) _hookCannonDisableClick.Invoke();
}

void MiniGamePicker::OnReset() {
  _hasClicked = false;
  _hookCannonReset.Invoke();
}

FrameRoutine MiniGamePicker::After(float seconds, Zorbel::Base::HookEvent<>& hook) {
  co_await WaitForSeconds{seconds};
  hook.Invoke();
}

// --- the result panel ---

void MiniGamePanel::Init() {
  if (!_bound) {
    _bound = true;
    if (_continueButton)
      _continueButton->onClick.AddListener([this] {
        if (!_open) return;
        Zorbel::Base::ZbLog::Log("on conitnue pressed");
        OnContinuePressedEvent.Invoke();
      });
    if (_adButton)
      _adButton->onClick.AddListener([this] {
        if (!_open || !_adButton->interactable) return;
        Zorbel::Base::ZbLog::Log("on watch ad pressed");
        OnWatchAdPressedEvent.Invoke();
      });
  }
  OnOpen();
}

void MiniGamePanel::OnOpen() {
  _open = true;
  _shown = BigInteger(0);
  if (_adButton) _adButton->interactable = true;
  gameObject().SetActive(true);
}

void MiniGamePanel::OnClose() {
  _open = false;
  gameObject().SetActive(false);
}

void MiniGamePanel::DisableAdButton() {
  if (_adButton) _adButton->interactable = false;
}

FrameRoutine MiniGamePanel::PlayEndAnimation(BigInteger amount) {
  if (amount <= 0) co_return;  // nothing granted: no count-up, no negative number
  _shown = amount * BigInteger(2);
  if (_amountText) {
    FrameRoutine counting = CountUpText(*_amountText, BigInteger(0), _shown, _endAnimTime);
    co_await counting;
  }
}

// --- the game ---

void MiniGame::InitView() {
  if (_bound) return;
  _bound = true;
  for (MiniGamePicker* cannon : _cannons) {
    if (cannon)
      cannon->_hookCannonClicked.AddListener(
          [this](Zorbel::Platform::GameObject& object) { UIMiniGamePicked(object); });
  }
  MiniGamePanel::OnWatchAdPressedEvent.AddListener({this, &MiniGame::OnWatchButtonPressed});
  MiniGamePanel::OnContinuePressedEvent.AddListener({this, &MiniGame::OnContinueButtonPressed});
}

void MiniGame::OnDestroy() {
  if (!_bound) return;
  MiniGamePanel::OnWatchAdPressedEvent.RemoveListener({this, &MiniGame::OnWatchButtonPressed});
  MiniGamePanel::OnContinuePressedEvent.RemoveListener({this, &MiniGame::OnContinueButtonPressed});
}

FrameRoutine MiniGame::TriggerMiniGame(int miniRtp, int miniRatePercentage) {
  SlotMachineM& model = *_model;
  _running = true;
  _hookMiniGameStart.Invoke();
  if (model.MiniGameBGMClip) Zorbel::Audio::AudioManager::Instance().PlayBGM(model.MiniGameBGMClip, 0.0f);
  if (_screen) _screen->SetActive(true);
  for (Zorbel::Platform::GameObject* marker : _miniGameChances) {
    if (marker) marker->SetActive(true);
  }
  for (MiniGamePicker* cannon : _cannons) {
    if (cannon) cannon->OnReset();
  }
  const int bet = model.BetMultiplier ? model.BetMultiplier->Value() : 1;
  if (_miniGameBetMultiplierText) _miniGameBetMultiplierText->SetText("Win x" + std::to_string(bet));
  model.SelectPlayerLevelRow();
  const MiniGamePrize prize =
      MiniGamePortions::Prize(BigInteger(model.SpinLvlPayOut->Value()), miniRtp, miniRatePercentage);
  if (_miniGameCoinMax) _miniGameCoinMax->SetText(prize.PossibleReturns.ToGroupedString());
  if (_miniGameCoinCollected) _miniGameCoinCollected->SetText("0");
  MiniGamePortions::Draw(model.MiniGamePortionsList, *model.MiniGamePortionTable, *model.MiniGamePortionWeightage,
                         *model.MiniGamePortion, prize.PlayerReturns, miniRatePercentage, _miniGameMaxChances,
                         engine().random());
  _coinsCollected = BigInteger(0);
  _shownTotal = BigInteger(0);
  _offerUsed = false;
  const bool showBet = bet > 1;
  FrameRoutine flight = Fly(true);
  co_await flight;
  FrameRoutine intro = Intro(prize.PossibleReturns, showBet);
  co_await intro;
  FrameRoutine picks = Picks();
  co_await picks;
  FrameRoutine result = Result(prize.PlayerReturns * BigInteger(bet), showBet);
  co_await result;
  FrameRoutine offer = DoubleOffer();
  co_await offer;
  FrameRoutine close = Close();
  co_await close;
  _running = false;
}

FrameRoutine MiniGame::Fly(bool in) {
  auto* rect = _screen ? _screen->GetComponent<Zorbel::Platform::RectTransform>() : nullptr;
  if (rect == nullptr) co_return;
  // The game lies above the slot screen: the view rises to it (the game comes down into sight), and
  // back down when it ends.
  const float height = rect->size().y;
  for (float elapsed = 0.0f; elapsed < _flightTime; elapsed += engine().clock().deltaTime()) {
    const float t = elapsed / _flightTime;
    rect->SetAnchoredPosition({0.0f, height * (in ? 1.0f - t : t)});
    co_await NextFrame{};
  }
  rect->SetAnchoredPosition({0.0f, in ? 0.0f : height});
}

FrameRoutine MiniGame::Intro(BigInteger possibleReturns, bool showBet) {
  const SlotMachineAnimationConfig& timings = *_model->AnimConfig;
  if (_miniGameCoinPortionText) {
    FrameRoutine counting =
        CountUpText(*_miniGameCoinPortionText, BigInteger(0), possibleReturns, timings.AnimTimeMaxWin);
    co_await counting;
  }
  co_await WaitForSeconds{timings.DelayBeforeIntroMaxWinClear};
  if (showBet) co_await WaitForSeconds{timings.DelayBeforeIntroBetClear};
  if (_miniGameCoinPortionText) _miniGameCoinPortionText->SetText("0");
  _hookMiniGameInteractionStart.Invoke();
  _isInMiniGame = true;
}

FrameRoutine MiniGame::Picks() {
  const SlotMachineAnimationConfig& timings = *_model->AnimConfig;
  // A tap that arrived while the last pick animated is forgotten.
  _pickedCannon = nullptr;
  for (std::size_t tapUsed = 0; tapUsed < 3; ++tapUsed) {
    while (_pickedCannon == nullptr) co_await NextFrame{};
    _pickAnimating = true;
    if (_miniGameChances[tapUsed]) _miniGameChances[tapUsed]->SetActive(false);
    const BigInteger portion = _model->MiniGamePortionsList.at(tapUsed);
    if (portion > 0) {
      _pickedCannon->OnWin();
      if (tapUsed >= 2) _hookMiniGameInteractionEnded.Invoke();
      _coinsCollected += portion;
      if (_miniGameCoinPortionText) _miniGameCoinPortionText->SetText(portion.ToGroupedString());
      co_await WaitForSeconds{timings.DelayTotalCoinsCollection};
      _hookPlayerPicked.Invoke();
      co_await WaitForSeconds{timings.DelayBetweenPicks};
      _hookPlayerReadyToPick.Invoke();
      if (_miniGameCoinCollected) _miniGameCoinCollected->SetText(_coinsCollected.ToGroupedString());
    } else {
      _pickedCannon->OnLose();
      if (tapUsed >= 2) _hookMiniGameInteractionEnded.Invoke();
      co_await WaitForSeconds{timings.DelayBetweenPicks};
      _hookPlayerPickedEmpty.Invoke();
    }
    _pickedCannon = nullptr;
    _pickAnimating = false;
    co_await NextFrame{};
  }
  _isInMiniGame = false;
  for (MiniGamePicker* cannon : _cannons) {
    if (cannon) cannon->DisableClick();
  }
}

void MiniGame::UIMiniGamePicked(Zorbel::Platform::GameObject& cannonObject) {
  // Taps while a pick animates are forgotten: the pick ends by clearing the choice.
  if (!_isInMiniGame || _pickAnimating) return;
  _pickedCannon = cannonObject.GetComponent<MiniGamePicker>();
}

FrameRoutine MiniGame::Result(BigInteger finalAmount, bool showBet) {
  const SlotMachineAnimationConfig& timings = *_model->AnimConfig;
  if (_miniGameCoinPortionText) _miniGameCoinPortionText->SetText("0");
  co_await WaitForSeconds{timings.DelayBeforeFinalResults};
  _hookPlayerPicked.Invoke();
  if (_miniGamePanel) _miniGamePanel->Init();
  Zorbel::Platform::Text* total =
      _miniGamePanel && _miniGamePanel->_amountText ? _miniGamePanel->_amountText : _miniGameCoinPortionText;
  if (total) {
    FrameRoutine counting = CountUpText(*total, BigInteger(0), _coinsCollected, timings.AnimTimeFinalResults);
    co_await counting;
  }
  _shownTotal = _coinsCollected;
  if (showBet) {
    co_await WaitForSeconds{timings.DelayBeforeBetCalculations};
    if (total) {
      FrameRoutine counting = CountUpText(*total, _coinsCollected, finalAmount, timings.AnimTimeFinalPlusBetResults);
      co_await counting;
    }
    _shownTotal = finalAmount;
  }
  co_await WaitForSeconds{timings.DelayBeforeTapPrompt};
  _continuePressed = false;
  _atResult = true;
}

bool MiniGame::DoublingInFlight() const { return _doubleRewardTask && _doubleRewardTask->IsRunning(); }

FrameRoutine MiniGame::DoubleOffer() {
  while (!_continuePressed && !(_doubleRewardTask && !_doubleRewardTask->IsRunning())) co_await NextFrame{};
  if (_doubleRewardTask) {
    std::shared_ptr<DoubleRewardTask> task = std::move(_doubleRewardTask);
    _doubleRewardTask = nullptr;
    if (_miniGamePanel) _miniGamePanel->DisableAdButton();
    if (task->HasError()) {
      // No doubling: the game stays usable and closes on Continue.
      Zorbel::Base::ZbLog::Error(std::string("double reward failed: ") + task->Error()->what());
    } else {
      const BigInteger amount = task->GetResult();
      if (amount > 0) {
        DoubleRewardReceivedEvent.Invoke(amount);
        if (_miniGamePanel) {
          FrameRoutine ending = _miniGamePanel->PlayEndAnimation(amount);
          co_await ending;
          _shownTotal = _miniGamePanel->ShownAmount();
        }
      }
    }
    _continuePressed = false;
    while (!_continuePressed) co_await NextFrame{};
  }
}

FrameRoutine MiniGame::Close() {
  _continuePressed = false;
  _atResult = false;
  _doubleRewardTask = nullptr;
  if (_miniGamePanel) _miniGamePanel->OnClose();
  _hookMiniGameEnd.Invoke();
  FrameRoutine flight = Fly(false);
  co_await flight;
  co_await WaitForSeconds{_model->AnimConfig->DelayBeforeTransition};
  if (_screen) _screen->SetActive(false);
  if (_model->BaseBGMClip) Zorbel::Audio::AudioManager::Instance().PlayBGM(_model->BaseBGMClip, 0.0f);
}

void MiniGame::OnWatchButtonPressed() {
  // One doubling per game: the backend's offer is used up by the first claim.
  if (!_atResult || _doubleRewardTask || _offerUsed) return;
  _offerUsed = true;
  // Without services of its own, the mini game uses the game's advert service and backend connector.
  Zorbel::Online::IAds& backend = Backend ? *Backend : Zorbel::Online::BackendConnector::Instance(scene());
  _doubleRewardTask = std::make_shared<DoubleRewardTask>(DOUBLE_REWARD_ADS_PLACEMENT_ID,
                                                         Ads ? Ads : ZorbelManagers::Of(scene()).AdsManager, backend);
  Zorbel::Task::TaskExtensions::Start(_doubleRewardTask);
}

void MiniGame::OnContinueButtonPressed() {
  // Ignored while the doubling claim runs: the backend pays, so its result must be shown.
  if (DoublingInFlight()) return;
  _continuePressed = true;
}
