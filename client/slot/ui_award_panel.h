#pragma once
// The award panel: shows the spins and coins of one award (a quest, a level-up, the daily bonus) and
// flies them to their meters. ShowPanel waits until the panel's show animation reports it visible
// (PanelVisible), then runs the coin part and the spin part side by side and ends when both have
// finished; a part without an amount counts as finished at once.
//
// Each part: its icon appears at the given start (or at its marker in the panel when the start is the
// zero vector), pops up and flies to the marker; it is held there until the player taps (with
// tap-to-collect enabled, while the amounts count up and the tap prompt plays) or for RewardHoldTime;
// then a stream of pooled particles leaves the icon for the meter, one every _particleSpawnInterval,
// as many as the amount's band gives (CoinRewardRange / CoinRewardParticleAmt and SpinRewardRange /
// SpinRewardParticleAmt), and the icon follows, shrinking. The spin part flashes the highlight over
// the spin meter while its particles land. The looping flying sound of a part fades out when its icon
// arrives. Every piece is made up front (pools sized by the largest band): nothing is created while an
// award plays.
#include "foundation/big_integer.h"
#include "foundation/domain.h"
#include "platform/component.h"
#include "platform/frame_routine.h"
#include "platform/math_types.h"

class AnimFly;
class AnimScale;
class SlotMachineM;
class UICanvasFade;
class UINumberShortener;

namespace Zorbel::Platform {
class Animation;
class Animator;
class GameObject;
class SkeletonGraphic;
class Transform;
}  // namespace Zorbel::Platform

class UIAwardPanel : public Zorbel::Platform::Component, public Zorbel::MVC::ISubView<SlotMachineM> {
 public:
  using Vector3 = Zorbel::Platform::Vector3;
  // The state of the coin icon's animator while it flies ("Spin") and at rest.
  static constexpr const char* COIN_SPIN_STATE = "Spin";
  static constexpr const char* COIN_IDLE_STATE = "Idle";

  UICanvasFade* _spinHighlight = nullptr;
  Zorbel::Platform::Transform* _coinTarget = nullptr;
  Zorbel::Platform::Transform* _spinTarget = nullptr;
  AnimFly* _coinParticlePrefab = nullptr;
  AnimFly* _spinParticlePrefab = nullptr;
  Zorbel::Platform::GameObject* _coinMarker = nullptr;
  Zorbel::Platform::GameObject* _spinMarker = nullptr;
  // The icons carry an AnimFly and an AnimScale on their objects (the scale runs ping-pong: up when the
  // icon appears, back down on its way to the meter).
  Zorbel::Platform::Animator* _coinIcon = nullptr;
  Zorbel::Platform::SkeletonGraphic* _spinIcon = nullptr;
  Zorbel::Platform::Transform* _particleParent = nullptr;
  Zorbel::Platform::Animation* _tapToCollectAnim = nullptr;
  UINumberShortener* _coinAmtText = nullptr;
  UINumberShortener* _spinAmtText = nullptr;
  float _particleSpawnInterval = 0.05f;

  void InitView(SlotMachineM* model) override;
  Zorbel::Platform::FrameRoutine ShowPanel(int noOfSpins, Zorbel::Base::BigInteger noOfCoins, Vector3 spinStartPos,
                                           Vector3 coinStartPos);
  void EnableTapToCollect() { _isTapToCollect = true; }
  // Bound to the panel's show animation and to its tap.
  void PanelVisible(bool isVisible) { _isVisible = isVisible; }
  void TapToCollect(bool tapped) { _isTapToCollect = !tapped; }

  bool IsTapToCollect() const { return _isTapToCollect; }
  bool HasFinished() const { return _hasCoinsAwarded && _hasSpinsAwarded; }
  // The particles the last award sent (coins, spins), for the screen's checks.
  int CoinParticlesSent() const { return _coinParticlesSent; }
  int SpinParticlesSent() const { return _spinParticlesSent; }

 private:
  Zorbel::Platform::FrameRoutine CoinAward(Vector3 start, int count);
  Zorbel::Platform::FrameRoutine SpinAward(Vector3 start, int count);
  // Puts an icon at `start` (its marker when zero), shows it and pops it up on its way to the marker.
  void Appear(Zorbel::Platform::GameObject& icon, Zorbel::Platform::GameObject& marker, Vector3 start);
  // Waits for the tap (then rewinds the prompt and clears the amounts) or for the hold time.
  Zorbel::Platform::FrameRoutine Hold();
  // `count` particles from the pool of `prefab`, one every _particleSpawnInterval, from `from` to `to`.
  Zorbel::Platform::FrameRoutine SendParticles(AnimFly& prefab, Zorbel::Platform::Transform& from,
                                               Zorbel::Platform::Transform& to, int count, int& sent);
  // Flies the icon to its meter with its scale animation and waits for the flight.
  Zorbel::Platform::FrameRoutine FlyHome(Zorbel::Platform::GameObject& icon, Zorbel::Platform::Transform& to);
  void RewindTapPrompt();
  void ClearAmounts();

  SlotMachineM* _model = nullptr;
  bool _hasCoinsAwarded = true;
  bool _hasSpinsAwarded = true;
  bool _isVisible = false;
  bool _isTapToCollect = false;
  int _coinParticlesSent = 0;
  int _spinParticlesSent = 0;
};
