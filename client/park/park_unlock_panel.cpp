/*
 * Fills the panel with the merge result and runs a coroutine that pops it in and hides it after
 * ShowTime.
 */
#include "park/park_unlock_panel.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/game_object.h"
#include "platform/transform.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"

using namespace Zorbel::Platform;

void UIUnlockPanel::SetBuildingVisual(const Sprite* oldVisual, const Sprite* newVisual) {
  if (_newbuildingIcon) _newbuildingIcon->sprite = newVisual;
  for (Image* icon : _oldBuildingIcons) icon->sprite = oldVisual;
}

void UIUnlockPanel::Show(const std::string& name, int xp) {
  if (_panel == nullptr) return;
  if (_nameText) _nameText->SetText(name);
  if (_xpText) _xpText->SetText("+" + std::to_string(xp) + " XP");
  // Stops the earlier run first, or its pending hide would cut the new display short.
  StopCoroutine(_showing);
  _panel->SetActive(true);
  _showing = StartCoroutine(PopThenHide());
}

bool UIUnlockPanel::IsShowing() const { return _panel && _panel->activeSelf(); }

// Pops in from a smaller size (a quarter second), stays, then hides.
FrameRoutine UIUnlockPanel::PopThenHide() {
  constexpr float pop = 0.25f;
  for (float t = 0.0f; t < pop; t += Time::deltaTime()) {
    const float k = std::min(1.0f, t / pop);
    // The last term is a bulge that is zero at both ends: at k 0.5 the scale is 0.92 instead of
    // 0.8.
    const float scale = 0.6f + 0.4f * k + 0.12f * k * (1.0f - k) * 4.0f;
    _panel->transform().SetLocalScale({scale, scale, 1});
    co_await NextFrame{};
  }
  _panel->transform().SetLocalScale(Vector3::one());
  // The pop counts towards ShowTime, so the default 2.5 leaves 2.25 seconds here.
  co_await WaitForSeconds{ShowTime - pop};
  _panel->SetActive(false);
}
