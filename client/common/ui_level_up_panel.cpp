/*
 * Builds the list of reward entries and moves them to their slots. AddReward creates and fills the
 * entries, RewardFlyIn then starts them in turn with FlyTo, and each entry's Update carries out
 * its own flight. Entries and slots are matched by index.
 */
#include "common/ui_level_up_panel.h"

#include <algorithm>

#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/scene.h"
#include "platform/ui/image.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "presentation/ui_number_shortener.h"

using namespace Zorbel::Platform;

void UIReward::SetUpReward(const Sprite* picture, const std::string& text, bool shortenNumber) {
  if (_icon) _icon->sprite = picture;
  // Falls back to the plain text when no shortener is set.
  if (shortenNumber && _shortenedAmount) {
    _shortenedAmount->UpdateText(text, true);
  } else if (_amountText) {
    _amountText->SetText(text);
  }
  if (_glow) _glow->SetActive(false);
}

void UIReward::FlyTo(Vector2 position) {
  auto* rect = GetComponent<RectTransform>();
  _from = rect ? rect->anchoredPosition() : Vector2{};
  _to = position;
  _elapsed = 0.0f;
  _flying = true;
}

void UIReward::Update() {
  if (!_flying) return;
  auto* rect = GetComponent<RectTransform>();
  _elapsed += engine().clock().deltaTime();
  const float t = _flyTime <= 0.0f ? 1.0f : std::min(1.0f, _elapsed / _flyTime);
  // Slows towards the end: at half the flight time the entry has covered 0.75 of the way.
  const float eased = 1.0f - (1.0f - t) * (1.0f - t);
  if (rect) rect->SetAnchoredPosition({_from.x + (_to.x - _from.x) * eased, _from.y + (_to.y - _from.y) * eased});
  if (t >= 1.0f) {
    _flying = false;
    if (_glow) _glow->SetActive(true);
  }
}

void UILevelUpPanel::ClearRewards() {
  for (UIReward* entry : _entries) scene().Destroy(entry->gameObject());
  // The pointers must go along with the destroyed entries, or RewardFlyIn would still use them.
  _entries.clear();
  for (GameObject* slot : _rewardSlots) slot->SetActive(false);
}

void UILevelUpPanel::AddReward(const Sprite* picture, const std::string& text, bool shortenNumber) {
  if (!_rewardTemplate || _entryParent == nullptr) return;
  UIReward& entry = _rewardTemplate(*_entryParent);
  if (auto* rect = entry.GetComponent<RectTransform>()) rect->SetAnchoredPosition(_entryStartPosition);
  entry.SetUpReward(picture, text, shortenNumber);
  _entries.push_back(&entry);
  const std::size_t index = _entries.size() - 1;
  // With three slots, a fourth entry is still created but has no slot to show or fly to.
  if (index < _rewardSlots.size()) _rewardSlots[index]->SetActive(true);
}

FrameRoutine UILevelUpPanel::RewardFlyIn() {
  co_await EndOfFrame{};
  // Both sizes are checked again after each wait, so clearing the list midway ends the loop. With
  // 0.2 seconds between starts and 0.35 per flight, neighbouring flights overlap.
  for (std::size_t i = 0; i < _entries.size() && i < _rewardSlots.size(); ++i) {
    auto* slot = _rewardSlots[i]->GetComponent<RectTransform>();
    if (slot) _entries[i]->FlyTo(slot->anchoredPosition());
    co_await WaitForSeconds{_rewardFlyInIntervals};
  }
}
