#pragma once
// The coin banner over the board: it adds up the whole-number pay-out multiplier of every paying match of
// a spin, climbs through its levels as the sum passes the thresholds of RTPAnimThreshold (never down
// within a spin), bursts into coins at the end of a paying spin and is reset at the end of every spin.
// The visible reactions (mascot and banner animations, particles, coin sounds) are hook listeners set
// where the banner is built; each level's look is a CoinBannerData.
#include <string>
#include <vector>

#include "foundation/domain.h"
#include "foundation/hook_event.h"
#include "platform/component.h"

class SlotMachineM;

// One banner level; animation names, "na" meaning none.
struct CoinBannerData {
  bool ShowBlocker = false;
  std::string MascotEnter = "na";
  std::string MascotLoop = "na";
  std::string MascotExit = "na";
  bool ShowHitExpression = false;
  std::string BannerEnter = "na";
  std::string BannerLoop = "na";
  std::string BannerExit = "na";
  bool EnableParticles = false;
};

class UICoinBanner : public Zorbel::Platform::Component, public Zorbel::MVC::ISubView<SlotMachineM> {
 public:
  std::vector<CoinBannerData> _levelSetUp;
  // Entering a level (its index), a match at the same level that shows an expression, the burst (level)
  // and the reset.
  Zorbel::Base::HookEvent<int> _hookLevelEnter;
  Zorbel::Base::HookEvent<int> _hookHitExpression;
  Zorbel::Base::HookEvent<int> _hookCoinBurst;
  Zorbel::Base::HookEvent<> _hookReset;

  void InitView(SlotMachineM* model) override;
  void BumpBanner(float rtp);
  void DoCoinBurst();
  void ResetBanner();

  float CurrentRtp() const { return _currentRTP; }
  int Level() const { return _animIndex; }
  // The level the sum `rtp` reaches from `from` on (RTPAnimThreshold, clamped to the levels there are).
  int LevelFor(float rtp, int from) const;

 private:
  SlotMachineM* _model = nullptr;
  float _currentRTP = 0.0f;
  int _animIndex = 0;
};
