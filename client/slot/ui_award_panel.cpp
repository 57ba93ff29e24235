/*
 * Plays one award of coins and spins as coroutines. ShowPanel sets the finished flags, waits for
 * PanelVisible, starts CoinAward and SpinAward and then polls HasFinished, so each part must raise
 * its own flag for the award to end. Both parts run the same steps: Appear, Hold, SendParticles,
 * FlyHome. They share _isTapToCollect, which one tap clears for both. InitView must run first, for
 * _model and the particle pools.
 */
#include "slot/ui_award_panel.h"

#include <algorithm>
#include <limits>
#include <memory>

#include "foundation/pool_mgr.h"
#include "platform/game_object.h"
#include "platform/transform.h"
#include "platform/animation/animation.h"
#include "platform/animation/animator.h"
#include "platform/ui/skeleton_graphic.h"
#include "platform/world/skeleton_animation.h"
#include "presentation/anim_fly.h"
#include "presentation/anim_transform.h"
#include "presentation/ui_fades.h"
#include "presentation/ui_number_shortener.h"
#include "services/audio_manager.h"
#include "slot/collection.h"
#include "slot/slot_machine_m.h"

using Zorbel::Audio::AudioManager;
using Zorbel::Base::BigInteger;
using Zorbel::Platform::FrameRoutine;
using Zorbel::Platform::GameObject;
using Zorbel::Platform::NextFrame;
using Zorbel::Platform::Transform;
using Zorbel::Platform::WaitForSeconds;

namespace {

// The band an amount falls in only needs the amount up to the largest 64-bit value.
long long BandAmount(const BigInteger& amount) {
  // Tested before ToInt64, so no larger amount is converted; zero and below give 0.
  if (amount >= std::numeric_limits<long long>::max()) return std::numeric_limits<long long>::max();
  return amount.Sign() <= 0 ? 0 : amount.ToInt64();
}

// Takes the last entry, so the amounts must be in rising order; an empty list gives a pool size of
// 0.
int LargestOf(const std::vector<int>& amounts) { return amounts.empty() ? 0 : amounts.back(); }

// Gives null without a clip, which FadeOut accepts, so callers need no check.
std::shared_ptr<Zorbel::Audio::AudioTask> PlayLoop(const Zorbel::Platform::AudioClip* clip) {
  return clip ? AudioManager::Instance().PlayEffect(clip, true, true) : nullptr;
}

void PlayOnce(const Zorbel::Platform::AudioClip* clip) {
  if (clip) AudioManager::Instance().PlayEffect(clip, true, false);
}

void FadeOut(const std::shared_ptr<Zorbel::Audio::AudioTask>& sound, float seconds) {
  if (sound) AudioManager::Instance().EffectFadeOut(sound, seconds);
}

}  // namespace

void UIAwardPanel::InitView(SlotMachineM* model) {
  _model = model;
  Zorbel::Pool::PoolMgr& pools = Zorbel::Pool::PoolMgr::Instance();
  const SlotMachineAnimationConfig& timings = *_model->AnimConfig;
  if (_coinParticlePrefab && !pools.HasPool(_coinParticlePrefab->gameObject()))
    pools.CreatePool(*_coinParticlePrefab, LargestOf(timings.CoinRewardParticleAmt));
  if (_spinParticlePrefab && !pools.HasPool(_spinParticlePrefab->gameObject()))
    pools.CreatePool(*_spinParticlePrefab, LargestOf(timings.SpinRewardParticleAmt));
}

// The amount is taken by value because the coroutine still reads it after its waits.
FrameRoutine UIAwardPanel::ShowPanel(int noOfSpins, BigInteger noOfCoins, Vector3 spinStartPos, Vector3 coinStartPos) {
  const bool hasCoin = noOfCoins > 0;
  const bool hasSpin = noOfSpins > 0;
  // A part with nothing to give counts as done: 0 coins and 5 spins start with coins true and
  // spins false, and only SpinAward runs.
  _hasCoinsAwarded = !hasCoin;
  _hasSpinsAwarded = !hasSpin;
  _coinParticlesSent = _spinParticlesSent = 0;
  if (_coinIcon) _coinIcon->gameObject().SetActive(false);
  if (_spinIcon) _spinIcon->gameObject().SetActive(false);
  if (_coinMarker) _coinMarker->SetActive(hasCoin);
  if (_spinMarker) _spinMarker->SetActive(hasSpin);
  RewindTapPrompt();
  while (!_isVisible) co_await NextFrame{};
  // Read after the wait, so tap-to-collect can still be enabled until the panel is visible.
  if (_isTapToCollect) {
    if (_coinAmtText && hasCoin) _coinAmtText->UpdateText(noOfCoins.ToString());
    if (_spinAmtText && hasSpin) _spinAmtText->UpdateText(std::to_string(noOfSpins));
    if (_tapToCollectAnim) _tapToCollectAnim->Play();
  } else {
    // Removes amounts that an earlier award may have left.
    ClearAmounts();
  }
  const SlotMachineAnimationConfig& timings = *_model->AnimConfig;
  if (hasCoin) {
    const int count = AwardParticleCount(BandAmount(noOfCoins), timings.CoinRewardRange, timings.CoinRewardParticleAmt);
    StartCoroutine(CoinAward(coinStartPos, count));
  }
  if (hasSpin) {
    const int count = AwardParticleCount(noOfSpins, timings.SpinRewardRange, timings.SpinRewardParticleAmt);
    StartCoroutine(SpinAward(spinStartPos, count));
  }
  while (!HasFinished()) co_await NextFrame{};
}

// Needs _coinIcon and _coinMarker set; without _coinTarget the icon appears and is held, then the
// part ends.
FrameRoutine UIAwardPanel::CoinAward(Vector3 start, int count) {
  GameObject& icon = _coinIcon->gameObject();
  Appear(icon, *_coinMarker, start);
  PlayOnce(_model->CoinAwardAppearClip);
  co_await Hold();
  _coinIcon->Play(COIN_SPIN_STATE);
  const auto flying = PlayLoop(_model->CoinAwardFlyingClip);
  if (_coinParticlePrefab && _coinTarget)
    co_await SendParticles(*_coinParticlePrefab, icon.transform(), *_coinTarget, count, _coinParticlesSent);
  if (_coinTarget) co_await FlyHome(icon, *_coinTarget);
  FadeOut(flying, _particleSpawnInterval);
  _coinIcon->Play(COIN_IDLE_STATE);
  icon.SetActive(false);
  _hasCoinsAwarded = true;
}

FrameRoutine UIAwardPanel::SpinAward(Vector3 start, int count) {
  GameObject& icon = _spinIcon->gameObject();
  Appear(icon, *_spinMarker, start);
  PlayOnce(_model->SpinAwardAppearClip);
  co_await Hold();
  if (Zorbel::Platform::SkeletonAnimationState* state = _spinIcon->AnimationState()) {
    // The new entry's track time is still zero: the wait lasts one frame.
    Zorbel::Platform::SkeletonTrackEntry* win = state->SetAnimation(0, "win_02", false);
    co_await WaitForSeconds{win ? win->trackTime : 0.0f};
    state->SetAnimation(0, "idle_02", true);
  }
  if (_spinHighlight) _spinHighlight->StartFade();
  const auto flying = PlayLoop(_model->SpinAwardFlyingClip);
  if (_spinParticlePrefab && _spinTarget)
    co_await SendParticles(*_spinParticlePrefab, icon.transform(), *_spinTarget, count, _spinParticlesSent);
  if (_spinTarget) co_await FlyHome(icon, *_spinTarget);
  FadeOut(flying, _particleSpawnInterval);
  // The loop is started and at once faded out over the highlight's _time, so the fade sets how
  // long it is heard.
  const auto meter = PlayLoop(_model->SpinUIClip);
  icon.SetActive(false);
  _hasSpinsAwarded = true;
  if (_spinHighlight) _spinHighlight->StartFade();
  FadeOut(meter, _spinHighlight ? _spinHighlight->_time : 0.0f);
}

void UIAwardPanel::Appear(GameObject& icon, GameObject& marker, Vector3 start) {
  // The zero vector stands for no start, so a real start at the origin also means the marker.
  const bool atMarker = start == Vector3{};
  // Placed before it is shown, so it does not flash up at its old place.
  icon.transform().SetPosition(atMarker ? marker.transform().position() : start);
  icon.SetActive(true);
  if (auto* scale = icon.GetComponent<AnimScale>()) scale->StartAnim();
  if (auto* fly = icon.GetComponent<AnimFly>()) fly->StartFlyTo(marker.transform().position());
}

FrameRoutine UIAwardPanel::Hold() {
  // The tap leaves the flag false, so the next award needs it enabled again. When both parts wait,
  // each one rewinds and clears; the second time changes nothing.
  if (_isTapToCollect) {
    while (_isTapToCollect) co_await NextFrame{};
    RewindTapPrompt();
    ClearAmounts();
  } else {
    co_await WaitForSeconds{_model->AnimConfig->RewardHoldTime};
  }
}

// The references are kept across waits, so they must outlive the routine; `sent` is a counter of
// the panel.
FrameRoutine UIAwardPanel::SendParticles(AnimFly& prefab, Transform& from, Transform& to, int count, int& sent) {
  Zorbel::Pool::PoolMgr& pools = Zorbel::Pool::PoolMgr::Instance();
  for (int i = 0; i < count; ++i) {
    GameObject& particle = pools.CreateInstance(prefab.gameObject());
    if (_particleParent) particle.transform().SetParent(_particleParent, false);
    particle.transform().SetPosition(from.position());
    if (auto* fly = particle.GetComponent<AnimFly>()) fly->StartFlyTo(to.position());
    ++sent;
    // Also waits after the last one, so 10 particles at 0.05 s take about 0.5 s. Their landing is
    // not waited for.
    co_await WaitForSeconds{_particleSpawnInterval};
  }
}

FrameRoutine UIAwardPanel::FlyHome(GameObject& icon, Transform& to) {
  if (auto* scale = icon.GetComponent<AnimScale>()) scale->StartAnim();
  auto* fly = icon.GetComponent<AnimFly>();
  // Without an AnimFly there is no flight to wait for, and the caller goes on at once.
  if (fly == nullptr) co_return;
  fly->StartFlyTo(to.position());
  co_await WaitForSeconds{fly->AnimTime()};
}

void UIAwardPanel::RewindTapPrompt() {
  if (_tapToCollectAnim == nullptr) return;
  // The first pose of the prompt's clip, then still.
  _tapToCollectAnim->Stop();
  // Play gives Sample a running clip to pose; the Stop below keeps it from moving on.
  if (_tapToCollectAnim->Play()) _tapToCollectAnim->Sample();
  _tapToCollectAnim->Stop();
}

void UIAwardPanel::ClearAmounts() {
  if (_coinAmtText) _coinAmtText->ClearText();
  if (_spinAmtText) _spinAmtText->ClearText();
}
