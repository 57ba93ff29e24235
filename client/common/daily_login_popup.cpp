/*
 * Shows the week's daily rewards as tiles, animates the one being claimed and reports the granted
 * amounts when the popup closes. Open stores the data and starts IntroAnimation as a task, which
 * fills the tiles, waits for the fade-in, plays the intro and then runs the tiles' claim
 * animations. Close cancels that task, puts moved tiles back and fires DailyLoginCloseEvent. The
 * amounts are handed on by Close alone, so they do not depend on an animation finishing.
 */
#include "common/daily_login_popup.h"

#include "common/common_tutorial_hooks.h"
#include "common/panel_fade.h"
#include "platform/engine.h"
#include "platform/game_object.h"
#include "platform/transform.h"
#include "platform/ui/image.h"
#include "platform/ui/text.h"
#include "tasks/frame_update.h"
#include "tasks/task_extensions.h"
#include "tasks/task_factory.h"

using namespace Zorbel::Platform;
using Zorbel::Base::BigInteger;
using Zorbel::Task::CancelTokenPtr;
using Zorbel::Task::ZbAsync;
using Zorbel::Task::ZbTask;

Zorbel::Base::ZbEvent<BigInteger, int> DailyLoginPopup::DailyLoginCloseEvent;

namespace {

struct TileLook {
  bool Tick;
  bool Claimed;
  bool AboutToClaim;
};

TileLook LookOf(DailyRewardStatus status) {
  switch (status) {
    case DailyRewardStatus::CLAIMED:
      return {true, true, false};
    case DailyRewardStatus::CLAIMING:
      return {true, true, true};
    case DailyRewardStatus::ABOUT_TO_CLAIM:
      return {false, false, true};
    case DailyRewardStatus::NOT_CLAIMED:
      break;
  }
  return {false, true, false};
}

void SetActive(GameObject* object, bool active) {
  if (object) object->SetActive(active);
}

}  // namespace

// --- tile ---

void DailyRewardItemHandler::Init(const DailyRewardItemData& data) {
  _data = data;
  std::size_t slot = 0;
  // Fills the next free slot, so a day with only spins shows them in slot 0 with no gap for coins.
  // The slot advances even where a text or image is missing, which keeps both lists in step.
  auto fill = [this, &slot](const std::string& text, const Sprite* picture) {
    if (slot < _rewardAmountTexts.size()) {
      _rewardAmountTexts[slot]->gameObject().SetActive(true);
      _rewardAmountTexts[slot]->SetText(text);
    }
    if (slot < _rewardImages.size()) {
      _rewardImages[slot]->gameObject().SetActive(true);
      _rewardImages[slot]->sprite = picture;
    }
    ++slot;
  };
  if (data.Coins > 0) fill(data.Coins.ToGroupedString(), _coinSprite);
  if (data.Spins > 0) fill(std::to_string(data.Spins), _spinSprite);
  for (std::size_t i = slot; i < _rewardAmountTexts.size(); ++i) _rewardAmountTexts[i]->gameObject().SetActive(false);
  for (std::size_t i = slot; i < _rewardImages.size(); ++i) _rewardImages[i]->gameObject().SetActive(false);
  if (_dayText) _dayText->SetText(data.DayText);
  const TileLook look = LookOf(data.Status);
  if (_tickImage) {
    _tickImage->gameObject().SetActive(look.Tick);
    // A claim animation that was cancelled can leave the tick partly transparent, and the tile is
    // reused on the next Open.
    if (data.Status == DailyRewardStatus::CLAIMED) _tickImage->color.a = 1.0f;
  }
  SetActive(_claimedImage, look.Claimed);
  SetActive(_aboutToClaimImage, look.AboutToClaim);
  if (_starBurst) _starBurst->gameObject().SetActive(false);
}

// The task is returned unstarted so that the caller can set its cancel token first; the tile has
// to outlive it.
std::shared_ptr<ZbTask<bool>> DailyRewardItemHandler::PlayClaimAnimation() {
  return std::make_shared<ZbTask<bool>>([this](CancelTokenPtr token) { return ClaimAnimation(token); });
}

ZbAsync<bool> DailyRewardItemHandler::ClaimAnimation(CancelTokenPtr token) {
  // Other tiles finish at once, which lets the popup run this on every tile without checking its
  // status.
  if (_data.Status != DailyRewardStatus::CLAIMING) co_return true;
  if (_starBurst) {
    _starBurst->gameObject().SetActive(true);
    _starBurst->color.a = 1.0f;
  }
  // The tick fades in while the star burst plays.
  const int steps = 8;
  // Alpha rises by an eighth per step, 0.125 up to 1, and the waits add up to _claimAnimationTime.
  // A cancel ends the loop before the next step.
  for (int i = 1; i <= steps && !Zorbel::Task::IsCancelled(token); ++i) {
    if (_tickImage) _tickImage->color.a = static_cast<float>(i) / steps;
    co_await Zorbel::Task::FrameUpdate::Delay(_claimAnimationTime / steps, token);
  }
  if (_starBurst) _starBurst->color.a = 0.0f;
  co_return true;
}

// --- popup ---

void DailyLoginPopup::Open(const DailyLoginPopupData& data) {
  // Kept as a copy because the intro task and Close read it after this call has returned.
  _data = data;
  _isOpen = true;
  _isClosing = false;
  if (_fade) {
    _fade->FadeIn();
  } else {
    gameObject().SetActive(true);
  }
  // Held in a member so that Close can cancel it while it runs.
  _currentTask = std::make_shared<ZbTask<bool>>([this](CancelTokenPtr token) { return IntroAnimation(token); });
  Zorbel::Task::TaskExtensions::Start(_currentTask);
}

void DailyLoginPopup::SetProgress() {
  const WeeklyProgress progress = WeeklyProgress::Of(_data.ClaimedIndex);
  if (_progressBar) _progressBar->SetFillAmount(progress.Fill);
  for (std::size_t i = 0; i < _pendingImages.size(); ++i) {
    _pendingImages[i]->SetActive(static_cast<int32_t>(i) > progress.Milestones);
  }
}

ZbAsync<bool> DailyLoginPopup::IntroAnimation(CancelTokenPtr token) {
  SetProgress();
  for (std::size_t i = 0; i < ItemHandlers.size(); ++i) {
    DailyRewardItemHandler* tile = ItemHandlers[i];
    if (tile == nullptr) continue;
    tile->Init(_data.RewardDataList[i]);
    // Only CLAIMED tiles move to the back; the tile being claimed stays where it is for its
    // animation.
    if (_backTransform && _data.RewardDataList[i].Status == DailyRewardStatus::CLAIMED) {
      tile->transform().SetParent(_backTransform, false);
    }
  }
  // Checks once per frame, so the intro does not start during the fade-in.
  while (_fade && _fade->IsFadingIn() && !Zorbel::Task::IsCancelled(token)) {
    co_await Zorbel::Task::FrameUpdate::NextUpdate();
  }
  if (_introAnimation && !Zorbel::Task::IsCancelled(token)) {
    auto intro = _introAnimation->CreateTask();
    // Passing the token on lets a cancel reach the nested task as well.
    intro->SetCancelToken(token);
    co_await intro;
  }
  // Tiles are awaited one after another, and a cancelled token skips those still to come.
  for (DailyRewardItemHandler* tile : ItemHandlers) {
    if (tile == nullptr || Zorbel::Task::IsCancelled(token)) continue;
    auto claim = tile->PlayClaimAnimation();
    claim->SetCancelToken(token);
    co_await claim;
  }
  co_return true;
}

void DailyLoginPopup::OnPointerClick(PointerEventData&) { Close(); }

void DailyLoginPopup::Close() {
  // A tap during the fade-out would hand the reward on a second time.
  if (!_isOpen || _isClosing) return;
  // Both flags change before the hook and the event run, so a listener that calls Close again
  // returns at the guard.
  _isClosing = true;
  _isOpen = false;
  if (_currentTask && _currentTask->IsRunning()) _currentTask->Cancel();
  _currentTask.reset();
  if (_fade) {
    _fade->FadeOut();
  } else {
    gameObject().SetActive(false);
  }
  if (_frontTransform) {
    for (DailyRewardItemHandler* tile : ItemHandlers) {
      // The parent check picks out just the tiles the intro moved, so the next Open can sort them
      // afresh by their new status.
      if (tile && _backTransform && tile->transform().parent() == _backTransform)
        tile->transform().SetParent(_frontTransform, false);
    }
  }
  if (auto& tutorial = CommonTutorialHooks::Shared(); tutorial.DailyLoginClosed) tutorial.DailyLoginClosed();
  // Fires on each completed close, also when nothing was claimed; listeners then get zero amounts.
  DailyLoginCloseEvent.Invoke(_data.Coins, _data.Spins);
}
