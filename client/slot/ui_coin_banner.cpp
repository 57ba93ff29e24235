/*
 * Adds up the values given to BumpBanner, turns the sum into a level and tells listeners through
 * hooks; InitView must run first to set _model.
 */
#include "slot/ui_coin_banner.h"

#include <algorithm>

#include "services/audio_manager.h"
#include "slot/slot_machine_m.h"

void UICoinBanner::InitView(SlotMachineM* model) {
  _model = model;
  _currentRTP = 0.0f;
  _animIndex = 0;
  _hookLevelEnter.Invoke(0);
}

// Starts at the current level, so the level never falls between resets. With thresholds 1, 5, 10
// and four levels, 6 gives level 2 and 10 gives 3; exactly 5 already counts as past the second.
int UICoinBanner::LevelFor(float rtp, int from) const {
  const std::vector<float>& thresholds = _model->AnimConfig->RTPAnimThreshold;
  const int levels = std::max(1, static_cast<int>(_levelSetUp.size()));
  for (int i = from; i < static_cast<int>(thresholds.size()); ++i) {
    if (rtp < thresholds[static_cast<std::size_t>(i)]) return std::clamp(i, 0, levels - 1);
  }
  return levels - 1;
}

void UICoinBanner::BumpBanner(float rtp) {
  _currentRTP += rtp;
  const int level = LevelFor(_currentRTP, _animIndex);
  if (level != _animIndex) {
    _animIndex = level;
    // Entering a level takes the place of the hit expression for this bump.
    _hookLevelEnter.Invoke(level);
  } else if (level < static_cast<int>(_levelSetUp.size()) &&
             _levelSetUp[static_cast<std::size_t>(level)].ShowHitExpression) {
    _hookHitExpression.Invoke(level);
  }
}

void UICoinBanner::DoCoinBurst() {
  if (_currentRTP <= 0.0f) return;
  _hookCoinBurst.Invoke(_animIndex);
  const auto& clips = _model->CoinDropClips;
  if (!clips.empty()) {
    // Levels beyond the last clip reuse it.
    const auto clip = clips[static_cast<std::size_t>(std::min<int>(_animIndex, static_cast<int>(clips.size()) - 1))];
    if (clip) Zorbel::Audio::AudioManager::Instance().PlayEffect(clip, true, false);
  }
}

void UICoinBanner::ResetBanner() {
  _currentRTP = 0.0f;
  _animIndex = 0;
  _hookReset.Invoke();
}
