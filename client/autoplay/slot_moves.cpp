/*
 * Plays the slot screen by tapping its buttons and watching the machine's model for the effect. A
 * spin goes through two stages: a start that checks the bet and the state, then PlayOut(), which
 * runs frames until the machine rests. Tend() is called from inside the wait conditions, so mini
 * games and panels are handled while the wait goes on. Spin counts are read from the play record,
 * so its Observe() has to run in the frame loop behind the hand.
 */
#include "autoplay/slot_moves.h"

#include <string>

#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui/selectable.h"
#include "slot/mini_game.h"
#include "slot/slot_hud.h"
#include "slot/slot_machine_m.h"
#include "slot/slot_machine_v.h"

namespace Autoplay {

using namespace Zorbel::Platform;

namespace {
constexpr const char* SLOT = "Canvas/Screen/SlotScreen/";
std::string SlotPath(const std::string& element) { return SLOT + element; }
}  // namespace

SlotMachineM* SlotMoves::Model() const { return _hand.engine().scene().FindObjectOfType<SlotMachineM>(true); }

bool SlotMoves::AtRest() const {
  const SlotMachineM* model = Model();
  // With no model there is nothing to wait for, so it counts as at rest and PlayOut() ends at
  // once. IDLE alone is not enough, since an award may still be running.
  return model == nullptr || model->State == nullptr ||
         (model->State->Value() == SlotMachineState::IDLE && !model->IsAwarding);
}

bool SlotMoves::CanSpin() const {
  const SlotMachineM* model = Model();
  // The bet multiplier is the price in spins: at a bet of 3, two spins left are too few.
  return model != nullptr && model->PlayerSpins->Value() >= model->BetMultiplier->Value();
}

void SlotMoves::ChangeBet() {
  const SlotHud* hud = _hand.engine().scene().FindObjectOfType<SlotHud>(true);
  if (hud == nullptr || hud->OfferedBets().size() < 2) return;
  // With 4 offered bets this gives 1 to 3 taps, one short of the full round that would end on the
  // bet it started from.
  const int taps = std::uniform_int_distribution<int>(1, static_cast<int>(hud->OfferedBets().size()) - 1)(_random);
  for (int tap = 0; tap < taps; ++tap) {
    _hand.Tap(SlotPath("BetButton"));
    _hand.Frames(2);
  }
  _record.Count("bet change");
}

bool SlotMoves::Spin() {
  // About one spin in four changes the bet first.
  if (std::uniform_int_distribution<int>(0, 3)(_random) == 0) ChangeBet();
  return Start() && PlayOut();
}

bool SlotMoves::Start() {
  // A bet above the spins left: round the bet button's choices to one the spins allow.
  for (int tap = 0; tap < 8 && !CanSpin(); ++tap) {
    _hand.Tap(SlotPath("BetButton"));
    _hand.Frames(2);
  }
  // Eight taps may not have reached a bet the spins allow, so this is checked again before SPIN is
  // tapped.
  if (!CanSpin() || !AtRest()) return false;
  _hand.Tap(SlotPath("SpinButton"));
  // Waits for the machine to leave rest. Without this, PlayOut() could find it still resting and
  // end before the spin began.
  return _hand.Until([&] { return !AtRest(); }, 1.0f);
}

bool SlotMoves::TwoFingerSpin() {
  GameObject* spin = _hand.Find(SlotPath("SpinButton"));
  // The bet button shows from its unlock level on; before it, both fingers land on SPIN.
  GameObject* bet = _hand.Find(SlotPath("BetButton"));
  if (bet == nullptr) bet = spin;
  if (spin == nullptr || !CanSpin() || !AtRest()) return false;
  const auto spinPoint = _hand.PointOf(*spin);
  const auto betPoint = _hand.PointOf(*bet);
  if (!spinPoint || !betPoint) return false;
  // Fingers 1 and 2 are separate from finger 0, which plain taps use. Finger 1 is still down when
  // finger 2 presses and lifts.
  _hand.Press(*spinPoint, 1);
  _hand.Press(*betPoint, 2);
  _hand.Release(*betPoint, 2);
  _hand.Release(*spinPoint, 1);
  _record.Count("two fingers on the slot");
  return PlayOut();
}

bool SlotMoves::AutoSpin(int spins) {
  const SlotMachineM* model = Model();
  if (model == nullptr || model->PlayerLevel->Value() < model->SpinLockLvlReq->Value() || !CanSpin()) return false;
  GameObject* button = _hand.Find(SlotPath("SpinButton"));
  if (button == nullptr) return false;
  const auto point = _hand.PointOf(*button);
  _hand.Press(*point);
  // Turns the lock time into frames at 60 per second, with two to spare: 1.5 seconds becomes 92
  // frames.
  _hand.Frames(static_cast<int>(model->SpinLockTime->Value() * 60) + 2);
  _hand.Release(*point);
  // The hold did not lock, but it may have started an ordinary spin, so that is played out and no
  // auto spin is counted.
  if (!model->IsSpinLock->Value()) return PlayOut();
  _record.Count("auto spin");
  // The record counts the whole run, so the target is relative: starting at 12 with 5 spins asked,
  // the wait ends at 17. It also ends if the lock drops or after 120 game seconds.
  const int start = _record.Spins();
  _hand.Until(
      [&] {
        Tend();
        return _record.Spins() - start >= spins || !model->IsSpinLock->Value();
      },
      120.0f);
  // A touch stops auto spin; the spin under way plays out.
  if (model->IsSpinLock->Value()) _hand.Tap(*point);
  return PlayOut();
}

bool SlotMoves::PlayOut(float seconds) {
  return _hand.Until(
      [&] {
        // Tend() can run frames of its own while it waits or taps, and that time counts towards
        // the limit.
        Tend();
        return AtRest();
      },
      seconds);
}

void SlotMoves::Tend() {
  TendMiniGame();
  if (_hand.Shown(CommonMoves::AWARD_PANEL) || _hand.Shown("Canvas/LevelUpPanel")) _common.ClosePanels();
}

void SlotMoves::TendMiniGame() {
  const SlotMachineV* view = _hand.engine().scene().FindObjectOfType<SlotMachineV>(true);
  MiniGame* game = view != nullptr ? view->_miniGame : nullptr;
  if (game == nullptr || !game->IsRunning()) return;
  // Taps at most one cannon per call and returns, so the game's state is read afresh before the
  // next one.
  if (game->IsInMiniGame()) {
    for (std::size_t i = 0; i < game->_cannons.size(); ++i) {
      if (!game->_cannons[i]->HasClicked()) {
        _hand.Wait(0.3f);
        _hand.Tap(SlotPath("MiniGameScreen/Cannon" + std::to_string(i)));
        return;
      }
    }
  }
  // While a doubling request is under way the result panel is left alone, so that it isn't tapped
  // twice.
  if (!game->IsAtResult() || game->DoublingInFlight()) return;
  _hand.Wait(0.5f);
  // Doubling is chosen half the time, and only while its button can be pressed.
  const bool doubling =
      game->_miniGamePanel->_adButton->interactable && std::uniform_int_distribution<int>(0, 1)(_random) == 0;
  _hand.Tap(
      SlotPath(doubling ? "MiniGameScreen/ResultPanel/DoubleButton" : "MiniGameScreen/ResultPanel/ContinueButton"));
  _record.Count(doubling ? "mini game doubled" : "mini game");
  _hand.Wait(doubling ? 4.0f : 0.5f);
}

}  // namespace Autoplay
