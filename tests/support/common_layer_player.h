#pragma once
// What a player does about the common layer while playing one screen in a whole-game test: at the start
// the game opens on the slot screen and a first start of the day shows the daily popup (a tap closes
// it); a level-up opens the level-up panel over everything, and at its level the rating prompt and then
// the feedback prompt (Continue, or "not now", closes them). Every tap goes through the pointer input.
#include <functional>

#include "common/common_v.h"
#include "common/daily_login_popup.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/graphics/screen.h"
#include "platform/input/pointer_input.h"
#include "platform/scene.h"
#include "platform/transform.h"
#include "platform/ui/rect_transform.h"

namespace test_support {

class CommonLayerPlayer {
 public:
  using Runner = std::function<bool(const std::function<bool()>& done, float seconds)>;

  // `runUntil` ticks the game until `done` or the game seconds run out.
  CommonLayerPlayer(Zorbel::Platform::Engine& engine, Zorbel::Platform::PointerInput& input, Runner runUntil)
      : _engine(engine), _input(input), _runUntil(std::move(runUntil)) {}

  // Waits for the slot screen and closes the daily popup when it opens.
  bool ReachTheSlotScreen() {
    if (!_runUntil([&] { return View() && View()->ShownView() == MainView::SLOTMACHINE && !View()->IsSwitching(); },
                   5.0f)) {
      return false;
    }
    if (_runUntil([&] { return PopupOpen(); }, 2.0f)) {
      Wait(0.5f);
      Tap({_engine.screen().width() / 2.0f, _engine.screen().height() / 2.0f});
      if (!_runUntil([&] { return !PopupOpen(); }, 3.0f)) return false;
      Wait(0.5f);
    }
    // The daily bonus (and any level-up reward) is collected from the slot screen's award panel.
    ClosePanels();
    return true;
  }

  // Taps the switch button and waits until the park is shown.
  bool SwitchToThePark() { return SwitchTo(MainView::THEMEPARK); }
  // Taps the switch button and waits until the slot screen is shown.
  bool SwitchToTheSlotScreen() { return SwitchTo(MainView::SLOTMACHINE); }

  // On the slot screen: waits a moment for the award panel (level-up rewards, the daily bonus) and
  // collects every award it shows, one tap each; whether the panel is closed at the end.
  bool CollectSlotAwards() {
    Zorbel::Platform::GameObject* panel = _engine.scene().Find(SLOT_AWARD_PANEL);
    if (panel == nullptr) return true;
    _runUntil([&] { return panel->activeInHierarchy(); }, 2.0f);
    for (int award = 0; award < 12 && panel->activeInHierarchy(); ++award) {
      Wait(0.5f);
      Tap(CentreOf(*panel));
      _runUntil([&] { return !panel->activeInHierarchy(); }, 1.0f);
      _runUntil([&] { return panel->activeInHierarchy(); }, 0.5f);
    }
    return !panel->activeInHierarchy();
  }

  // Closes the panels a level-up opened; then, while one is still fading in over `point`, waits and
  // closes it too, so a press meant for the screen below reaches it.
  void ClearTheWayTo(Zorbel::Platform::Vector2 point) {
    for (int attempt = 0; attempt < 4; ++attempt) {
      ClosePanels();
      if (!UnderAPanel(_input.Raycast(point).object)) return;
      Wait(0.5f);
    }
  }

  void ClosePanels() {
    const struct {
      const char* panel;
      const char* button;
    } panels[] = {{"Canvas/LevelUpPanel", "LevelUpWindow/LevelUpContinue"},
                  {"Canvas/RatePanel", "RateWindow/RateNo"},
                  {"Canvas/FeedbackPanel", "FeedbackWindow/FeedbackNo"},
                  {SLOT_AWARD_PANEL, ""}};
    for (const auto& [path, buttonPath] : panels) {
      Zorbel::Platform::GameObject* panel = _engine.scene().Find(path);
      if (panel == nullptr || !panel->activeInHierarchy()) continue;
      Wait(0.5f);
      // The slot screen's award panel is its own button.
      if (Zorbel::Platform::GameObject* button = *buttonPath ? panel->Find(buttonPath) : panel) {
        Tap(CentreOf(*button));
        _runUntil([&] { return !panel->activeInHierarchy(); }, 2.0f);
      }
    }
  }

 private:
  static constexpr const char* SLOT_AWARD_PANEL = "Canvas/Screen/SlotPanels/AwardPanel";
  bool SwitchTo(MainView view) {
    Zorbel::Platform::GameObject* toggle = _engine.scene().Find("Canvas/Screen/CommonUI/SwitchButton");
    if (toggle == nullptr) return false;
    // A switch is refused while the machine is busy (a gate upgrade after a level-up, awards on their
    // way): a player taps again a moment later.
    for (int attempt = 0; attempt < 8; ++attempt) {
      Tap(CentreOf(*toggle));
      if (!_runUntil([&] { return View()->IsSwitching() || View()->ShownView() == view; }, 1.0f)) continue;
      return _runUntil([&] { return View()->ShownView() == view && !View()->IsSwitching(); }, 5.0f);
    }
    return false;
  }
  CommonV* View() const { return _engine.scene().FindObjectOfType<CommonV>(true); }
  bool PopupOpen() const {
    auto* popup = _engine.scene().FindObjectOfType<DailyLoginPopup>(true);
    return popup && popup->IsOpen();
  }
  bool UnderAPanel(Zorbel::Platform::GameObject* object) const {
    for (const char* path : {"Canvas/LevelUpPanel", "Canvas/RatePanel", "Canvas/FeedbackPanel", SLOT_AWARD_PANEL}) {
      Zorbel::Platform::GameObject* panel = _engine.scene().Find(path);
      for (Zorbel::Platform::GameObject* o = object; panel != nullptr && o != nullptr;
           o = o->transform().parent() ? &o->transform().parent()->gameObject() : nullptr) {
        if (o == panel) return true;
      }
    }
    return false;
  }
  static Zorbel::Platform::Vector2 CentreOf(Zorbel::Platform::GameObject& object) {
    const auto corners = object.GetComponent<Zorbel::Platform::RectTransform>()->GetWorldCorners();
    return {(corners[0].x + corners[2].x) / 2.0f, (corners[0].y + corners[2].y) / 2.0f};
  }
  void Tap(Zorbel::Platform::Vector2 at) {
    _input.PointerDown(0, at);
    _input.PointerUp(0, at);
  }
  void Wait(float seconds) {
    _runUntil([] { return false; }, seconds);
  }

  Zorbel::Platform::Engine& _engine;
  Zorbel::Platform::PointerInput& _input;
  Runner _runUntil;
};

}  // namespace test_support
