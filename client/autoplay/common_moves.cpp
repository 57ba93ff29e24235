/*
 * Carries out the moves that are not tied to one screen by tapping through the hand and then
 * polling the scene until the effect shows or a time limit ends. Shown() is the pivot: it answers
 * NONE during a screen switch, and the switching moves use that to tell a transition from an
 * arrival. Moves that can bring up a panel finish with ClosePanels, so the next move finds the
 * screen free. Taps that count as a move are noted in the shared record.
 */
#include "autoplay/common_moves.h"

#include <string>

#include "common/common_v.h"
#include "common/daily_login_popup.h"
#include "platform/game_object.h"
#include "platform/graphics/screen.h"
#include "platform/scene.h"

namespace Autoplay {

using namespace Zorbel::Platform;

namespace {
constexpr const char* SWITCH_BUTTON = "Canvas/Screen/CommonUI/SwitchButton";

DailyLoginPopup* Popup(Engine& engine) { return engine.scene().FindObjectOfType<DailyLoginPopup>(true); }
}  // namespace

CommonV* CommonMoves::View() const { return _hand.engine().scene().FindObjectOfType<CommonV>(true); }

MainView CommonMoves::Shown() const {
  const CommonV* view = View();
  return view == nullptr || view->IsSwitching() ? MainView::NONE : view->ShownView();
}

bool CommonMoves::ErrorPanelShown() const { return _hand.Shown("Canvas/ErrorPanel"); }

// An empty button name taps the panel itself. The answer is true once the tap was made, even if
// the panel is still up when the 2 seconds end.
bool CommonMoves::TapPanelButton(const char* panel, const char* button) {
  GameObject* shown = _hand.Find(panel);
  if (shown == nullptr) return false;
  _hand.Wait(0.4f);  // the panel fades in before its buttons take taps
  GameObject* target = *button ? shown->Find(button) : shown;
  if (target == nullptr || !_hand.Tap(*target)) return false;
  _hand.Until([&] { return !_hand.Shown(panel); }, 2.0f);
  return true;
}

bool CommonMoves::ClosePanels() {
  bool closed = false;
  if (DailyLoginPopup* popup = Popup(_hand.engine()); popup != nullptr && popup->IsOpen()) {
    _hand.Wait(0.5f);
    _hand.Tap(Vector2{_hand.engine().screen().width() / 2.0f, _hand.engine().screen().height() / 2.0f});
    _hand.Until([&] { return !popup->IsOpen(); }, 3.0f);
    closed = true;
  }
  // The |= evaluates its right side each time, so every panel gets its try; with || the first one
  // closed would skip the rest.
  closed |= TapPanelButton("Canvas/LevelUpPanel", "LevelUpWindow/LevelUpContinue");
  closed |= TapPanelButton("Canvas/RatePanel", "RateWindow/RateNo");
  closed |= TapPanelButton("Canvas/FeedbackPanel", "FeedbackWindow/FeedbackNo");
  closed |= TapPanelButton(AWARD_PANEL, "");
  return closed;
}

bool CommonMoves::Switch() {
  const MainView from = Shown();
  if (from == MainView::NONE || !_hand.Tap(SWITCH_BUTTON)) return false;
  // NONE also differs from the starting view, so it is ruled out first; otherwise the start of the
  // transition would pass for the arrival.
  const bool switched = _hand.Until([&] { return Shown() != MainView::NONE && Shown() != from; }, 6.0f);
  if (switched) _record.Count("switch");
  return switched;
}

bool CommonMoves::SwitchWithTaps() {
  const MainView from = Shown();
  if (from == MainView::NONE || !_hand.Tap(SWITCH_BUTTON)) return false;
  std::uniform_real_distribution<float> x(0.0f, static_cast<float>(_hand.engine().screen().width()));
  std::uniform_real_distribution<float> y(0.0f, static_cast<float>(_hand.engine().screen().height()));
  // Taps 0 and 3 go to the switch button, the others to random points. The loop ends before six
  // taps if a view is shown again.
  for (int tap = 0; tap < 6 && Shown() == MainView::NONE; ++tap) {
    if (tap % 3 == 0) {
      _hand.Tap(SWITCH_BUTTON);
    } else {
      // Braces fix the order of the two draws, x before y, so the same random state gives the same
      // point.
      _hand.Tap(Vector2{x(_random), y(_random)});
    }
    _hand.Frames(6);
  }
  _hand.Until([&] { return Shown() != MainView::NONE; }, 6.0f);
  _record.Count("taps during a switch");
  return Shown() != from;
}

void CommonMoves::VisitSettings() {
  if (!_hand.Tap("Canvas/Screen/CommonUI/SettingsButton")) return;
  if (!_hand.Until([&] { return _hand.Shown("Canvas/SettingsPanel/SettingsWindow/SettingsClose"); }, 2.0f)) return;
  _hand.Wait(0.4f);
  // A switch flipped and flipped back: the player's settings stay as they were.
  const char* toggles[] = {"SoundToggle", "MusicToggle", "NotificationToggle"};
  const std::string toggle =
      std::string("Canvas/SettingsPanel/SettingsWindow/") + toggles[std::uniform_int_distribution<int>(0, 2)(_random)];
  _hand.Tap(toggle);
  _hand.Wait(0.2f);
  _hand.Tap(toggle);
  _hand.Wait(0.2f);
  _hand.Tap("Canvas/SettingsPanel/SettingsWindow/SettingsClose");
  _hand.Until([&] { return !_hand.Shown("Canvas/SettingsPanel/SettingsWindow"); }, 2.0f);
  _record.Count("settings");
}

void CommonMoves::DailyBonus() {
  if (!_hand.Tap("Canvas/Screen/CommonUI/DailyButton")) return;
  _record.Count("daily button");
  // The result is ignored: if no popup opens in 3 seconds, ClosePanels simply finds none to close.
  _hand.Until(
      [&] {
        DailyLoginPopup* popup = Popup(_hand.engine());
        return popup != nullptr && popup->IsOpen();
      },
      3.0f);
  ClosePanels();
}

bool CommonMoves::WatchAdvert(bool forCoins, bool last) {
  // The backend allows ten adverts a day: a player told so stops, keeping one for the end.
  if (_adverts >= MAX_ADVERTS && !last) return false;
  const std::string button = std::string("Canvas/Screen/CommonUI/") + (forCoins ? "AdsCoinButton" : "AdsSpinButton");
  if (!_hand.Tap(button)) return false;
  // Counted after the tap succeeded, so a hidden button does not use up the allowance.
  ++_adverts;
  _record.Count(forCoins ? "coin advert" : "spin advert");
  _hand.Wait(5.0f);  // the advert plays for a few seconds, then its reward flies in
  ClosePanels();
  return true;
}

}  // namespace Autoplay
