/*
 * Plays the mini game as one chain of frame routines: TriggerMiniGame fixes the prize and its
 * portions, then awaits the flight, intro, picks, result, double offer and close in turn. Taps and
 * button presses do not drive the flow themselves; they set members such as _pickedCannon,
 * _continuePressed and _doubleRewardTask, which the waiting routine polls each frame. Flags such
 * as _isInMiniGame and _atResult decide which input counts in which phase. Cannons and panel reach
 * the game only through hooks and static events, so InitView has to run before the first game.
 */
#include "slot/mini_game.h"

#include <array>
#include <cstdint>
#include <string_view>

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

// Static, so a listener hears the presses of every panel and has to remove itself before it is
// destroyed.
Zorbel::Base::ZbEvent<> MiniGamePanel::OnContinuePressedEvent;
Zorbel::Base::ZbEvent<> MiniGamePanel::OnWatchAdPressedEvent;
Zorbel::Base::ZbEvent<BigInteger> MiniGame::DoubleRewardReceivedEvent;

namespace {

// Counts up to a quadrillion coins are worked out in 64 bits (the difference times kSteps still fits).
constexpr int64_t kMostCountedIn64Bits = 1'000'000'000'000'000;

// Negative values are left to BigInteger because GroupedDigits writes no sign.
bool CountedIn64Bits(const BigInteger& value) { return value >= 0 && value <= kMostCountedIn64Bits; }

// `value` with "," between groups of three digits, as BigInteger::ToGroupedString writes it, in `out`.
std::string_view GroupedDigits(int64_t value, std::array<char, 32>& out) {
  // Digits are collected from the last to the first and written out in reverse. For 1234567 a
  // comma follows the digits at i = 6 and i = 3, which gives 1,234,567.
  std::array<char, 20> digits{};
  int count = 0;
  // The body runs at least once, so 0 is written as "0" and not as an empty text.
  do {
    digits[static_cast<size_t>(count++)] = static_cast<char>('0' + value % 10);
    value /= 10;
  } while (value > 0);
  size_t at = 0;
  for (int i = count - 1; i >= 0; --i) {
    out[at++] = digits[static_cast<size_t>(i)];
    if (i > 0 && i % 3 == 0) out[at++] = ',';
  }
  // The view points into the caller's buffer and holds only until that buffer is written again.
  return {out.data(), at};
}

// Shows `from` rising to `to` over `seconds`, then `to` exactly (grouped digits). Counts of everyday
// sizes make no heap numbers or strings on the way.
FrameRoutine CountUpText(Zorbel::Platform::Text& text, BigInteger from, BigInteger to, float seconds) {
  constexpr int kSteps = 1000;
  // Decided once for the whole count: values on the way lie between the two ends, so they fit
  // whenever both ends do.
  const bool in64Bits = CountedIn64Bits(from) && CountedIn64Bits(to);
  const int64_t from64 = in64Bits ? from.ToInt64() : 0;
  const int64_t to64 = in64Bits ? to.ToInt64() : 0;
  std::array<char, 32> shown{};
  // With seconds at 0 or below the loop is skipped, which also avoids the division by it; the
  // final text is then set at once.
  for (float elapsed = 0.0f; elapsed < seconds;) {
    // Progress is cut to whole thousandths so that the amounts are worked out in integers: from 0
    // to 2500, halfway gives step 500 and shows 1250.
    const int step = static_cast<int>(elapsed / seconds * kSteps);
    if (in64Bits)
      text.SetText(GroupedDigits(from64 + (to64 - from64) * step / kSteps, shown));
    else
      text.SetText((from + (to - from) * BigInteger(step) / BigInteger(kSteps)).ToGroupedString());
    co_await NextFrame{};
    elapsed += text.engine().clock().deltaTime();
  }
  text.SetText(to.ToGroupedString());
}

}  // namespace

// --- one cannon ---

void MiniGamePicker::OnPointerClick() {
  // A tap is only a request. The cannon counts as fired once the game answers with OnWin or
  // OnLose, so a tap the game ignores can be repeated.
  if (!_hasClicked) _hookCannonClicked.Invoke(gameObject());
}

void MiniGamePicker::OnWin() {
  Play(_model ? _model->MGPickClip : nullptr);
  _hasClicked = true;
  _hookCannonValidClick.Invoke();
  // Runs beside the game's own pick delays; OnWin returns without waiting for the animation.
  StartCoroutine(Win());
}

void MiniGamePicker::OnLose() {
  Play(_model ? _model->MGPickClip : nullptr);
  _hasClicked = true;
  _hookCannonValidClick.Invoke();
  StartCoroutine(Lose());
}

// Only tells the cannons that have not fired; _hasClicked stays as it is, and later taps are
// turned away by the game's _isInMiniGame check.
void MiniGamePicker::DisableClick() {
  if (!_hasClicked) _hookCannonDisableClick.Invoke();
}

void MiniGamePicker::OnReset() {
  _hasClicked = false;
  _hookCannonReset.Invoke();
}

FrameRoutine MiniGamePicker::Win() {
  // With the default delays the win sound comes 0.4 seconds after the pick and the burst at 0.9
  // seconds.
  co_await WaitForSeconds{_delayWin};
  Play(_model ? _model->MGWinClip : nullptr);
  _hookCannonFull.Invoke();
  co_await WaitForSeconds{_fireworkTime};
  Play(_model ? _model->MGExplodeClip : nullptr);
}

FrameRoutine MiniGamePicker::Lose() {
  co_await WaitForSeconds{_delayLose};
  Play(_model ? _model->MGLoseClip : nullptr);
  _hookCannonEmpty.Invoke();
}

void MiniGamePicker::Play(const Zorbel::Platform::AudioClip* clip) const {
  if (clip) Zorbel::Audio::AudioManager::Instance().PlayEffect(clip, true, false);
}

// --- the result panel ---

void MiniGamePanel::Init() {
  // Init runs at the result of each game. Without this flag the second game would add the
  // listeners again and one press would raise its event twice.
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
  // The last game may have left the button disabled after its doubling.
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
  // Stored before the count-up, so ShownAmount() is right even when there is no amount text. Extra
  // coins of 300 give 600.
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
  // Named by object and method so that the destructor can remove the same listener; the static
  // events outlive this game and would otherwise call into a destroyed object.
  MiniGamePanel::OnWatchAdPressedEvent.AddListener({this, &MiniGame::OnWatchButtonPressed});
  MiniGamePanel::OnContinuePressedEvent.AddListener({this, &MiniGame::OnContinueButtonPressed});
}

MiniGame::~MiniGame() {
  if (!_bound) return;
  _bound = false;
  MiniGamePanel::OnWatchAdPressedEvent.RemoveListener({this, &MiniGame::OnWatchButtonPressed});
  MiniGamePanel::OnContinuePressedEvent.RemoveListener({this, &MiniGame::OnContinueButtonPressed});
}

// Needs _model set. Each phase is awaited to its end before the next starts, and _running covers
// the whole span from the first hook to the end of Close.
FrameRoutine MiniGame::TriggerMiniGame(int miniRtp, int miniRatePercentage) {
  SlotMachineM& model = *_model;
  _running = true;
  _hookMiniGameStart.Invoke();
  if (model.MiniGameBGMClip) Zorbel::Audio::AudioManager::Instance().PlayBGM(model.MiniGameBGMClip, 0.0f);
  if (_screen) {
    _screen->SetActive(true);
    if (auto* rect = _screen->GetComponent<Zorbel::Platform::RectTransform>()) rect->SetAnchoredPosition(_cameraOffset);
  }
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
  MiniGameEvent.Invoke(miniRatePercentage > 99 ? 1 : 0, prize.PlayerReturns);
  // Must come before Picks, which reads entries 0 to 2 of the list. _miniGameMaxChances therefore
  // has to be 3: with fewer entries the lookup throws, with more the collected coins fall short of
  // the prize.
  MiniGamePortions::Draw(model.MiniGamePortionsList, *model.MiniGamePortionTable, *model.MiniGamePortionWeightage,
                         *model.MiniGamePortion, prize.PlayerReturns, miniRatePercentage, _miniGameMaxChances,
                         engine().random());
  _coinsCollected = BigInteger(0);
  _shownTotal = BigInteger(0);
  // Opens the one advert offer of this game again; OnWatchButtonPressed uses it up.
  _offerUsed = false;
  const bool showBet = bet > 1;
  FrameRoutine flight = Fly(true);
  co_await flight;
  FrameRoutine intro = Intro(prize.PossibleReturns, showBet);
  co_await intro;
  FrameRoutine picks = Picks();
  co_await picks;
  // The portions add up to the prize without the bet, which is applied only here: a prize of 500
  // at bet 3 is counted to 500 first and then to 1500.
  FrameRoutine result = Result(prize.PlayerReturns * BigInteger(bet), showBet);
  co_await result;
  FrameRoutine offer = DoubleOffer();
  co_await offer;
  FrameRoutine close = Close();
  co_await close;
  _running = false;
}

FrameRoutine MiniGame::Fly(bool up) {
  if (_cameraRig == nullptr) co_return;
  // The camera rises to the game (the rig moves the other way) and comes back down, easing in and out.
  const Zorbel::Platform::Vector2 rest{};
  const Zorbel::Platform::Vector2 atGame{-_cameraOffset.x, -_cameraOffset.y};
  const Zorbel::Platform::Vector2 from = up ? rest : atGame;
  const Zorbel::Platform::Vector2 to = up ? atGame : rest;
  for (float elapsed = 0.0f; elapsed < _flightTime; elapsed += engine().clock().deltaTime()) {
    const float t = elapsed / _flightTime;
    // Slow at both ends, fastest in the middle: a quarter of the time covers about 0.16 of the
    // way, half the time exactly half.
    const float eased = t * t * (3.0f - 2.0f * t);
    _cameraRig->SetAnchoredPosition({from.x + (to.x - from.x) * eased, from.y + (to.y - from.y) * eased});
    co_await NextFrame{};
  }
  // The loop ends before t reaches 1, so the end position is set exactly; a flight time of 0 jumps
  // straight here.
  _cameraRig->SetAnchoredPosition(to);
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
  // Taps count from here on; UIMiniGamePicked drops those made during the flight and the intro.
  _isInMiniGame = true;
}

FrameRoutine MiniGame::Picks() {
  const SlotMachineAnimationConfig& timings = *_model->AnimConfig;
  // A tap that arrived while the last pick animated is forgotten.
  _pickedCannon = nullptr;
  for (std::size_t tapUsed = 0; tapUsed < 3; ++tapUsed) {
    while (_pickedCannon == nullptr) co_await NextFrame{};
    // Keeps UIMiniGamePicked from replacing _pickedCannon during the waits below.
    _pickAnimating = true;
    if (_miniGameChances[tapUsed]) _miniGameChances[tapUsed]->SetActive(false);
    // The portion belongs to the number of the pick, not to the cannon: whichever cannon is tapped
    // first reveals entry 0.
    const BigInteger portion = _model->MiniGamePortionsList.at(tapUsed);
    if (portion > 0) {
      _pickedCannon->OnWin();
      // Raised as the third pick starts to animate; _isInMiniGame stays true until that animation
      // is over.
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
    // Choice and lock are cleared together with no wait between them, so the next tap starts from
    // a clean state.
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
  // Only notes the choice; Picks notices it on a later frame and fires the cannon.
  _pickedCannon = cannonObject.GetComponent<MiniGamePicker>();
  if (_pickedCannon) _pickedCannon->_model = _model;
}

FrameRoutine MiniGame::Result(BigInteger finalAmount, bool showBet) {
  const SlotMachineAnimationConfig& timings = *_model->AnimConfig;
  if (_miniGameCoinPortionText) _miniGameCoinPortionText->SetText("0");
  co_await WaitForSeconds{timings.DelayBeforeFinalResults};
  _hookPlayerPicked.Invoke();
  if (_miniGamePanel) _miniGamePanel->Init();
  // Without a panel amount text the result is counted in the portion text, and without either only
  // the waits and totals remain.
  Zorbel::Platform::Text* total =
      _miniGamePanel && _miniGamePanel->_amountText ? _miniGamePanel->_amountText : _miniGameCoinPortionText;
  if (total) {
    FrameRoutine counting = CountUpText(*total, BigInteger(0), _coinsCollected, timings.AnimTimeFinalResults);
    co_await counting;
  }
  // Set apart from the texts, so ShownTotal() is right even when there is nothing to count in.
  _shownTotal = _coinsCollected;
  // At bet 1 the final amount equals the collected coins, so the second count would not move.
  if (showBet) {
    co_await WaitForSeconds{timings.DelayBeforeBetCalculations};
    if (total) {
      FrameRoutine counting = CountUpText(*total, _coinsCollected, finalAmount, timings.AnimTimeFinalPlusBetResults);
      co_await counting;
    }
    _shownTotal = finalAmount;
  }
  co_await WaitForSeconds{timings.DelayBeforeTapPrompt};
  // The panel is already open during the counts and Continue may have been pressed then; clearing
  // it here lets only a press made at the finished result close the game.
  _continuePressed = false;
  _atResult = true;
}

bool MiniGame::DoublingInFlight() const { return _doubleRewardTask && _doubleRewardTask->IsRunning(); }

// Waits for Continue or for a finished doubling task, whichever comes first. Without a task it
// returns and the game closes; after a doubling, failed or not, it waits for a new Continue.
FrameRoutine MiniGame::DoubleOffer() {
  while (!_continuePressed && !(_doubleRewardTask && !_doubleRewardTask->IsRunning())) co_await NextFrame{};
  if (_doubleRewardTask) {
    // The local pointer keeps the finished task alive while its result is handled. The member is
    // emptied, but _offerUsed still blocks a second advert.
    std::shared_ptr<DoubleRewardTask> task = std::move(_doubleRewardTask);
    _doubleRewardTask = nullptr;
    if (_miniGamePanel) _miniGamePanel->DisableAdButton();
    if (task->HasError()) {
      // No doubling: the game stays usable and closes on Continue.
      Zorbel::Base::ZbLog::Error(std::string("double reward failed: ") + task->Error()->what());
    } else {
      const BigInteger amount = task->GetResult();
      // The −1 of an answer without an amount ends here: no event, no sound, no count-up.
      if (amount > 0) {
        // Raised before the count-up, so the extra coins are reported without waiting for the
        // animation.
        DoubleRewardReceivedEvent.Invoke(amount);
        if (_model->MGDoubleRewardClip)
          Zorbel::Audio::AudioManager::Instance().PlayEffect(_model->MGDoubleRewardClip, true, false);
        if (_miniGamePanel) {
          FrameRoutine ending = _miniGamePanel->PlayEndAnimation(amount);
          co_await ending;
          _shownTotal = _miniGamePanel->ShownAmount();
        }
      }
    }
    // Drops a Continue pressed during the count-up, which would close the panel as soon as the
    // amount is reached.
    _continuePressed = false;
    while (!_continuePressed) co_await NextFrame{};
  }
}

FrameRoutine MiniGame::Close() {
  _continuePressed = false;
  // Cleared before the first wait, so an advert press during the flight back starts no task.
  _atResult = false;
  _doubleRewardTask = nullptr;
  auto& audio = Zorbel::Audio::AudioManager::Instance();
  audio.BGMFadeOut(_musicFadeTime);
  if (_miniGamePanel) _miniGamePanel->OnClose();
  _hookMiniGameEnd.Invoke();
  FrameRoutine flight = Fly(false);
  co_await flight;
  co_await WaitForSeconds{_model->AnimConfig->DelayBeforeTransition};
  // Hidden only after the flight and the delay, so the game stays visible while the camera leaves
  // it.
  if (_screen) _screen->SetActive(false);
  if (_model->BaseBGMClip) {
    audio.PlayBGM(_model->BaseBGMClip, 0.0f);
    audio.BGMFadeIn(_musicFadeTime);
  }
}

void MiniGame::OnWatchButtonPressed() {
  // One doubling per game: the backend's offer is used up by the first claim.
  if (!_atResult || _doubleRewardTask || _offerUsed) return;
  // Stays set after the task is forgotten, until the next TriggerMiniGame.
  _offerUsed = true;
  // Without services of its own, the mini game uses the game's advert service and backend connector.
  Zorbel::Online::IAds& backend = Backend ? *Backend : Zorbel::Online::BackendConnector::Instance(scene());
  // Kept in the member for DoubleOffer to poll, and for DoublingInFlight to hold back Continue
  // while it runs.
  _doubleRewardTask = std::make_shared<DoubleRewardTask>(DOUBLE_REWARD_ADS_PLACEMENT_ID,
                                                         Ads ? Ads : ZorbelManagers::Of(scene()).AdsManager, backend);
  Zorbel::Task::TaskExtensions::Start(_doubleRewardTask);
}

void MiniGame::OnContinueButtonPressed() {
  // Ignored while the doubling claim runs: the backend pays, so its result must be shown.
  if (DoublingInFlight()) return;
  _continuePressed = true;
}
