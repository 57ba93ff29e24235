/*
 * Puts the pictures of a slot machine's gate on screen and plays the camera move around a change
 * of them. Upgrade records the wanted gate and starts a single coroutine, which loops until _shown
 * matches _target and calls Show at the glow's peak. LateUpdate keeps the shared idle flag down
 * until that coroutine clears _upgrading.
 */
#include "slot/slot_gate.h"

#include <algorithm>

#include "foundation/flag_object.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/transform.h"
#include "platform/ui/image.h"
#include "services/audio_manager.h"
#include "slot/slot_machine_m.h"
#include "slot/slot_tutorial_hooks.h"

using Zorbel::Platform::FrameRoutine;
using Zorbel::Platform::Image;
using Zorbel::Platform::NextFrame;
using Zorbel::Platform::Vector3;
using Zorbel::Platform::WaitForSeconds;

namespace {

void ShowPicture(Image* image, const Zorbel::Platform::Sprite* sprite) {
  if (image == nullptr) return;
  image->gameObject().SetActive(sprite != nullptr);
  if (sprite) image->sprite = sprite;
}

// Eases in and out over 0..1.
float Smooth(float t) { return t * t * (3.0f - 2.0f * t); }

}  // namespace

void SlotGate::Show(int gate) {
  if (Looks.empty()) return;
  // The empty check above must come first, since the upper bound here would be -1. With three
  // looks, gate 7 shows 2 and gate -1 shows 0.
  gate = std::clamp(gate, 0, static_cast<int>(Looks.size()) - 1);
  const Look& look = Looks[static_cast<std::size_t>(gate)];
  for (Image* tower : Towers) ShowPicture(tower, look.Tower);
  for (Image* roof : Roofs) ShowPicture(roof, look.Roof);
  for (Image* flag : Flags) {
    ShowPicture(flag, look.Flag);
    if (flag) flag->color = look.FlagColour;
  }
  for (Image* crown : Crowns) {
    if (crown) crown->gameObject().SetActive(look.Crowned);
  }
  // Unlike the other pieces, the sky is not hidden by a look without one: the previous sky stays.
  if (Sky && look.Sky) Sky->sprite = look.Sky;
  _shown = gate;
}

void SlotGate::Upgrade(int gate) {
  _target = gate;
  if (_upgrading) return;
  _upgrading = true;
  HoldBusy();
  StartCoroutine(UpgradeSlotMachine());
}

void SlotGate::LateUpdate() {
  // Whatever else lowers or raises the flag during the frame, the machine is busy while its gate moves.
  if (_upgrading) HoldBusy();
}

void SlotGate::HoldBusy() {
  if (Model && Model->IsSlotMachineIdle) Model->IsSlotMachineIdle->Value = false;
}

void SlotGate::SetUIShown(bool shown) {
  if (shown) {
    for (Zorbel::Platform::GameObject* part : _hiddenUI) part->SetActive(true);
    _hiddenUI.clear();
    return;
  }
  for (Zorbel::Platform::GameObject* part : AllUI) {
    // Parts already hidden are left out of the list, so showing the UI again does not turn them
    // on.
    if (!part->activeSelf()) continue;
    part->SetActive(false);
    _hiddenUI.push_back(part);
  }
}

FrameRoutine SlotGate::ZoomTo(float from, float to, float seconds) {
  for (float elapsed = 0.0f; elapsed < seconds; elapsed += engine().clock().deltaTime()) {
    // At a quarter of the time Smooth gives 0.156, so a zoom from 1 to 1.18 stands at about 1.028.
    const float scale = from + (to - from) * Smooth(elapsed / seconds);
    if (View) View->SetLocalScale({scale, scale, 1.0f});
    co_await NextFrame{};
  }
  // The loop ends before it draws the end value, so it is set here; with zero seconds this is the
  // whole move.
  if (View) View->SetLocalScale({to, to, 1.0f});
}

FrameRoutine SlotGate::UpgradeSlotMachine() {
  while (_target != _shown) {
    // Copied because _target may change during the waits; the loop condition then runs another
    // pass.
    const int gate = _target;
    SetUIShown(false);
    if (Model && Model->UpgradeClip)
      Zorbel::Audio::AudioManager::Instance().PlayEffect(Model->UpgradeClip, true, false);
    if (Glow) {
      Glow->gameObject().SetActive(true);
      Glow->transform().SetLocalScale(Vector3::zero());
    }
    FrameRoutine zoomIn = ZoomTo(1.0f, ZoomScale, ZoomIn);
    co_await zoomIn;
    for (float elapsed = 0.0f; elapsed < GlowRise; elapsed += engine().clock().deltaTime()) {
      const float size = Smooth(elapsed / GlowRise) * 1.3f;
      if (Glow) {
        Glow->transform().SetLocalScale({size, size, 1.0f});
        Glow->transform().SetLocalRotation(elapsed / GlowRise * 30.0f);
      }
      co_await NextFrame{};
    }
    // The glow's peak: the new gate stands behind it.
    Show(gate);
    _hookGateShown.Invoke(_shown);
    FrameRoutine pulseOut = ZoomTo(ZoomScale, ZoomScale * 1.06f, Pulse * 0.5f);
    co_await pulseOut;
    FrameRoutine pulseBack = ZoomTo(ZoomScale * 1.06f, ZoomScale, Pulse * 0.5f);
    co_await pulseBack;
    if (Glow) Glow->gameObject().SetActive(false);
    co_await WaitForSeconds{Hold};
    FrameRoutine zoomOut = ZoomTo(ZoomScale, 1.0f, ZoomOut);
    co_await zoomOut;
    SetUIShown(true);
  }
  // Cleared before the idle flag is set, or the next LateUpdate would pull it down again.
  _upgrading = false;
  if (Model && Model->IsSlotMachineIdle) Model->IsSlotMachineIdle->Value = Model->IsAtRest();
  SlotTutorialHooks::Current().Fire("SlotMachineUpgradedEvent");
  _hookUpgradeDone.Invoke();
}
