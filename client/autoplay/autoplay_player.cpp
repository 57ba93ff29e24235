#include "autoplay/autoplay_player.h"

#include <fmt/format.h>

#include <sstream>

#include "platform/engine.h"
#include "platform/scene.h"
#include "scenes/game_scenes.h"
#include "slot/slot_machine_m.h"

namespace Autoplay {

namespace {
// Game seconds the closing steps may take after the play time: the spin under way, the backend's
// answers to what is queued, and the check.
constexpr double CLOSING_SECONDS = 180.0;
// A backlog of building actions drains one batching window at a time.
constexpr float SETTLE_SECONDS = 60.0f;
}  // namespace

AutoplayPlayer::AutoplayPlayer(Zorbel::Platform::Engine& engine, GameScenes::SharedAssets& assets,
                               AutoplaySettings settings, PlayerHand::Advance frame)
    : _engine(engine),
      _assets(assets),
      _settings(std::move(settings)),
      _frame(std::move(frame)),
      _random(_settings.seed),
      _record(assets),
      _hand(
          engine, [this] { return Frame(); }, _settings.seconds),
      _common(_hand, _record, _random),
      _slot(_hand, _common, _record, _random),
      _park(_hand, _common, _record, _random) {}

bool AutoplayPlayer::Frame() {
  if (!_frame()) return false;
  _record.Observe(_slot.AtRest());
  const int minute = static_cast<int>(_hand.PlayedSeconds() / 60.0);
  if (minute > _minutesShown) {
    _minutesShown = minute;
    _record.SetBuildingLevels(_park.CountsByLevel());
    _settings.print(_record.ProgressLine(minute));
  }
  return true;
}

bool AutoplayPlayer::ReachTheGame() {
  if (!_hand.Until([&] { return _engine.scene().name() == GameScenes::MAIN_SCENE; }, 30.0f)) return false;
  if (!_hand.Until([&] { return _common.Shown() == MainView::SLOTMACHINE && _slot.Model() != nullptr; }, 10.0f)) {
    return false;
  }
  // The daily popup opens a moment after the first view is in.
  _hand.Wait(2.0f);
  _common.ClosePanels();
  return true;
}

int AutoplayPlayer::Play() {
  if (!ReachTheGame()) {
    _settings.print("the game's main scene was not reached");
    return 1;
  }
  while (!_hand.OutOfTime() && !_common.ErrorPanelShown()) {
    _common.ClosePanels();
    switch (_common.Shown()) {
      case MainView::SLOTMACHINE:
        SlotTurn();
        break;
      case MainView::THEMEPARK:
        ParkTurn();
        break;
      default:
        _hand.Frames(1);
    }
  }
  if (_common.ErrorPanelShown()) _settings.print("the error panel is shown; the player stops there");
  ComeToRest();
  _record.SetBuildingLevels(_park.CountsByLevel());
  std::istringstream summary(_record.Summary());
  for (std::string line; std::getline(summary, line);) _settings.print(line);
  _agreement = CheckAgreement(_hand, _assets, _park.OwnedCounts());
  if (!_agreement.answered) _settings.print("agreement: the backend did not answer");
  for (const auto& difference : _agreement.differences) _settings.print("agreement: differs: " + difference);
  if (_agreement.Agrees()) _settings.print("agreement: client and backend agree");
  if (_settings.quitMidCascade && !_common.ErrorPanelShown()) QuitMidCascade();
  return _agreement.Agrees() ? 0 : 1;
}

void AutoplayPlayer::SlotTurn() {
  const int roll = Roll();
  if (!_slot.CanSpin()) {
    // Out of spins: an advert for more, the park, or a wait for the recharge.
    if (roll < 40 && _common.WatchAdvert(false)) return;
    if (roll < 80 && _common.Switch()) return;
    _hand.Wait(5.0f);
    return;
  }
  // Every run presses SPIN and the bet with two fingers at least once, the first time it can spin.
  const bool twoFingersPlayed = _record.Moves("two fingers on the slot") > 0;
  if (roll < 49 && twoFingersPlayed) {
    _slot.Spin();
  } else if (roll < 56 || !twoFingersPlayed) {
    _slot.TwoFingerSpin();
  } else if (roll < 64) {
    _slot.AutoSpin(std::uniform_int_distribution<int>(2, 6)(_random));
  } else if (roll < 67) {
    _common.WatchAdvert(false);
  } else if (roll < 70) {
    _common.WatchAdvert(true);
  } else if (roll < 73) {
    _common.DailyBonus();
  } else if (roll < 75) {
    _common.VisitSettings();
  } else if (roll < 79) {
    _common.SwitchWithTaps();
  } else {
    _common.Switch();
  }
}

void AutoplayPlayer::ParkTurn() {
  const int roll = Roll();
  if (roll < 72) {
    if (!_park.Act()) _hand.Frames(10);
  } else if (roll < 86) {
    ParkMoveThenLeave(Roll());
  } else if (roll < 89) {
    _common.SwitchWithTaps();
  } else {
    _common.Switch();
  }
}

void AutoplayPlayer::ParkMoveThenLeave(int roll) {
  if (!_park.Act()) return;
  if (roll < 50) {
    _record.Count("spin within the batching window");
    if (_common.Switch()) _slot.Spin();
  } else if (roll < 75) {
    _record.Count("advert with actions queued");
    _common.WatchAdvert(true);
  } else {
    _record.Count("daily bonus with actions queued");
    _common.DailyBonus();
  }
}

void AutoplayPlayer::ComeToRest() {
  _hand.ExtendBy(CLOSING_SECONDS);
  if (SlotMachineM* model = _slot.Model(); model != nullptr && model->IsSpinLock->Value()) {
    _hand.Tap(*_hand.PointOf(*_hand.Find("Canvas/Screen/SlotScreen/SpinButton")));
  }
  _slot.PlayOut();
  _park.Settle(SETTLE_SECONDS);
  // Level-up rewards are paid on the slot screen: the player ends there.
  if (_common.Shown() == MainView::THEMEPARK) _common.Switch();
  _slot.PlayOut();
  _hand.Wait(2.0f);
  _common.ClosePanels();
  _park.Settle(SETTLE_SECONDS);
}

void AutoplayPlayer::QuitMidCascade() {
  // The run may end in the park: the player goes back to the machine to spin once more.
  if (_common.Shown() != MainView::SLOTMACHINE) _common.Switch();
  if (_common.Shown() != MainView::SLOTMACHINE) {
    _settings.print("the slot screen could not be reached to quit during a cascade");
    return;
  }
  if (!_slot.Start()) {
    _common.WatchAdvert(false, true);
    if (!_slot.Start()) {
      _settings.print("no spin could be started to quit during its cascade");
      return;
    }
  }
  if (!_hand.Until([&] { return _slot.Model()->State->Value() == SlotMachineState::CLEAR; }, 10.0f)) {
    return;
  }
  _settings.print("quitting while a spin's cascade plays");
  _engine.application().Quit();
  _hand.Frames(1);
}

}  // namespace Autoplay
